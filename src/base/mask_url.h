#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The URL as it may appear in the log: every query parameter's value and the
// password of the user info become "***", so session keys and signatures
// carried by stream URLs never reach the file in the clear.
std::string mask_url(std::string_view url);

}  // namespace korvane
