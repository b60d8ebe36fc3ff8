#include "engine/net/http_client.h"

#include "base/ascii.h"
#include "engine/net/http_header_line.h"
#include "engine/net/tls_options.h"
#include "engine/net/url_encoding.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

// Beyond this many unread body bytes the transfer pauses until the reader
// catches up, so a fast or hostile server (or a gzip bomb) cannot grow the
// buffer without bound.
constexpr std::size_t kPauseThreshold = 256 * 1024;
// Longest single wait for socket activity; the read limit and the client's
// interrupt are checked after each. A wake (HttpClient::waker) ends a wait at
// once; this bound serves an interrupt that turns true without one.
constexpr auto kLongestPoll = std::chrono::milliseconds(50);

void init_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string timeout_text(std::chrono::milliseconds limit)
{
    return "Operation timed out: fewer than " + std::to_string(kProgressBytes) + " bytes received in "
           + std::to_string(limit.count()) + " ms";
}

// How a wait for the transfer ended.
enum class PumpEnd {
    Ready,        // what the caller waited for is there, or the transfer ended
    TimedOut,     // the read limit passed with too few bytes
    Interrupted,  // the client's interrupt asked to stop
};

}  // namespace

struct HttpClient::Caches {
    CURLSH* share = nullptr;
    // Status lines taken as "HTTP/1.0 200": streaming servers of the
    // SHOUTcast kind answer clients that are not browsers with "ICY 200 OK".
    curl_slist* ok_aliases = nullptr;
    long tls_options = 0;  // CURLOPT_SSL_OPTIONS (tls_options.h)
};

// The multi handle of the transfer that waits for the network now, for
// wakers on other threads.
struct HttpClient::Wakeup {
    std::mutex mutex;
    CURLM* waiting = nullptr;  // mutex

    void wake()
    {
        std::lock_guard lock(mutex);
        // Never blocks: it writes to the handle's own wake-up socket, which
        // the next wait (or the current one) finds ready.
        if (waiting != nullptr)
            curl_multi_wakeup(waiting);
    }
};

namespace {

// Makes a transfer's multi handle the one that wakers reach, while it lives.
class WakeupRegistration {
public:
    WakeupRegistration(HttpClient::Wakeup& wakeup, CURLM* multi) : wakeup_(wakeup)
    {
        std::lock_guard lock(wakeup_.mutex);
        wakeup_.waiting = multi;
    }
    ~WakeupRegistration()
    {
        std::lock_guard lock(wakeup_.mutex);
        wakeup_.waiting = nullptr;
    }
    WakeupRegistration(const WakeupRegistration&) = delete;
    WakeupRegistration& operator=(const WakeupRegistration&) = delete;

private:
    HttpClient::Wakeup& wakeup_;
};

}  // namespace

