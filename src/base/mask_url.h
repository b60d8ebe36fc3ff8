#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The URL as it may appear in the log: every query parameter's value, the
// password of the user info (the whole user info when it has no password, a
// token used as user name) and the fragment become "***", so session keys,
// tokens and signatures carried by stream URLs never reach the file in the
// clear.
std::string mask_url(std::string_view url);

}  // namespace korvane
