#pragma once

#include "core/data/station.h"

#include <QByteArray>

#include <vector>

namespace korvane {

// The catalog text compiled into the program (resource :/catalog/korvane_cn.js).
QByteArray builtin_catalog_text();

// The built-in catalog parsed: 664 stations, or none when the text cannot be
// read.
std::vector<Raw> load_builtin_catalog();

}  // namespace korvane
