/*
 * Runs HttpClient and http_get against a local StreamServer. The tests cover request headers, gzip
 * decoding, statuses from 400 up as failures, a five-redirect limit, refusal of non-http schemes,
 * and read timeouts that count slow trickles. They also cover interrupts polled during waits and
 * wakers that make a waiting transfer poll at once. Body reads go through read_body_text,
 * download_body, or plain loops. Most failures are checked by their network-error prefix or by
 * "timed out".
 */
#include "engine/net/download_body.h"
#include "engine/net/http_client.h"

#include "engine/engine_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using korvane::HttpClient;
using korvane::HttpClientSettings;
using namespace std::chrono_literals;

namespace {

// A failed read is recorded as a test failure and yields an empty string, so the caller's
// comparison fails as well.
std::string body_text(korvane::HttpResponse& response)
{
    auto text = korvane::read_body_text(*response.body);
    EXPECT_TRUE(text.ok()) << (text.ok() ? "" : text.error());
    return text.ok() ? *text : std::string();
}

// Reads a body until a read fails: the bytes read before, and the failure
// text ("ended" when the body ends instead).
std::pair<std::size_t, std::string> read_until_failure(korvane::ByteReader& body)
{
    std::vector<std::uint8_t> buf(4096);
    std::size_t total = 0;
    while (true) {
        auto got = body.read(buf);
        if (!got)
            return {total, got.error()};
        // A read of 0 bytes is the end of the body, not an error.
        if (*got == 0)
            return {total, "ended"};
        total += *got;
    }
}

HttpClientSettings quick_settings()
{
    HttpClientSettings s;
    // Replaces the 15 s default read limit so the timeout tests end quickly.
    s.read_timeout = 400ms;
    return s;
}

}  // namespace

TEST(HttpGet, SendsTheUserAgentAndAcceptsGzip)
{
    audio_test::StreamServer server;
    HttpClient client;
    // The /echo route answers with lines naming the request headers it received.
    auto response = korvane::http_get(client, server.url("/echo"));
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->header("Content-Type"), std::optional<std::string>("text/plain"));
    const std::string text = body_text(*response);
    EXPECT_NE(text.find("ua=Korvane/1.0 (ZR-517)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("accept-encoding=gzip"), std::string::npos) << text;
}

TEST(HttpGet, GzipBodyComesOutDecoded)
{
    audio_test::StreamServer server;
    HttpClient client;
    auto response = korvane::http_get(client, server.url("/gzip"));
    ASSERT_TRUE(response.ok()) << response.error();
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "the quick brown fox jumps over the lazy dog\n";
    EXPECT_EQ(body_text(*response), expected);
}

TEST(HttpGet, StatusesFromFourHundredAreFailures)
{
    audio_test::StreamServer server;
    HttpClient client;
    for (const int code : {404, 403, 500, 503}) {
        auto response = korvane::http_get(client, server.url("/status/" + std::to_string(code)));
        ASSERT_FALSE(response.ok()) << code;
        EXPECT_EQ(response.error(), "HTTP " + std::to_string(code));
    }
    // A 204 has no body but is still a success.
    auto no_content = korvane::http_get(client, server.url("/status/204"));
    ASSERT_TRUE(no_content.ok());
    EXPECT_EQ(no_content->status, 204);
}

TEST(HttpGet, FollowsFiveRedirectsButNotSix)
{
    audio_test::StreamServer server;
    HttpClient client;
    // /redirect/n/... answers n + 1 redirects in a row.
    auto five = korvane::http_get(client, server.url("/redirect/4/echo"));
    ASSERT_TRUE(five.ok()) << five.error();
    EXPECT_EQ(five->status, 200);
    EXPECT_NE(body_text(*five).find("ua=Korvane"), std::string::npos);

    // n = 5 means six redirects, one more than the client follows.
    auto six = korvane::http_get(client, server.url("/redirect/5/echo"));
    ASSERT_FALSE(six.ok());
    EXPECT_TRUE(six.error().starts_with("网络错误：")) << six.error();
}

TEST(HttpGet, OnlyHttpAndHttpsAreUsedForUrlsAndRedirects)
{
    audio_test::StreamServer server;
    HttpClient client;
    // Non-http schemes are refused both as the first address and as a redirect Location, and text
    // that is no URL fails the same way.
    for (const std::string& url : {server.url("/redirect-to?location=file:///etc/passwd"),
                                   server.url("/redirect-to?location=ftp://127.0.0.1/x"),
                                   std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/"),
                                   std::string("not a url")}) {
        auto response = korvane::http_get(client, url);
        ASSERT_FALSE(response.ok()) << url;
        EXPECT_TRUE(response.error().starts_with("网络错误：")) << url << ": " << response.error();
    }
}

TEST(HttpGet, RefusedConnectionIsANetworkError)
{
    int port = 0;
    {
        audio_test::StreamServer server;
        // Once the server is destroyed, nothing listens on its port, so the connect is refused.
        port = server.port();
    }
    HttpClient client;
    auto response = korvane::http_get(client, "http://127.0.0.1:" + std::to_string(port) + "/x");
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().starts_with("网络错误：")) << response.error();
}

