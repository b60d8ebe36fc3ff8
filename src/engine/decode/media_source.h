#pragma once

#include "engine/net/byte_reader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct AVIOContext;

namespace korvane {

// Bytes as the codec library reads them: an AVIOContext over a live body or
// over bytes in memory, with a 64 KiB read-ahead buffer.
class MediaSource {
public:
    virtual ~MediaSource();
    MediaSource(const MediaSource&) = delete;
    MediaSource& operator=(const MediaSource&) = delete;

    AVIOContext* io() const { return io_; }
    // The reader's text of the last failed read, once a read has failed.
    const std::optional<std::string>& read_error() const { return read_error_; }

protected:
    MediaSource() = default;
    // Makes io_ with this object as the callbacks' opaque pointer.
    void make_io(int (*read)(void*, std::uint8_t*, int), std::int64_t (*seek)(void*, std::int64_t, int),
                 bool seekable);

    AVIOContext* io_ = nullptr;
    std::optional<std::string> read_error_;
};

// Size of the read-ahead buffer of every media source.
inline constexpr int kMediaSourceBuffer = 64 * 1024;

// A response body as a live, non-seekable media stream: reads are forwarded
// to the body (its end reads as end of file), every seek and size query
// fails, and there is no total length.
class HttpStreamSource final : public MediaSource {
public:
    explicit HttpStreamSource(std::unique_ptr<ByteReader> reader);

    std::optional<std::uint64_t> byte_len() const { return std::nullopt; }

private:
    static int read_packet(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    std::unique_ptr<ByteReader> reader_;
};

// Bytes in memory as a seekable media stream. The bytes are borrowed and must
// outlive the source.
class MemorySource final : public MediaSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes);

private:
    static int read_packet(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace korvane
