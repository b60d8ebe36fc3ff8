/*
 * Chooses CURLOPT_SSL_OPTIONS bits by the name of libcurl's TLS library.
 */
#include "engine/net/tls_options.h"

#include <curl/curl.h>

namespace korvane {

long tls_options_for(std::string_view tls_library)
{
    if (tls_library.starts_with("Schannel"))
        return CURLSSLOPT_REVOKE_BEST_EFFORT;
    return 0;
}

long tls_options()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    // Without version info or a TLS name, the empty name yields no bits.
    return tls_options_for(info != nullptr && info->ssl_version != nullptr ? info->ssl_version : "");
}

}  // namespace korvane
