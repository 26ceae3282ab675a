#pragma once

#include "core/program/TextTable.h"

#include <string_view>

namespace ondrel {

// The program's text catalog "Localizable.xcstrings": a JSON document of which only
// strings → <key> → localizations → <language> → stringUnit → value is read.
struct TextCatalog {
    static constexpr const char* kFileName = "Localizable.xcstrings";

    // Anything that is not such a document gives an empty table. A key without a
    // "localizations" object is left out; a language without a string value is skipped.
    static TextTable parse(std::string_view document);
};

} // namespace ondrel