TEST(HttpGet, ServerThatNeverAnswersFailsAfterTheReadLimit)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    const auto start = std::chrono::steady_clock::now();
    auto response = korvane::http_get(client, server.url("/stall-headers"));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().starts_with("网络错误：")) << response.error();
    EXPECT_NE(response.error().find("timed out"), std::string::npos) << response.error();
    EXPECT_GE(took, 400ms);
    // The upper bound shows the 400 ms limit, not the 15 s default, ended the wait.
    EXPECT_LT(took, 5s);
}

// A server that keeps sending a byte now and then holds no transfer past the
// read limit any more than one that stops: the limit counts the time spent
// waiting for too few bytes, where each trickled byte would restart a limit
// on silence.
TEST(HttpBody, ReadThatGetsTooFewBytesForTheReadLimitFails)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    const struct {
        const char* path;
        std::size_t least, most;  // bytes read before the failure
    } cases[] = {
        {"/file/tone.mp3?bytes=20000&stall=20", 20000, 20000},
        // What came at once, and the few bytes that trickled within the limit.
        {"/file/tone.mp3?bytes=5000&trickle=0.05", 5000, 5000 + korvane::kProgressBytes - 1},
    };
    for (const auto& c : cases) {
        auto response = korvane::http_get(client, server.url(c.path));
        ASSERT_TRUE(response.ok()) << c.path << ": " << response.error();
        const auto [total, error] = read_until_failure(*response->body);
        EXPECT_NE(error.find("timed out"), std::string::npos) << c.path << ": " << error;
        EXPECT_GE(total, c.least) << c.path;
        EXPECT_LE(total, c.most) << c.path;
    }
}

TEST(HttpGet, HeaderThatTricklesFailsAfterTheReadLimit)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    // A header byte every 50 ms still fails within the limit, just as a body trickle does.
    auto response = korvane::http_get(client, server.url("/trickle-headers?interval=0.05"));
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().starts_with("网络错误：")) << response.error();
    EXPECT_NE(response.error().find("timed out"), std::string::npos) << response.error();
}

TEST(HttpGet, InterruptEndsAWaitingTransferAtOnce)
{
    audio_test::StreamServer server;
    HttpClient client;  // the read limit is 15 s
    std::atomic<bool> superseded{false};
    client.set_interrupt([&] { return superseded.load(); });
    std::thread newer([&] {
        // The flag is set only after the server has logged the request, so the transfer is already
        // waiting for headers.
        audio_test::wait_until([&] { return server.count("/stall-headers") == 1; });
        superseded = true;
    });
    const auto start = std::chrono::steady_clock::now();
    auto response = korvane::http_get(client, server.url("/stall-headers"));
    const auto took = std::chrono::steady_clock::now() - start;
    newer.join();
    ASSERT_FALSE(response.ok());
    // The error is exactly the interruption text, with nothing appended.
    EXPECT_EQ(response.error(), std::string("网络错误：") + korvane::kTransferInterruptedText);
    EXPECT_LT(took, 10s);
}

