#pragma once

// Small media files made at test time by the ffmpeg command-line tool, and a
// decode sink that records what reaches it.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "audio/decode_sink.h"
#include "temp_env.h"

namespace korvane::testing {

inline std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs ffmpeg on a one-second tone (or `seconds`) and returns the file it
// wrote. `output_args` are the codec and container options, e.g.
// "-c:a aac -f adts". Empty when ffmpeg fails.
inline std::vector<std::uint8_t> make_tone(const std::string& output_args, int channels = 2, int rate = 44100,
                                           double seconds = 1.0)
{
    TempDir dir;
    const auto out = dir.path() / "tone.out";
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "
                                "sine=frequency=440:sample_rate="
                                + std::to_string(rate) + ":duration=" + std::to_string(seconds) + " -ac "
                                + std::to_string(channels) + " " + output_args + " -y '" + out.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return read_file_bytes(out);
}

// Records every decoded buffer; can ask the decoder to stop after a number
// of buffers.
class RecordingSink : public DecodeSink {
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
