/*
 * Runs lighttpd on a loopback port for one test. It serves the given folder with a fixed
 * configuration: a 301 redirect from /r/….m3u8 to /hls/, media MIME types, and an access log of
 * bare request lines. The constructor picks a port, writes the configuration, starts lighttpd in
 * the foreground and connects until it answers, with up to five tries. available() lets a test
 * check for the program before building a WebServer, and requests() reads the access log.
 */
#include "engine/web_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvane::testing {
namespace {

constexpr const char* kProgram = "/usr/sbin/lighttpd";

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port that was free a moment ago.
int free_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel pick a free port, which getsockname() then reads back.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    // The socket is closed before lighttpd binds, so another process can take the port in between.
    // The constructor's retries cover this, and a failed bind or getsockname gives 0.
    return port;
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    // A successful connect means something is listening on the port.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool WebServer::available()
{
    return ::access(kProgram, X_OK) == 0;
}

WebServer::WebServer(const std::filesystem::path& root)
{
    // A port taken between the look and the server's bind: try another.
    for (int attempt = 0; attempt < 5 && !server_.running(); ++attempt) {
        // Each attempt takes a fresh port and rewrites the configuration with it.
        port_ = free_port();
        const auto config = files_.path() / "lighttpd.conf";
        // With the redirect rule, "/r/live/a.m3u8" is captured as "live/a.m3u8" and answered with
        // a 301 to "/hls/live/a.m3u8".
        std::ofstream(config) << "server.document-root = \"" << root.string() << "\"\n"
                              << "server.bind = \"127.0.0.1\"\n"
                              << "server.port = " << port_ << "\n"
                              << "server.errorlog = \"" << (files_.path() / "error.log").string() << "\"\n"
                              << "server.modules = (\"mod_redirect\", \"mod_accesslog\")\n"
                              << "accesslog.filename = \"" << (files_.path() / "access.log").string() << "\"\n"
                              << "accesslog.format = \"%r\"\n"
                              << "url.redirect = (\"^/r/(.*\\.m3u8)$\" => \"/hls/$1\")\n"
                              << "url.redirect-code = 301\n"
                              << "mimetype.assign = (\".m3u8\" => \"application/vnd.apple.mpegurl\",\n"
                              << "  \".ts\" => \"video/mp2t\", \".aac\" => \"audio/aac\", \".mp3\" => \"audio/mpeg\",\n"
                              << "  \".m4s\" => \"video/iso.segment\", \".mp4\" => \"video/mp4\")\n";
        ChildOptions options;
        options.log = files_.path() / "lighttpd.out";
        // "-D" keeps lighttpd in the foreground, so running() follows the server itself.
        ChildProcess server({kProgram, "-D", "-f", config.string()}, options);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        bool up = false;
        // The loop ends when the port accepts, when lighttpd exits, or after fifteen seconds,
        // checking every 20 ms.
        while (!up && server.running() && std::chrono::steady_clock::now() < deadline) {
            up = accepts(port_);  // when it ended instead, the port was taken
            if (!up)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Only a server that accepted becomes server_, and that also ends the retry loop.
        if (up)
            server_ = std::move(server);
    }
    // If none of the five attempts accepted, the constructor throws.
    if (!server_.running())
        throw std::runtime_error("lighttpd did not start");
}

WebServer::~WebServer()
{
    stop();
}

void WebServer::stop()
{
    server_.stop();
}

std::string WebServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> WebServer::requests() const
{
    // With accesslog.format "%r", each line is one request line, such as "GET /hls/a.m3u8
    // HTTP/1.1".
    std::ifstream in(files_.path() / "access.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace korvane::testing
