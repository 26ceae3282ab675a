#pragma once

#include "core/lists/groups/TvGroupLabels.h"

#include <cstddef>
#include <string>

namespace ondrel::VodView {

// The title of a category row in two colours: the code part first, then the rest.
struct CategoryTitle {
    std::string code; // drawn in the accent colour; empty when no code is shown
    std::string rest; // drawn in the row's colour
};

// While the country rail is shown and on, only the label's own hide flag decides whether its
// code is shown; otherwise the tab's hidden badges hide it too. The code's length is counted in
// UTF-16 units, so it is cut there even for a code outside the basic plane.
CategoryTitle categoryTitle(TvGroupLabels::Lbl label, bool railOn, bool badgesHidden);

// The text split after its first `units` UTF-16 units (0 or less: all of it is the rest).
CategoryTitle splitUtf16(const std::string& text, long units);

} // namespace ondrel::VodView
