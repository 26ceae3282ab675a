#pragma once

#include "core/health/link/LinkColors.h"
#include "core/reports/quality/QualityLevel.h"

#include <string>

namespace ondrel {

// The level to show and its colour ("#RRGGBB"); the default is what is shown before any sample.
struct QualityResult {
    QualityLevel level = QualityLevel::neutral;
    std::string hex{LinkColors::GRAY};

    int bars() const { return ondrel::bars(level); }

    friend bool operator==(const QualityResult&, const QualityResult&) = default;
};

} // namespace ondrel
