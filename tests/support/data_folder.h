#pragma once

// A private data folder for tests: LOCALAPPDATA points at a temporary
// folder, so the log and the settings file land there, with readers for both.

#include "support/file_text.h"
#include "support/temp_env.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

// LOCALAPPDATA pointed at a temporary folder whose data folder exists, so
// log lines are kept.
struct DataFolder {
    TempDir dir;
    ScopedEnv env{"LOCALAPPDATA", dir.path().string()};
    std::filesystem::path folder = dir.path() / "KORVANE Native";
    std::filesystem::path log = folder / "korvane.log";
    std::filesystem::path state = folder / "state.json";

    DataFolder() { std::filesystem::create_directories(folder); }

    // The log's lines without their time stamps.
    std::vector<std::string> log_lines() const { return log_lines_of(log); }
    void clear_log() const { std::filesystem::remove(log); }

    bool state_written() const { return std::filesystem::exists(state); }
    std::string state_text() const { return read_text(state); }
    void forget_state() const { std::filesystem::remove(state); }
};

}  // namespace korvane::testing
