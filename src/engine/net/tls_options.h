#pragma once

#include <string_view>

namespace korvane {

// The certificate checks of every HTTPS request, as bits of libcurl's
// CURLOPT_SSL_OPTIONS, for the TLS library that libcurl uses, named as
// curl_version_info names it ("Schannel", "OpenSSL/3.0.19").
//
// Windows' own TLS (Schannel, that of the Windows build) checks revocation
// along the chain and by default refuses a certificate whose revocation it
// cannot check: an authority that publishes no revocation data, a
// revocation server it cannot reach, HTTPS inspection by security software.
// There the check is best effort: a certificate known to be revoked is still
// refused, one whose state cannot be learnt is taken. Every other library
// keeps its own checks (no bits).
long tls_options_for(std::string_view tls_library);

// tls_options_for the TLS library of the libcurl this program runs with.
long tls_options();

}  // namespace korvane
