// Where libcurl is linked with the program, it is open before the first
// request.
#include "engine/net/curl_library.h"

namespace korvane {

void open_network_library() {}

}  // namespace korvane
