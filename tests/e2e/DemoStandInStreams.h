#pragma once

#include "tests/support/TempDir.h"
#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoMedia.h"

#include <filesystem>
#include <string>

namespace ondrel::test {

// Small stand-ins for the live loops ffmpeg makes, one per language, in a media folder: the demo
// serves them as it serves the real ones, a few bytes at a time.
inline void writeStandInLoops(const std::filesystem::path& folder) {
    for (int language = 0; language < demo::DemoCatalog::languageCount(); ++language) {
        const std::filesystem::path live = folder / ("live-" + demo::DemoCatalog::languageCode(language));
        std::filesystem::create_directories(live);
        for (int i = 0; i < demo::DemoMedia::kSegments; ++i)
            writeFile(live / (std::to_string(i) + ".ts"), "segment " + std::to_string(i) + ";");
    }
}

} // namespace ondrel::test
