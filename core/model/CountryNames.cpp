#include "core/model/CountryNames.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ondrel::CountryNames {

std::string name(const std::string& code, const std::string& lang) {
    if (code.size() != 2) return code;
    icu::UnicodeString shown;
    icu::Locale("", code.c_str()).getDisplayCountry(icu::Locale(lang.c_str()), shown);
    std::string text;
    shown.toUTF8String(text);
    // ICU answers the code itself for a region it does not know.
    return text.empty() ? code : text;
}

} // namespace ondrel::CountryNames