HttpClient::HttpClient(HttpClientSettings settings)
    : settings_(std::move(settings)), caches_(std::make_unique<Caches>()), wakeup_(std::make_shared<Wakeup>())
{
    init_curl_once();
    caches_->ok_aliases = curl_slist_append(nullptr, "ICY 200 OK");
    caches_->tls_options = tls_options();
    caches_->share = curl_share_init();
    if (caches_->share != nullptr) {
        curl_share_setopt(caches_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(caches_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(caches_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    }
}

std::function<void()> HttpClient::waker() const
{
    return [wakeup = wakeup_] { wakeup->wake(); };
}

HttpClient::~HttpClient()
{
    if (caches_->share != nullptr)
        curl_share_cleanup(caches_->share);
    curl_slist_free_all(caches_->ok_aliases);
}

// One GET on its own multi handle, driven only from pump(). Worker thread only.
struct HttpBody::Transfer {
    explicit Transfer(const HttpClient& c) : client(c), settings(c.settings()) {}
    ~Transfer()
    {
        if (multi != nullptr && easy != nullptr)
            curl_multi_remove_handle(multi, easy);
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (multi != nullptr)
            curl_multi_cleanup(multi);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    const HttpClient& client;
    const HttpClientSettings& settings;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    char error_buffer[CURL_ERROR_SIZE] = {};

    // The header block being received; a new status line (a redirect's
    // response, an interim 1xx) starts it afresh.
    std::vector<std::pair<std::string, std::string>> headers;
    bool location_seen = false;
    bool headers_final = false;  // the final response's header is complete

    std::vector<std::uint8_t> buffer;  // body bytes not yet read
    std::size_t read_pos = 0;
    bool paused = false;      // the write callback paused the transfer
    bool connected = false;   // connected (and TLS done); the request goes out
    std::uint64_t bytes_seen = 0;
    // The read limit's account, across the waits of all reads: the bytes
    // seen when it last started afresh, and the time spent waiting since.
    std::uint64_t progress_mark = 0;
    Clock::duration waited{};
    bool done = false;
    CURLcode result = CURLE_OK;

    std::size_t buffered() const { return buffer.size() - read_pos; }

    std::string error_text() const
    {
        std::string_view text = trim_blanks(error_buffer);
        if (!text.empty())
            return std::string(text);
        // The client keeps a header line in a buffer of bounded size and
        // reports a longer one as if memory had run out (a real shortage
        // ends the program before it gets here).
        if (result == CURLE_OUT_OF_MEMORY && !headers_final)
            return kHeaderTooLargeText;
        return curl_easy_strerror(result);
    }

    void collect_done()
    {
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                done = true;
                result = msg->data.result;
            }
        }
    }

    // Drives the transfer until ready() holds or it has ended, until the time
    // spent waiting once connected has brought fewer than kProgressBytes for
    // `idle` (counted over this and earlier waits, not restarted by each
    // byte), or until the client's interrupt asks to stop.
    template <typename Ready>
    PumpEnd pump(Ready ready, std::chrono::milliseconds idle)
    {
        // Before the first look at the interrupt, so that no wake is lost
        // between that look and the wait.
        const WakeupRegistration woken_here(client.wakeup(), multi);
        auto last = Clock::now();
        while (true) {
            int running = 0;
            const CURLMcode mc = curl_multi_perform(multi, &running);
            if (mc != CURLM_OK) {
                done = true;
                result = CURLE_RECV_ERROR;
                std::snprintf(error_buffer, sizeof error_buffer, "%s", curl_multi_strerror(mc));
            }
            collect_done();
            if (ready() || done)
                return PumpEnd::Ready;
            if (client.interrupted())
                return PumpEnd::Interrupted;
            const auto now = Clock::now();
            if (connected)
                waited += now - last;
            last = now;
            if (bytes_seen - progress_mark >= kProgressBytes) {
                progress_mark = bytes_seen;
                waited = {};
            }
            auto wait = kLongestPoll;
            if (connected) {
                const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(waited);
                if (quiet >= idle)
                    return PumpEnd::TimedOut;
                wait = std::min(wait, idle - quiet);
            }
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max<long long>(wait.count(), 1)),
                            nullptr);
        }
    }

    static size_t on_header(char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        const size_t len = size * count;
        t.bytes_seen += len;
        const HttpHeaderLine h = parse_http_header_line(std::string_view(data, len));
        switch (h.kind) {
        case HttpHeaderLine::Kind::StatusLine:
            t.headers.clear();
            t.location_seen = false;
            break;
        case HttpHeaderLine::Kind::End: {
            long code = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
            // A 3xx with a Location is followed by the client (or fails it);
            // 1xx answers are interim.
            const bool redirect = code >= 300 && code < 400 && t.location_seen;
            if (code >= 200 && !redirect)
                t.headers_final = true;
            break;
        }
        case HttpHeaderLine::Kind::Field:
            if (h.name == "location")
                t.location_seen = true;
            t.headers.emplace_back(h.name, h.value);
            break;
        case HttpHeaderLine::Kind::Ignored:
            break;
        }
        return len;
    }

    static size_t on_body(char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        const size_t len = size * count;
        t.headers_final = true;
        if (t.buffered() >= kPauseThreshold) {
            t.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        if (t.read_pos == t.buffer.size()) {
            t.buffer.clear();
            t.read_pos = 0;
        }
        t.buffer.insert(t.buffer.end(), data, data + len);
        t.bytes_seen += len;
        return len;
    }

    static int on_connected(void* user, char*, char*, int, int)
    {
        static_cast<Transfer*>(user)->connected = true;
        return CURL_PREREQFUNC_OK;
    }
};

HttpBody::HttpBody(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}

HttpBody::~HttpBody() = default;

Result<std::size_t> HttpBody::read(std::span<std::uint8_t> into)
{
    if (into.empty())
        return std::size_t{0};
    Transfer& t = *transfer_;
    if (t.buffered() == 0 && !t.done) {
        if (t.paused) {
            t.paused = false;
            curl_easy_pause(t.easy, CURLPAUSE_CONT);  // may hand over held data at once
        }
        if (t.buffered() == 0) {
            switch (t.pump([&t] { return t.buffered() > 0; }, t.settings.read_timeout)) {
            case PumpEnd::Ready: break;
            case PumpEnd::TimedOut: return Failure{timeout_text(t.settings.read_timeout)};
            case PumpEnd::Interrupted: return Failure{kTransferInterruptedText};
            }
        }
    }
    if (t.buffered() > 0) {
        const std::size_t n = std::min(into.size(), t.buffered());
        std::memcpy(into.data(), t.buffer.data() + t.read_pos, n);
        t.read_pos += n;
        return n;
    }
    if (t.result != CURLE_OK)
        return Failure{t.error_text()};
    return std::size_t{0};
}

std::optional<std::string> HttpResponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equals_ignoring_ascii_case(key, name))
            return value;
    }
    return std::nullopt;
}

