// Group title decoding: decoration stripping, lookup keys, country codes and the split of a
// title into code and text, over any bytes.
#include "FuzzCheck.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/GroupDecor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view title(reinterpret_cast<const char*>(data), size);

    (void)GroupDecor::split(title);
    (void)GroupDecor::splitIgnoringPrefix(title);
    const std::string stripped = GroupDecor::strip(title);
    (void)GroupDecor::key(title);
    (void)GroupDecor::canonCode(title);
    (void)GroupDecor::flagCode(title);
    (void)GroupDecor::findCountryWord(title, true);
    (void)GroupDecor::findCountryWord(title, false);
    (void)GroupDecor::regionBadge(title);
    (void)GroupDecor::hintOf(title);
    (void)GroupDecor::codeOfGroup(title);
    (void)GroupDecor::groupPrefix(title);
    (void)GroupDecor::countryOfPrefix(title);
    (void)GroupDecor::startsMulti(title);
    const size_t half = title.size() / 2;
    (void)GroupDecor::isCountryPrefix(title.substr(0, half), title.substr(half));

    // The UTF-16 forms, from the input's bytes taken in pairs.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    (void)GroupDecor::strip(units);
    (void)GroupDecor::key(units);
    (void)GroupDecor::canonCode(units);
    (void)ChannelNaming::collapseWS16(units);

    (void)ChannelNaming::cleanGroup(title);
    return 0;
}
