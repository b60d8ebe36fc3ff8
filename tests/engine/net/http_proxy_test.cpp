// Requests through the HTTP proxy a listener names in http_proxy and
// https_proxy: plain http is sent to the proxy as it is, an https address
// through a tunnel the proxy opens on CONNECT. The proxy's own reply to
// CONNECT is no part of the response, wherever it comes in a chain of
// redirects.
#include "engine/audio_worker.h"
#include "engine/net/http_client.h"
#include "engine/shared_audio_state.h"

#include "engine/engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <span>

using korvane::HttpClient;
using korvane::HttpClientSettings;
using korvane::testing::TestServer;

namespace {

// A URL as the value of a query field.
std::string query_value(std::string_view text)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::vector<std::uint8_t> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ThroughAProxy : public ::testing::Test {
protected:
    // An address of `hops` (http) or `secure` (https) that redirects (301)
    // to `target`.
    std::string redirect_to(const std::string& target) const
    {
        return hops_.url("/redirect-to?location=" + query_value(target));
    }
    std::string secure_redirect_to(const std::string& target) const
    {
        return secure_.url("/redirect-to?location=" + query_value(target));
    }

    // The CONNECTs the proxy was asked for.
    std::size_t tunnels() const
    {
        const auto asked = proxy_.requests();
        return static_cast<std::size_t>(
            std::count_if(asked.begin(), asked.end(), [](const std::string& r) { return r.starts_with("CONNECT "); }));
    }

    static HttpClientSettings trusting_the_test_server()
    {
        HttpClientSettings settings;
        settings.tls_authorities = TestServer::tls_authority().string();
        return settings;
    }

    TempDir nothing_;
    // Plain http: redirects, and the tone files.
    TestServer hops_{audio_test::tones_dir()};
    // https: the tones, and a playlist whose segments lie beside it.
    TestServer secure_{audio_test::tones_dir(), R"({"files": {
                           "/radio/list.m3u8": {"text": "#EXTM3U\n#EXTINF:8,\ns0.ts\n#EXT-X-ENDLIST\n"},
                           "/radio/s0.ts": {"file": "tone.ts"}}})",
                       TestServer::Serving::Https};
    TestServer proxy_{nothing_.path(), "", TestServer::Serving::Proxy};
    ScopedEnv http_proxy_{"http_proxy", proxy_.url("")};
    ScopedEnv https_proxy_{"https_proxy", proxy_.url("")};
    ScopedEnv https_proxy_upper_{"HTTPS_PROXY", std::nullopt};
    ScopedEnv no_proxy_{"no_proxy", std::nullopt};
    ScopedEnv no_proxy_upper_{"NO_PROXY", std::nullopt};
    HttpClient client_{trusting_the_test_server()};
};

// Whatever the hops before it, the response is the final one's: its address,
// its header fields, its body.
TEST_F(ThroughAProxy, ResponseAfterRedirectsToAnHttpsHostIsTheFinalOne)
{
    const std::string final_url = secure_.url("/file/tone.mp3");
    const struct {
        const char* what;
        std::string url;
        std::size_t tunnels;
    } cases[] = {
        {"the https address itself", final_url, 1},
        {"one http redirect", redirect_to(final_url), 1},
        {"two http redirects", redirect_to(redirect_to(final_url)), 1},
        // The second https hop goes through the same tunnel.
        {"http, then https, then https", redirect_to(secure_redirect_to(final_url)), 1},
    };
    const auto tone = file_bytes(audio_test::tones_dir() + "/tone.mp3");
    ASSERT_GT(tone.size(), 4096u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t tunnels_before = tunnels();
        HttpClient client(trusting_the_test_server());  // no connection kept from the case before
        auto response = korvane::http_get(client, c.url);
        ASSERT_TRUE(response.ok()) << response.error();
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->url, final_url);
        EXPECT_EQ(response->header("content-type"), std::optional<std::string>("audio/mpeg"));
        EXPECT_FALSE(response->header("proxy-agent"));
        std::vector<std::uint8_t> head(4096);
        std::size_t got = 0;
        while (got < head.size()) {
            auto n = response->body->read(std::span(head).subspan(got));
            ASSERT_TRUE(n.ok()) << n.error();
            ASSERT_GT(*n, 0u) << "the body ended after " << got << " bytes";
            got += *n;
        }
        EXPECT_TRUE(std::equal(head.begin(), head.end(), tone.begin()));
        EXPECT_EQ(tunnels() - tunnels_before, c.tunnels);
    }
}

TEST_F(ThroughAProxy, StatusAtTheEndOfTheChainIsTheFailure)
{
    const struct {
        std::string url;
        const char* failure;
    } cases[] = {
        {secure_.url("/status/404"), "HTTP 404"},
        {redirect_to(redirect_to(secure_.url("/status/404"))), "HTTP 404"},
        {redirect_to(secure_redirect_to(secure_.url("/status/404"))), "HTTP 404"},
        {redirect_to(secure_.url("/status/503")), "HTTP 503"},
    };
    for (const auto& c : cases) {
        HttpClient client(trusting_the_test_server());  // no tunnel kept from the case before
        auto response = korvane::http_get(client, c.url);
        ASSERT_FALSE(response.ok()) << c.url << ": status " << response->status;
        EXPECT_EQ(response.error(), c.failure) << c.url;
    }
}

// A tunnel the proxy cannot open (nothing listens there) is a network error
// that names the proxy's answer, not a status of the station's.
TEST_F(ThroughAProxy, TunnelTheProxyCannotOpenIsANetworkError)
{
    int port = 0;
    {
        TestServer gone(nothing_.path(), "", TestServer::Serving::Https);
        port = gone.port();
    }
    auto response = korvane::http_get(client_, "https://127.0.0.1:" + std::to_string(port) + "/a.m3u8");
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().starts_with("网络错误：")) << response.error();
    EXPECT_NE(response.error().find("502"), std::string::npos) << response.error();
    EXPECT_EQ(tunnels(), 1u);
}

// Plain http goes to the proxy as absolute addresses, with no tunnel.
TEST_F(ThroughAProxy, PlainHttpIsSentToTheProxyWithoutATunnel)
{
    auto response = korvane::http_get(client_, hops_.url("/redirect/1/file/tone.mp3"));
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->url, hops_.url("/file/tone.mp3"));
    EXPECT_EQ(response->header("content-type"), std::optional<std::string>("audio/mpeg"));
    EXPECT_EQ(proxy_.requests(), (std::vector<std::string>{hops_.url("/redirect/1/file/tone.mp3"),
                                                           hops_.url("/redirect/0/file/tone.mp3"),
                                                           hops_.url("/file/tone.mp3")}));
}

// A playlist found after two redirects, the second on the https host: its
// segments are asked for beside it, and a missing stream in its place ends
// with its status.
TEST_F(ThroughAProxy, PlaylistBehindRedirectsPlaysItsSegmentsFromWhereItWasFound)
{
    const auto run = audio_test::play_bounded(
        client_, redirect_to(secure_redirect_to(secure_.url("/radio/list.m3u8"))), audio_test::is_on_air);
    EXPECT_GT(run.ring_floats, 0u) << run.result.failure().value_or("");
    EXPECT_EQ(secure_.count("/radio/s0.ts"), 1u);
    EXPECT_EQ(secure_.requests().size(), 3u);  // the redirect, the playlist, its segment

    const auto missing = audio_test::play_bounded(
        client_, redirect_to(secure_redirect_to(secure_.url("/status/404"))), audio_test::never);
    EXPECT_EQ(missing.result.failure(), std::optional<std::string>("HTTP 404"));
}

}  // namespace
