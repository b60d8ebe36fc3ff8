#pragma once

#include "engine/net/byte_reader.h"
#include "engine/net/peek_reader.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
    // Bytes handed to the codec library so far.
    std::uint64_t bytes_read() const { return bytes_read_; }

    // Reads that would go past `bytes` in all, or that start after
    // `deadline`, fail (as the library's immediate exit) instead: so a
    // demuxer that keeps reading in search of a frame is stopped however
    // long it searches. None by default.
    void bound_reads(std::uint64_t bytes, std::chrono::steady_clock::time_point deadline)
    {
        read_bound_ = ReadBound{bytes, deadline};
    }
    // True once the bound has passed (and from then on): the next read
    // fails, or one has.
    bool at_read_bound();

    // The stream's first bytes, up to `size` (fewer when it ends or fails
    // sooner, or for a live stream when `until` passes first), without
    // taking them: the codec library still reads them from the start. Only
    // before the library's first read.
    virtual std::span<const std::uint8_t> peek(std::size_t size, std::chrono::steady_clock::time_point until) = 0;
    // Drops the stream's first `size` bytes, of those peeked, so that the
    // library's first read starts after them. Only before that read.
    virtual void skip(std::size_t size) = 0;

protected:
    MediaSource() = default;
    // Makes io_ with this object as the callbacks' opaque pointer.
    void make_io(int (*read)(void*, std::uint8_t*, int), std::int64_t (*seek)(void*, std::int64_t, int),
                 bool seekable);

    AVIOContext* io_ = nullptr;
    std::optional<std::string> read_error_;
    std::uint64_t bytes_read_ = 0;

private:
    struct ReadBound {
        std::uint64_t bytes;
        std::chrono::steady_clock::time_point deadline;
    };
    std::optional<ReadBound> read_bound_;
    bool read_bound_hit_ = false;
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
    // Reads the bytes ahead into a buffer of the reader's, which later reads
    // empty first.
    std::span<const std::uint8_t> peek(std::size_t size, std::chrono::steady_clock::time_point until) override;
    void skip(std::size_t size) override;

private:
    static int read_packet(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    PeekReader reader_;
};

// Bytes in memory as a seekable media stream. The bytes are borrowed and must
// outlive the source.
class MemorySource final : public MediaSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes);

    // All at once: the bytes are there.
    std::span<const std::uint8_t> peek(std::size_t size, std::chrono::steady_clock::time_point until) override;
    // The skipped bytes are gone for seeks too: the stream starts after them.
    void skip(std::size_t size) override;

private:
    static int read_packet(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace korvane
