/*
 * Masks the secrets in a URL. The fragment is cut off at the first '#' before the query is looked
 * for, so a '?' inside the fragment never starts a query. The part before the query keeps its
 * scheme, host and path, and only the user info is masked.
 */
#include "base/mask_url.h"

namespace korvane {

std::string mask_url(std::string_view url)
{
    std::string out;
    out.reserve(url.size());

    std::string_view fragment;
    if (const auto hash = url.find('#'); hash != std::string_view::npos) {
        fragment = url.substr(hash);
        url = url.substr(0, hash);
    }
    std::string_view query;
    bool has_query = false;
    if (const auto q = url.find('?'); q != std::string_view::npos) {
        query = url.substr(q + 1);
        url = url.substr(0, q);
        has_query = true;
    }

    // user:password@ in the authority.
    std::size_t authority = 0;
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos)
        authority = scheme + 3;
    const auto path_start = url.find('/', authority);
    const auto auth_end = path_start == std::string_view::npos ? url.size() : path_start;
    const auto at = url.substr(authority, auth_end - authority).rfind('@');
    if (at != std::string_view::npos) {
        const auto userinfo = url.substr(authority, at);
        out += url.substr(0, authority);
        // A user name without password is often a token of its own.
        if (const auto colon = userinfo.find(':'); colon != std::string_view::npos) {
            out += userinfo.substr(0, colon);
            out += ":***";
        } else if (!userinfo.empty()) {
            out += "***";
        }
        // This keeps the '@' and the host after the masked user info.
        out += url.substr(authority + at);
    } else {
        out += url;
    }

    if (has_query) {
        out += '?';
        std::size_t start = 0;
        bool first = true;
        // With <= an empty query, or an empty part between two '&', still yields one empty
        // parameter: "a=1&&b" gives "a=***&&b". The loop ends once start passes the end.
        while (start <= query.size()) {
            auto amp = query.find('&', start);
            if (amp == std::string_view::npos)
                amp = query.size();
            const auto param = query.substr(start, amp - start);
            if (!first)
                out += '&';
            first = false;
            if (const auto eq = param.find('='); eq != std::string_view::npos) {
                out += param.substr(0, eq);
                out += "=***";
            } else {
                out += param;
            }
            start = amp + 1;
        }
    }
    // A fragment can carry a token too (#access_token=...).
    if (fragment.size() > 1)
        out += "#***";
    else
        out += fragment;
    return out;
}

}  // namespace korvane
