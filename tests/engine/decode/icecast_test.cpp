// Continuous streams from real streaming-server software: icecast2 on
// 127.0.0.1, fed by the ffmpeg tool, joined by the player as a listener
// joins a station: at whatever byte the server's burst starts.
#include "engine/audio_worker.h"
#include "engine/shared_audio_state.h"

#include "engine/child_process.h"
#include "engine/engine_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// SetUp checks this path before anything else, so a machine without the server fails with its own
// message instead of as a start timeout.
constexpr const char* kIcecast = "/usr/bin/icecast2";
constexpr const char* kPassword = "korvane-test";

using korvane::testing::ChildOptions;
using korvane::testing::ChildProcess;

// A program run for the test, its output in `log`.
std::unique_ptr<ChildProcess> start_child(const std::vector<std::string>& args, const std::filesystem::path& log)
{
    // The child's output goes to `log`, the file that the failure messages in SetUp and feed point
    // to.
    ChildOptions options;
    options.log = log;
    return std::make_unique<ChildProcess>(args, options);
}

// A port on 127.0.0.1 that was free a moment ago.
int free_port()
{
    // Binding with sin_port left at zero by addr{} makes the kernel choose an unused loopback
    // port, and getsockname then reads the chosen number back into addr.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port comes back in network byte order, so ntohs converts it; the socket is already
    // closed, which leaves the number free for icecast2 to bind.
    return ntohs(addr.sin_port);
}

// Reports whether a TCP connect to the loopback port succeeds right now; SetUp polls it to learn
// that icecast2 has bound its listen socket, and each probe socket is closed at once.
bool accepts_connections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// icecast2 with its usual burst for new listeners (64 KiB), listening on
// 127.0.0.1 only.
std::string icecast_config(const std::filesystem::path& dir, int port)
{
    // The security block always turns chroot off; only a run as root adds the changeowner part
    // below.
    std::string security = "<chroot>0</chroot>";
    // The server will not run as root; it drops to nobody after binding.
    if (::geteuid() == 0)
        security += "<changeowner><user>nobody</user><group>nogroup</group></changeowner>";
    // A new listener gets up to 65535 bytes at once, starting wherever the server's buffer begins,
    // which is why the test joins each mount several times; the 20-client and 4-source limits
    // leave room for two mounts plus the probes and joins.
    return "<icecast>"
           "<limits><clients>20</clients><sources>4</sources><burst-on-connect>1</burst-on-connect>"
           "<burst-size>65535</burst-size><source-timeout>30</source-timeout></limits>"
           "<authentication><source-password>"
           + std::string(kPassword) + "</source-password><admin-user>admin</admin-user><admin-password>"
           + kPassword
           + "</admin-password></authentication>"
             "<hostname>127.0.0.1</hostname>"
             "<listen-socket><port>"
           + std::to_string(port)
           + "</port><bind-address>127.0.0.1</bind-address></listen-socket>"
             "<fileserve>0</fileserve>"
             "<paths><basedir>"
           + dir.string() + "</basedir><logdir>" + dir.string()
           + "</logdir><webroot>/usr/share/icecast2/web</webroot>"
             "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
             "<logging><accesslog>-</accesslog><errorlog>-</errorlog><loglevel>2</loglevel></logging>"
             "<security>"
           + security + "</security></icecast>";
}

