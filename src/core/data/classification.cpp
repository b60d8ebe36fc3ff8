/*
 * Classifies stations by province, area chip and genre, and labels their tags, all from fixed
 * tables. A station's province is the first row of kProvinces, in table order, with a keyword in
 * its state, or failing that in its name and state together. An area chip then tests that province
 * against a fixed group, or tests the name against nationwide keywords. Genres and tag labels
 * match station tags against short tables. Since the first match wins, table order matters
 * throughout.
 */
#include "core/data/classification.h"

#include "core/text.h"

namespace korvane {
namespace {

// Province keywords, one list per row of kProvinces, in search order.
constexpr std::string_view kP01[] = {"北京", "Beijing", "Peking"};
constexpr std::string_view kP02[] = {"天津", "Tientsin", "Tianjin"};
constexpr std::string_view kP03[] = {"河北", "石家庄", "唐山", "保定", "邯郸", "秦皇岛", "Hopei", "Hebei"};
constexpr std::string_view kP04[] = {"山西", "太原", "大同", "临汾", "Shansi"};
constexpr std::string_view kP05[] = {"内蒙", "呼和浩特", "包头", "鄂尔多斯", "Mongolia"};
constexpr std::string_view kP06[] = {"辽宁", "沈阳", "大连", "鞍山", "抚顺", "营口", "Liaoning", "Liaotung", "Dalian"};
constexpr std::string_view kP07[] = {"吉林", "长春", "延边", "Kirin"};
constexpr std::string_view kP08[] = {"黑龙江", "哈尔滨", "齐齐哈尔", "牡丹江", "大庆", "Amur", "Heilungkiang"};
constexpr std::string_view kP09[] = {"上海", "Shanghai", "东广", "东方广播", "第一财经", "浦江", "魔都"};
constexpr std::string_view kP10[] = {"江苏", "南京", "苏州", "无锡", "常州", "南通", "徐州", "扬州", "镇江", "盐城", "Kiangsu"};
constexpr std::string_view kP11[] = {"浙江", "杭州", "宁波", "温州", "绍兴", "嘉兴", "金华", "台州", "湖州", "Chekiang"};
constexpr std::string_view kP12[] = {"安徽", "合肥", "芜湖", "蚌埠", "安庆", "黄山", "阜阳", "Anhwei"};
constexpr std::string_view kP13[] = {"福建", "福州", "厦门", "泉州", "漳州", "莆田", "宁德", "Fukien"};
constexpr std::string_view kP14[] = {"江西", "南昌", "赣州", "九江", "景德镇", "Kiangsi"};
constexpr std::string_view kP15[] = {"山东", "济南", "青岛", "烟台", "潍坊", "临沂", "淄博", "济宁", "泰安", "威海", "日照", "东营", "德州", "聊城", "滨州", "菏泽", "枣庄", "Shantung"};
constexpr std::string_view kP16[] = {"河南", "郑州", "洛阳", "开封", "南阳", "信阳", "Honan"};
constexpr std::string_view kP17[] = {"湖北", "武汉", "宜昌", "襄阳", "荆州", "十堰", "Hupei"};
constexpr std::string_view kP18[] = {"湖南", "长沙", "株洲", "湘潭", "衡阳", "岳阳", "常德", "张家界", "益阳", "娄底", "郴州", "永州", "邵阳", "怀化", "湘西", "芒果", "金鹰", "潇湘", "Hunan"};
constexpr std::string_view kP19[] = {"广东", "广州", "深圳", "珠海", "佛山", "东莞", "中山", "惠州", "江门", "汕头", "湛江", "肇庆", "韶关", "梅州", "河源", "阳江", "茂名", "云浮", "潮州", "揭阳", "汕尾", "羊城", "粤语", "珠江", "Kwangtung"};
constexpr std::string_view kP20[] = {"广西", "南宁", "桂林", "柳州", "北海", "贵港", "梧州", "Kwangsi"};
constexpr std::string_view kP21[] = {"海南", "海口", "三亚", "Hainan"};
constexpr std::string_view kP22[] = {"重庆", "巴渝", "Chungking"};
constexpr std::string_view kP23[] = {"四川", "成都", "绵阳", "德阳", "宜宾", "泸州", "乐山", "南充", "Szechuan"};
constexpr std::string_view kP24[] = {"贵州", "贵阳", "遵义", "安顺", "Kweichow"};
constexpr std::string_view kP25[] = {"云南", "昆明", "大理", "丽江", "曲靖", "Yunnan"};
constexpr std::string_view kP26[] = {"陕西", "西安", "宝鸡", "咸阳", "渭南", "Shensi"};
constexpr std::string_view kP27[] = {"甘肃", "兰州", "天水", "酒泉", "Kansu"};
constexpr std::string_view kP28[] = {"宁夏", "银川", "Ninghsia"};
constexpr std::string_view kP29[] = {"青海", "西宁", "Tsinghai"};
constexpr std::string_view kP30[] = {"新疆", "乌鲁木齐", "喀什", "伊犁", "Sinkiang"};
constexpr std::string_view kP31[] = {"西藏", "拉萨", "Xizang", "Tibet"};
constexpr std::string_view kP32[] = {"香港", "澳门", "Hong Kong", "Macau", "Macao", "RTHK", "濠江", "凤凰"};
constexpr std::string_view kP33[] = {"台湾", "台北", "高雄", "台中", "Formosa"};

// The entries are province names as kProvinces spells them, not keywords; that is why "港澳" and
// "内蒙古" appear here.
constexpr std::string_view kSouth[] = {"广东", "广西", "海南", "福建", "港澳", "台湾"};
constexpr std::string_view kJiangZheWan[] = {"江苏", "浙江", "安徽"};
constexpr std::string_view kSichuanChongqing[] = {"四川", "重庆"};
constexpr std::string_view kNortheast[] = {"辽宁", "吉林", "黑龙江"};
constexpr std::string_view kCentral[] = {"湖北", "湖南", "河南", "江西"};
constexpr std::string_view kNorth[] = {"北京", "天津", "河北", "山西", "内蒙古", "山东"};
constexpr std::string_view kWest[] = {"陕西", "甘肃", "宁夏", "青海", "新疆", "西藏", "云南", "贵州"};

struct RegionGroup {
    std::string_view region;
    std::span<const std::string_view> provinces;
};

// Covers the area chips other than 全国, 北京 and 上海, each mapped to the provinces it takes in.
// region_matches_province and region_group look an area up here by name.
constexpr RegionGroup kRegionGroups[] = {
    {"华南", kSouth},
    {"江浙皖", kJiangZheWan},
    {"川渝", kSichuanChongqing},
    {"东北", kNortheast},
    {"华中", kCentral},
    {"华北", kNorth},
    {"西部", kWest},
};

// The first province, in table order, with a keyword contained in the text.
int first_province_in(std::string_view text)
{
    // Rows are tried in order, each against all its keywords. When a text names two provinces, the
    // earlier row decides.
    for (std::size_t p = 0; p < kProvinces.size(); ++p) {
        for (const std::string_view keyword : kProvinces[p].keywords) {
            if (contains(text, keyword))
                return static_cast<int>(p);
        }
    }
    return -1;
}

}  // namespace

// These names are what classify_province returns and what kRegionGroups lists. The array size of
// 33 must equal the number of rows.
const std::array<Province, 33> kProvinces = {{
    {"北京", kP01},
    {"天津", kP02},
    {"河北", kP03},
    {"山西", kP04},
    {"内蒙古", kP05},
    {"辽宁", kP06},
    {"吉林", kP07},
    {"黑龙江", kP08},
    {"上海", kP09},
    {"江苏", kP10},
    {"浙江", kP11},
    {"安徽", kP12},
    {"福建", kP13},
    {"江西", kP14},
    {"山东", kP15},
    {"河南", kP16},
    {"湖北", kP17},
    {"湖南", kP18},
    {"广东", kP19},
    {"广西", kP20},
    {"海南", kP21},
    {"重庆", kP22},
    {"四川", kP23},
    {"贵州", kP24},
    {"云南", kP25},
    {"陕西", kP26},
    {"甘肃", kP27},
    {"宁夏", kP28},
    {"青海", kP29},
    {"新疆", kP30},
    {"西藏", kP31},
    {"港澳", kP32},
    {"台湾", kP33},
}};

// Checked against the station name only, for the 全国 chip; the province plays no part in that
// match.
const std::array<std::string_view, 21> kNationwideKeywords = {
    "中国之声", "中国交通", "中国国际", "中央人民", "中央广播电视", "CNR", "CCTV",
    "CGTN",     "CRI",      "China Plus", "环球资讯", "国际广播",   "新闻联播", "中华之声",
    "神州",     "华夏",     "国家",     "民族",     "阅读之声",     "文艺之声", "经典调频",
};

// Index i here is bit i of StationFacts::regions.
const std::array<std::string_view, 10> kRegions = {
    "全国", "北京", "上海", "华南", "江浙皖", "川渝", "东北", "华中", "华北", "西部",
};

// Each chip pairs its shown label with the tag key that in_genre compares.
const std::array<Genre, 8> kGenres = {{
    {"新闻", "news"},
    {"音乐", "music"},
    {"老歌", "oldies"},
    {"经济", "economics"},
    {"电视", "tv"},
    {"古典", "classical"},
    {"故事", "storytelling"},
    {"相声", "crosstalk"},
}};

// The keys are lower case to match the lower-cased tag that tag_label looks up.
const std::array<TagLabel, 19> kTagLabels = {{
    {"tv", "电视伴音"},
    {"pop", "流行"},
    {"news", "新闻"},
    {"talk", "谈话"},
    {"music", "音乐"},
    {"relax", "放松"},
    {"oldies", "老歌"},
    {"culture", "文化"},
    {"ambient", "氛围"},
    {"economics", "经济"},
    {"classical", "古典"},
    {"crosstalk", "相声"},
    {"information", "资讯"},
    {"storytelling", "故事"},
    {"instrumental", "器乐"},
    {"golden music", "经典金曲"},
    {"entertainment", "娱乐"},
    {"local service", "地方台"},
    {"easy listening", "轻音乐"},
}};

std::span<const std::string_view> region_group(std::string_view region)
{
    for (const RegionGroup& group : kRegionGroups) {
        if (group.region == region)
            return group.provinces;
    }
    // An unknown name gets no group, and so do 全国, 北京 and 上海, which have none here.
    return {};
}

int classify_province_index(const Raw& station)
{
    // The state is tried alone first, so it outweighs the name: a state "Beijing" gives row 0 even
    // when the name names another city.
    if (!station.state.empty()) {
        if (const int p = first_province_in(station.state); p >= 0)
            return p;
    }
    // With no match in the state, the name and the state are searched together, joined by a space.
    // For example, an empty state and the name "深圳交通广播" match "深圳" in row 18, 广东.
    std::string fallback;
    fallback.reserve(station.name.size() + 1 + station.state.size());
    fallback += station.name;
    fallback += ' ';
    fallback += station.state;
    return first_province_in(fallback);
}

std::string classify_province(const Raw& station)
{
    const int p = classify_province_index(station);
    return p < 0 ? std::string() : std::string(kProvinces[static_cast<std::size_t>(p)].name);
}

std::string province_label(const Raw& station)
{
    // An unclassified station counts as nationwide.
    std::string province = classify_province(station);
    return province.empty() ? std::string("全国") : province;
}

bool region_matches_province(std::string_view name, std::string_view province, std::string_view region)
{
    if (region == "全国") {
        for (const std::string_view keyword : kNationwideKeywords) {
            if (contains(name, keyword))
                return true;
        }
        return false;
    }
    // These two chips are single provinces, compared by exact name.
    if (region == "北京" || region == "上海")
        return province == region;
    for (const RegionGroup& group : kRegionGroups) {
        if (group.region != region)
            continue;
        for (const std::string_view member : group.provinces) {
            if (province == member)
                return true;
        }
        return false;
    }
    // An area name that none of the cases above knows matches every station.
    return true;
}

bool region_matches(const Raw& station, std::string_view region)
{
    return region_matches_province(station.name, classify_province(station), region);
}

bool in_genre(const Raw& station, std::string_view key)
{
    for (const std::string& tag : station.tags) {
        // Only ASCII letters are folded, so the tag "News" matches the key "news".
        if (equals_ignoring_ascii_case(tag, key))
            return true;
    }
    return false;
}

std::string tag_label(std::string_view tag)
{
    const std::string lower = unicode_lower(tag);
    for (const TagLabel& entry : kTagLabels) {
        if (entry.tag == lower)
            return std::string(entry.label);
    }
    // An unknown tag comes back as given, not lower-cased: "Jazz" stays "Jazz".
    return std::string(tag);
}

}  // namespace korvane
