#pragma once

namespace korvane {

// Gives the window's text inputs an accessibility interface that, beyond
// what the toolkit's own offers, takes a selection: an assistive tool can
// set both the value (as if typed) and the selected range. Call once before
// the window is built; a second call does nothing.
void install_text_input_accessibility();

}  // namespace korvane
