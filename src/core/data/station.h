#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// One station: a catalog record, or a direct link turned into one.
struct Raw {
    std::string id;
    std::string name;
    std::string url;
    std::string urlResolved;
    std::vector<std::string> tags;
    std::string state;
    std::string codec;
    std::uint32_t bitrate = 0;
    bool hls = false;
    std::int64_t votes = 0;

    bool operator==(const Raw&) const = default;
};

// One direct link added by the user; its station id is "link:" + url.
struct LinkRec {
    std::string name;
    std::string url;

    bool operator==(const LinkRec&) const = default;
};

}  // namespace korvane
