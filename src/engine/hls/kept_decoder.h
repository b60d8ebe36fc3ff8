#pragma once

#include "engine/decode/media_decoder.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecParserContext;

namespace korvane {

struct ParserCloser {
    void operator()(AVCodecParserContext* p) const;
};
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserCloser>;

// The decoder that runs through the segments of one HLS stream. Segments are
// cuts of one encoded stream: a decoder made afresh for each loses what the
// previous segment left in it (the AAC overlap, the MP3 bit reservoir, a
// frame split across the cut), and every seam dips or falls silent. So the
// decode paths keep it, with the parser that splits an elementary stream,
// and open a new one only when a segment's codec or stream parameters differ
// from those it was opened for; the HLS loop resets it where the stream
// breaks: at a discontinuity, a new init section, and after a failed or
// skipped segment.
struct KeptDecoder {
    // Which decode path made it.
    enum class Path { None, Adts, Parsed, Media };

    Path path = Path::None;
    CodecContextPtr decoder;
    // What the decoder was opened for (codec and stream parameters, as
    // bytes); a segment that gives other bytes gets a new decoder.
    std::vector<std::uint8_t> key;
    // The parsed path: the parser and the context it writes what it learns
    // into (never the decoder's).
    ParserPtr parser;
    CodecContextPtr parse_context;
    int parser_codec = 0;  // the codec id the parser was made for
    // The timestamp of the next packet handed to the decoder.
    std::int64_t next_pts = 0;
    // The ADTS path: the start of a frame cut by the previous segment's end,
    // which the next segment completes.
    std::vector<std::uint8_t> tail;

    // The next segment starts afresh.
    void reset() { *this = KeptDecoder{}; }
    // Whether the decoder was opened by `p` for `k`.
    bool holds(Path p, const std::vector<std::uint8_t>& k) const { return decoder && path == p && key == k; }
};

}  // namespace korvane