// Each test gets a fresh icecast2 on its own port, in its own temporary directory. SetUp must
// finish before feed() runs, because feed uses port_ and expects the server to be listening; the
// children are held in unique_ptrs that live as long as the fixture.
class IcecastStreams : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion here ends SetUp, and gtest then skips the test body, so nothing later
        // runs without the server binary.
        ASSERT_TRUE(std::filesystem::exists(kIcecast)) << kIcecast << " is missing: run tools/install-deps.sh --test";
        port_ = free_port();
        const auto config = dir_.path() / "icecast.xml";
        // The temporary ofstream is destroyed at the end of this statement, so the config is
        // complete on disk before icecast2 is started with it.
        std::ofstream(config) << icecast_config(dir_.path(), port_);
        // Others get read and search rights on the directory, so the server can still reach its
        // config and log directory after a root run drops to nobody.
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::others_read
                                                      | std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        server_ = start_child({kIcecast, "-c", config.string()}, dir_.path() / "icecast.out");
        // Polls every 50 ms for up to 30 s until the port accepts a connection, the only sign of
        // readiness the fixture uses.
        ASSERT_TRUE(audio_test::wait_until([this] { return accepts_connections(port_); }, 30000ms, 50ms))
            << "icecast2 did not start; its output is in " << (dir_.path() / "icecast.out");
    }

    // Feeds `tone` to the mount in real time, without end, as an encoder
    // feeds a station, and waits until the mount is served.
    void feed(const std::string& tone, const std::string& mount, const std::string& type, const std::string& muxer)
    {
        // The source URL carries the source user, the shared password, the port and the mount, so
        // ffmpeg connects as the encoder for that mount.
        const std::string target = "icecast://source:" + std::string(kPassword) + "@127.0.0.1:"
                                   + std::to_string(port_) + mount;
        // -re paces reading at the file's own rate and -stream_loop -1 repeats the file forever,
        // so the mount stays live like a station; -c copy sends the encoded frames unchanged
        // through the given muxer with the given content type, and every ffmpeg child writes to
        // the same ffmpeg.out.
        sources_.push_back(start_child(
            {"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re",
                                     "-stream_loop", "-1", "-i", audio_test::tones_dir() + "/" + tone, "-c", "copy",
                                     "-content_type", type, "-f", muxer, target},
            dir_.path() / "ffmpeg.out"));
        // A separate client polls the mount's URL every 100 ms for up to 30 s until the server
        // answers 200 for it.
        korvane::HttpClient probe;
        ASSERT_TRUE(audio_test::wait_until(
            [&] {
                auto response = korvane::http_get(probe, url(mount));
                return response.ok() && response->status == 200;
            },
            30000ms, 100ms))
            << mount << " is not served; see " << dir_.path();
    }

    std::string url(const std::string& mount) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + mount;
    }

    // Holds the config, the server's basedir and logdir, and the children's output files.
    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
    std::vector<std::unique_ptr<ChildProcess>> sources_;
};

}  // namespace

// Two ffmpeg children feed both mounts at the same time; each mount is then joined four times in a
// row, each join with a fresh log folder so the start line is checked for that join alone.
TEST_F(IcecastStreams, ListenersJoiningMidStreamHearMp3AndAac)
{
    feed("tone.mp3", "/live.mp3", "audio/mpeg", "mp3");
    feed("tone.aac", "/live.aac", "audio/aac", "adts");
    korvane::HttpClient client;
    struct Case {
        const char* mount;
        const char* logged;
    };
    // `logged` is the exact start line the player must write for that stream, giving codec,
    // channel count and rate; the AAC tone runs at 32000 Hz.
    for (const Case& c : {Case{"/live.mp3", "开始出声 mp3 2ch 44100Hz"}, Case{"/live.aac", "开始出声 aac 2ch 32000Hz"}}) {
        // Each join starts wherever the server's burst happens to start.
        for (int join = 0; join < 4; ++join) {
            audio_test::LogFolder log;
            // The bounded run stops once is_on_air holds; on_air, the result and the log are then
            // checked separately, so a join that never sounded is reported apart from one that
            // ended in an error.
            const audio_test::BoundedRun r = audio_test::play_bounded(client, url(c.mount), audio_test::is_on_air);
            EXPECT_TRUE(r.on_air) << c.mount << " join " << join << ": " << r.result.failure().value_or("");
            EXPECT_TRUE(r.result.ok()) << c.mount << " join " << join << ": " << r.result.error();
            EXPECT_TRUE(log.has_line(c.logged)) << c.mount << " join " << join;
        }
    }
}
