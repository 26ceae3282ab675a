#pragma once

#include "tools/demo/DemoCatalog.h"

#include <vector>

namespace ondrel::demo {

// The catalog's channels that the player takes for copies of one another, as they share the
// variant key (region and normalised name, adult channels apart): sets of two or more, each
// in stream order, the sets in the order of their first channel. Copies differ in name, group
// and stream address; a fault on one of them shows the player's switch to another.
std::vector<std::vector<const DemoChannel*>> copySets(const DemoCatalog& catalog);

} // namespace ondrel::demo
