/*
 * Implements the media sources as callbacks of the codec library's AVIOContext. make_io allocates
 * the buffer and the context with the source as the opaque pointer, and the library then calls the
 * static read_packet and seek functions, which recover the object from it. Both read callbacks
 * check the shared read bound first and add what they deliver to bytes_read_, which that bound
 * measures. The HTTP source forwards to a peek reader and keeps its failure text; the memory
 * source copies from a borrowed span and can seek within it.
 */
#include "engine/decode/media_source.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace korvane {

MediaSource::~MediaSource()
{
    // The buffer is freed through the context's pointer before the context itself, since the
    // context does not free it.
    if (io_ != nullptr) {
        // The library may have replaced the buffer it was given.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

bool MediaSource::at_read_bound()
{
    // Once hit, the flag stays set even if the bound changes; with a 1 MiB bound, bytes_read_
    // reaching 1048576 trips it, and a read exactly at the deadline is still allowed.
    if (read_bound_
        && (bytes_read_ >= read_bound_->bytes || std::chrono::steady_clock::now() > read_bound_->deadline))
        read_bound_hit_ = true;
    return read_bound_hit_;
}

void MediaSource::make_io(int (*read)(void*, std::uint8_t*, int),
                          std::int64_t (*seek)(void*, std::int64_t, int), bool seekable)
{
    // The buffer must come from av_malloc because the library may free or replace it.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kMediaSourceBuffer));
    if (buffer == nullptr)
        throw std::bad_alloc();
    io_ = avio_alloc_context(buffer, kMediaSourceBuffer, 0, this, read, nullptr, seek);
    // The context was not made, so it owns nothing and the buffer is freed here.
    if (io_ == nullptr) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    io_->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
}

HttpStreamSource::HttpStreamSource(std::unique_ptr<ByteReader> reader) : reader_(std::move(reader))
{
    make_io(&HttpStreamSource::read_packet, &HttpStreamSource::seek, false);
}

std::span<const std::uint8_t> HttpStreamSource::peek(std::size_t size, std::chrono::steady_clock::time_point until)
{
    const std::span<const std::uint8_t> bytes = reader_.peek(size, until);
    // Keeps the peek's failure so read_error reports it as for a failed read.
    if (reader_.failure())
        read_error_ = reader_.failure();
    return bytes;
}

void HttpStreamSource::skip(std::size_t size)
{
    reader_.skip(size);
}

int HttpStreamSource::read_packet(void* opaque, std::uint8_t* buf, int size)
{
    auto* self = static_cast<HttpStreamSource*>(opaque);
    if (size <= 0)
        return 0;
    // The immediate-exit code makes the library give up at once instead of treating this as a data
    // error.
    if (self->at_read_bound())
        return AVERROR_EXIT;
    auto got = self->reader_.read(std::span<std::uint8_t>(buf, static_cast<std::size_t>(size)));
    if (!got) {
        self->read_error_ = got.error();
        return AVERROR(EIO);
    }
    // A read of zero bytes is the end of the body.
    if (*got == 0)
        return AVERROR_EOF;
    self->bytes_read_ += *got;
    return static_cast<int>(*got);
}

std::int64_t HttpStreamSource::seek(void*, std::int64_t, int)
{
    // A live stream: no position, no length, no seeking.
    return AVERROR(ESPIPE);
}

MemorySource::MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes)
{
    make_io(&MemorySource::read_packet, &MemorySource::seek, true);
}

std::span<const std::uint8_t> MemorySource::peek(std::size_t size, std::chrono::steady_clock::time_point)
{
    return bytes_.first(std::min(size, bytes_.size()));
}

void MemorySource::skip(std::size_t size)
{
    // Moving the span's start makes position 0 the first unskipped byte, for reads, sizes and
    // seeks alike.
    bytes_ = bytes_.subspan(std::min(size, bytes_.size()));
}

int MemorySource::read_packet(void* opaque, std::uint8_t* buf, int size)
{
    auto* self = static_cast<MemorySource*>(opaque);
    if (size <= 0)
        return 0;
    if (self->at_read_bound())
        return AVERROR_EXIT;
    const std::size_t left = self->bytes_.size() - self->pos_;
    if (left == 0)
        return AVERROR_EOF;
    const std::size_t n = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buf, self->bytes_.data() + self->pos_, n);
    self->pos_ += n;
    self->bytes_read_ += n;
    return static_cast<int>(n);
}

std::int64_t MemorySource::seek(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<MemorySource*>(opaque);
    const auto size = static_cast<std::int64_t>(self->bytes_.size());
    // The force flag is dropped so that a forced seek takes the same cases.
    whence &= ~AVSEEK_FORCE;
    std::int64_t target = 0;
    switch (whence) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<std::int64_t>(self->pos_) + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // The end itself is a valid target: with 100 bytes, SEEK_END with -10 gives 90, and with 0
    // gives 100, after which the next read returns end of file.
    if (target < 0 || target > size)
        return AVERROR(EINVAL);
    self->pos_ = static_cast<std::size_t>(target);
    return target;
}

}  // namespace korvane