Result<HttpResponse> http_get(const HttpClient& client, const std::string& url, const std::string& byte_range)
{
    const HttpClientSettings& s = client.settings();
    auto t = std::make_unique<HttpBody::Transfer>(client);
    t->easy = curl_easy_init();
    t->multi = curl_multi_init();
    if (t->easy == nullptr || t->multi == nullptr)
        return Failure{std::string("网络错误：") + curl_easy_strerror(CURLE_FAILED_INIT)};

    CURL* e = t->easy;
    // Sent as a browser sends a link typed with spaces and the like; the
    // caller's text (shown, logged, stored) stays as it is.
    const std::string request_url = percent_encode_url(url);
    curl_easy_setopt(e, CURLOPT_URL, request_url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    if (!byte_range.empty())
        curl_easy_setopt(e, CURLOPT_RANGE, byte_range.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, s.max_redirects);
    curl_easy_setopt(e, CURLOPT_USERAGENT, s.user_agent.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connect_timeout.count()));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");
    // Through a proxy (http_proxy, https_proxy) an https address is reached
    // by a tunnel that the proxy opens on CONNECT; the proxy's own reply to
    // that is no part of any response and never reaches on_header, which
    // would take its status line for a new response's.
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpBody::Transfer::on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpBody::Transfer::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &HttpBody::Transfer::on_connected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
    if (client.caches().tls_options != 0)
        curl_easy_setopt(e, CURLOPT_SSL_OPTIONS, client.caches().tls_options);
    if (!s.tls_authorities.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, s.tls_authorities.c_str());
    if (client.caches().share != nullptr)
        curl_easy_setopt(e, CURLOPT_SHARE, client.caches().share);
    if (client.caches().ok_aliases != nullptr)
        curl_easy_setopt(e, CURLOPT_HTTP200ALIASES, client.caches().ok_aliases);

    if (curl_multi_add_handle(t->multi, e) != CURLM_OK)
        return Failure{std::string("网络错误：") + curl_easy_strerror(CURLE_FAILED_INIT)};

    HttpBody::Transfer& tr = *t;
    switch (tr.pump([&tr] { return tr.headers_final; }, s.read_timeout)) {
    case PumpEnd::Ready: break;
    case PumpEnd::TimedOut: return Failure{"网络错误：" + timeout_text(s.read_timeout)};
    case PumpEnd::Interrupted: return Failure{std::string("网络错误：") + kTransferInterruptedText};
    }
    // A short answer can end (even with an error, such as a body cut short)
    // within the same pump that completed its header; the body reader then
    // hands out what came and reports the end.
    if (tr.done && tr.result != CURLE_OK && !tr.headers_final)
        return Failure{"网络错误：" + tr.error_text()};

    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        return Failure{"HTTP " + std::to_string(status)};

    HttpResponse response;
    response.status = status;
    const char* effective = nullptr;
    curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective != nullptr ? effective : url;
    response.headers = std::move(tr.headers);
    response.body = std::make_unique<HttpBody>(std::move(t));
    return response;
}

}  // namespace korvane
