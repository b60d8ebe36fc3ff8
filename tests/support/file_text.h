#pragma once

// Reading what the program wrote: a whole file, and the log's lines.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

inline std::string read_text(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a log file without their time stamps.
inline std::vector<std::string> log_lines_of(const std::filesystem::path& log)
{
    std::vector<std::string> lines;
    std::istringstream in(read_text(log));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.size() > 11 && line[0] == '[' ? line.substr(11) : line);
    return lines;
}

}  // namespace korvane::testing
