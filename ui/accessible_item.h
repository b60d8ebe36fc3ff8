#pragma once

namespace korvane {

// Gives the window's accessible elements (other than its text inputs) the
// toolkit's own accessibility interface with one change: the element's
// place and size on the screen are where it is drawn, also when the window's
// content is drawn scaled (the toolkit's own gives the unscaled size there).
// Unscaled, the geometry is the toolkit's to the pixel. Call before the
// window is built; a second call does nothing.
void install_item_accessibility();

}  // namespace korvane
