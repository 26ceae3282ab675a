#pragma once

#include "core/program/TextTable.h"

namespace ondrel {

// Six texts built into the program, so that the Playback menu, the copy buttons and the
// notice while films and series load never depend on the catalog.
struct MacTexts {
    // Key → language → text, one text for each of the 16 languages.
    static const TextTable& table();
};

} // namespace ondrel
