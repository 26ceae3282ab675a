#pragma once

#include <string>

namespace ondrel::VodView {

// The poster grid's columns for the width it has: as many as fit at 150 or more with 18
// between them, each widened up to 210.
struct GridColumns {
    int count = 1;
    double width = 150;
};
GridColumns gridColumns(double available);

// The detail page's poster width for the page size: min(max(0.42 H, 220), 0.28 W); the width
// limit applies last, so a narrow page gets a poster below 220.
double posterWidth(double pageWidth, double pageHeight);

// The step through the grid of the previous (-1) or next (+1) button: the page stays left to
// right in Arabic and Persian, so there the left button leads on.
int neighbourOffset(int step, const std::string& lang);

} // namespace ondrel::VodView
