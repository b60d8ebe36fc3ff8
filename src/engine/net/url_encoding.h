#pragma once

#include <string>
#include <string_view>

namespace korvane {

// A URL as a browser sends it: after the authority (in the path, the query
// and the fragment), every byte that may not stand raw in a URL (controls,
// the space, '"', '<', '>', '\', '^', '`', '{', '|', '}', and every byte of
// a non-ASCII character) becomes "%" and two upper-case hex digits.
// Everything else stays as it is, a '%' too, so that what is already encoded
// is not encoded twice. The scheme and the authority are left alone.
std::string percent_encode_url(std::string_view url);

}  // namespace korvane
