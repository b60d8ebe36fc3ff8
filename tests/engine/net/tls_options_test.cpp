// The certificate checks chosen for the TLS library libcurl was built with:
// best-effort revocation checks for Windows' own TLS, whose default refuses
// a certificate whose revocation cannot be checked; nothing changed for any
// other library.
#include "engine/net/tls_options.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

TEST(TlsOptions, RevocationIsCheckedBestEffortOnlyWithWindowsOwnTls)
{
    const struct {
        const char* library;  // as curl_version_info names it
        long options;
    } cases[] = {
        {"Schannel", CURLSSLOPT_REVOKE_BEST_EFFORT},
        {"OpenSSL/3.0.19", 0},
        {"GnuTLS/3.7.9", 0},
        {"", 0},  // a libcurl without TLS
    };
    for (const auto& c : cases)
        EXPECT_EQ(korvane::tls_options_for(c.library), c.options) << c.library;

    // Best effort, never none: a certificate known to be revoked is still
    // refused.
    EXPECT_EQ(korvane::tls_options_for("Schannel") & CURLSSLOPT_NO_REVOKE, 0);
}

// The Linux build's libcurl uses OpenSSL, whose checks stay as they were.
TEST(TlsOptions, LinuxBuildKeepsOpenSslsOwnChecks)
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->ssl_version, nullptr);
    const std::string library = info->ssl_version;
    EXPECT_TRUE(library.starts_with("OpenSSL/")) << library;
    EXPECT_EQ(korvane::tls_options(), 0);
}
