#pragma once

#include "engine/net/byte_reader.h"
#include "engine/net/http_settings.h"
#include "base/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

// Bytes that waiting for a response must bring within the read time-out.
inline constexpr std::uint64_t kProgressBytes = 1024;

// The description of a response whose header holds a line longer than the
// client takes (100 KiB).
inline constexpr const char* kHeaderTooLargeText = "response header too large: a line of more than 102400 bytes";

// The description of a transfer ended by its client's interrupt.
inline constexpr const char* kTransferInterruptedText = "transfer interrupted: the request was superseded";

// One client for all the requests of one worker: the settings, and the DNS,
// connection and TLS session caches that its requests share. Single-thread;
// it must outlive every response it made.
class HttpClient {
public:
    explicit HttpClient(HttpClientSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientSettings& settings() const { return settings_; }

    // Asked while a transfer of this client waits: once it answers true, the
    // transfer ends at once with kTransferInterruptedText. None by default.
    // A waiting transfer asks it after each wait for the network, at least
    // every 50 ms, and at once when woken.
    void set_interrupt(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }
    bool interrupted() const { return interrupted_ && interrupted_(); }

    // Wakes the transfer of this client that waits for the network, if any,
    // so that it asks the interrupt at once; a wake that comes before the
    // wait ends that wait as soon as it starts. Any thread may call it, also
    // once the client is gone (then it does nothing).
    std::function<void()> waker() const;

    struct Caches;
    Caches& caches() const { return *caches_; }
    struct Wakeup;
    Wakeup& wakeup() const { return *wakeup_; }

private:
    HttpClientSettings settings_;
    std::unique_ptr<Caches> caches_;
    std::shared_ptr<Wakeup> wakeup_;  // shared with the wakers handed out
    std::function<bool()> interrupted_;
};

// A response body as it arrives: the transfer is driven only while the reader
// asks for bytes, so a reader that stops asking stops the download. gzip
// bodies come out decoded.
class HttpBody final : public ByteReader {
public:
    ~HttpBody() override;
    HttpBody(const HttpBody&) = delete;
    HttpBody& operator=(const HttpBody&) = delete;

    Result<std::size_t> read(std::span<std::uint8_t> into) override;

    struct Transfer;
    explicit HttpBody(std::unique_ptr<Transfer> transfer);

private:
    std::unique_ptr<Transfer> transfer_;
};

// The final response of a GET, after redirects.
struct HttpResponse {
    long status = 0;
    // The URL that answered: the requested one, or the last redirect's
    // target. Relative references in the body resolve against it.
    std::string url;
    // The final response's header fields in arrival order; names lower-cased,
    // values without surrounding blanks.
    std::vector<std::pair<std::string, std::string>> headers;
    // An HttpBody, or a reader in front of one (one that has peeked at it).
    std::unique_ptr<ByteReader> body;

    // The first value of a header field (name compared without case).
    std::optional<std::string> header(std::string_view name) const;
};

// Sends a GET for `url` and returns once the final response's header has
// arrived. Only http and https are used, for the URL and every redirect. The
// request names the URL as percent_encode_url gives it (a link typed with a
// space, say); `url` itself is not changed.
// A status of 400 or more fails with "HTTP " + code; every other failure
// (an interrupt too) with "网络错误：" + the client's description.
// `byte_range` ("first-last", inclusive byte offsets) asks for only those
// bytes; a server may answer with the whole body all the same (status 200
// instead of 206).
Result<HttpResponse> http_get(const HttpClient& client, const std::string& url,
                              const std::string& byte_range = {});

}  // namespace korvane
