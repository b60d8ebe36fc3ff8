#pragma once

namespace korvane {

// Opens the network library now, if it is not open yet, so that the first
// request does not wait for it (it is opened on first use otherwise). Safe
// from any thread; a library that cannot be opened fails the requests later
// with the loader's text, as it would have anyway.
void open_network_library();

}  // namespace korvane
