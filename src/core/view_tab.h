#pragma once

#include <array>
#include <cstdint>

namespace korvane {

// The four sources of the station list, one per view tab of the left panel.
// The number is the tab's position in the panel and the value the state
// holds; a number no tab has lists the whole catalog.
enum class ViewTab : std::uint32_t {
    Catalog = 0,
    Favourites = 1,
    Recents = 2,
    Links = 3,
};

struct ViewTabInfo {
    ViewTab tab;
    const char* sidebar_label;  // the tab's own label
    const char* list_title;     // the list panel's title while the tab is shown
};

// The tabs in panel order.
inline constexpr std::array<ViewTabInfo, 4> kViewTabs{{
    {ViewTab::Catalog, "中国电台", "电台库"},
    {ViewTab::Favourites, "我的收藏", "我的收藏"},
    {ViewTab::Recents, "最近播放", "最近播放"},
    {ViewTab::Links, "我的直链", "我的直链"},
}};

// The row of `tab`; the catalog's for a number no tab has.
constexpr const ViewTabInfo& view_tab_info(ViewTab tab)
{
    const auto n = static_cast<std::uint32_t>(tab);
    return n < kViewTabs.size() ? kViewTabs[n] : kViewTabs[0];
}

}  // namespace korvane
