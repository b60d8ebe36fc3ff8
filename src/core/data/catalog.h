#pragma once

#include "core/data/station.h"

#include <string_view>
#include <vector>

namespace korvane {

// The built-in catalog text: a comment line, then
// "window.KORVANE_CN = " + a JSON array of station records + ";". The text
// from its first "[" to its last "]" is read as that array. Each record is an
// object (the ten Raw keys; other keys skipped, a repeated key an error) or an
// array of up to ten values in Raw's field order. Any error anywhere gives the
// empty list: there is no partial catalog.
std::vector<Raw> parse_catalog(std::string_view text);

}  // namespace korvane
