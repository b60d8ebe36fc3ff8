#pragma once

// The media fixtures of the segment tests (written at build time by
// make_hls_media.py), and a frame sink that records what reaches it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "engine/decode/frame_sink.h"

namespace korvane::testing {

inline std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fixture written at build time by make_hls_media.py; empty when missing.
inline std::vector<std::uint8_t> media_file(const std::string& name)
{
    return read_file_bytes(std::filesystem::path(KORVANE_HLS_MEDIA_DIR) / name);
}

inline std::filesystem::path media_dir() { return KORVANE_HLS_MEDIA_DIR; }

// Records every decoded buffer; can ask the decoder to stop after a number
// of buffers.
class RecordingSink : public FrameSink {
public:
    bool keep_going() override { return stop_after < 0 || frames < stop_after; }
    void take_frame(const AVFrame& frame) override
    {
        ++frames;
        samples += frame.nb_samples;
        channels = frame.ch_layout.nb_channels;
        rate = frame.sample_rate;
        pts.push_back(frame.pts);
    }

    int stop_after = -1;
    int frames = 0;
    std::int64_t samples = 0;
    int channels = 0;
    int rate = 0;
    std::vector<std::int64_t> pts;
};

}  // namespace korvane::testing