// A waker from another thread reaches whichever transfer of the client waits
// (for the header, then for the body), so the interrupt is asked at once; a
// wake when nothing waits, or once the client is gone, does nothing.
TEST(HttpClient, WakerMakesAWaitingTransferAskItsInterrupt)
{
    audio_test::StreamServer server;
    std::function<void()> wake;
    {
        HttpClient client;  // the read limit is 15 s
        wake = client.waker();
        // Called before any transfer exists, to show that a wake with nothing waiting has no
        // effect.
        wake();  // nothing waits
        std::atomic<bool> superseded{false};
        client.set_interrupt([&] { return superseded.load(); });
        // The first path stalls before its header, and the second after 2000 body bytes, so both
        // waits are woken.
        for (const char* path : {"/stall-headers", "/file/tone.mp3?bytes=2000&stall=30"}) {
            SCOPED_TRACE(path);
            superseded = false;
            std::thread newer([&] {
                audio_test::wait_until([&] { return server.count(path) == 1; });
                std::this_thread::sleep_for(20ms);  // into the wait
                superseded = true;
                // Without this wake, the interrupt would only be polled when the wait next gave
                // up, which at the 15 s limit would be far too late.
                wake();
            });
            auto response = korvane::http_get(client, server.url(path));
            // For the body case, the header arrives and the interruption comes from a body read.
            std::string error = response.ok() ? read_until_failure(*response->body).second : response.error();
            newer.join();
            EXPECT_NE(error.find(korvane::kTransferInterruptedText), std::string::npos) << error;
        }
    }
    // Calling a waker whose client has been destroyed must be a harmless no-op.
    wake();  // the client is gone
}

TEST(HttpBody, SlowReaderGetsEveryByteOfALargeBodyInOrder)
{
    audio_test::StreamServer server;
    HttpClient client;
    // The extra 17 bytes make the last 1000-byte read a partial one.
    const std::size_t size = 3 * 1024 * 1024 + 17;
    auto response = korvane::http_get(client, server.url("/big?bytes=" + std::to_string(size)));
    ASSERT_TRUE(response.ok()) << response.error();
    std::vector<std::uint8_t> buf(1000);
    std::size_t total = 0;
    while (true) {
        auto got = response->body->read(buf);
        ASSERT_TRUE(got.ok()) << got.error();
        if (*got == 0)
            break;
        for (std::size_t i = 0; i < *got; ++i)
            ASSERT_EQ(buf[i], static_cast<std::uint8_t>((total + i) % 256)) << total + i;
        total += *got;
    }
    EXPECT_EQ(total, size);
}

TEST(DownloadBodyOverHttp, CapsLongBodiesAndKeepsTruncatedOnes)
{
    audio_test::StreamServer server;
    HttpClient client;
    auto big = korvane::http_get(client, server.url("/big?bytes=" + std::to_string(20 * 1024 * 1024)));
    ASSERT_TRUE(big.ok()) << big.error();
    auto capped = korvane::download_body(*big->body);
    ASSERT_TRUE(capped.ok());
    EXPECT_GT(capped->size(), 8U * 1024 * 1024);
    EXPECT_LE(capped->size(), 8U * 1024 * 1024 + 16384);

    // The server announces more than it sends, then closes: the bytes that
    // came are the segment.
    auto cut = korvane::http_get(client, server.url("/file/tone.mp3?bytes=50000&claim=90000"));
    ASSERT_TRUE(cut.ok()) << cut.error();
    auto truncated = korvane::download_body(*cut->body);
    ASSERT_TRUE(truncated.ok());
    EXPECT_EQ(truncated->size(), 50000U);

    // /status/200 answers with an empty body, which downloads as zero bytes.
    auto empty = korvane::http_get(client, server.url("/status/200"));
    ASSERT_TRUE(empty.ok());
    auto nothing = korvane::download_body(*empty->body);
    ASSERT_TRUE(nothing.ok());
    EXPECT_TRUE(nothing->empty());
}
