/*
 * Lets GoogleTest show the records as text such as (DE, "Sport", cat) when a comparison fails. It
 * finds PrintTo by argument-dependent lookup, so the overloads must stay in the namespaces of
 * their records.
 */
#pragma once

#include "core/lists/groups/GroupDecorRules.h"
#include "core/lists/groups/GroupText.h"
#include "core/lists/groups/TvGroupLabels.h"

#include <ostream>

// Readable failure output for the decoder's records.
namespace ondrel {
namespace GroupDecor {
inline void PrintTo(const Split& s, std::ostream* os) {
    *os << "(" << s.code.value_or("-") << ", \"" << s.text << "\", " << (s.category ? "cat" : "place") << ")";
}
namespace rules {
// GroupText::u8 turns the UTF-16 fields into bytes that a narrow stream can take.
inline void PrintTo(const Split16& s, std::ostream* os) {
    *os << "(" << (s.code ? GroupText::u8(*s.code) : "-") << ", \"" << GroupText::u8(s.text) << "\", "
        << (s.category ? "cat" : "place") << ")";
}
} // namespace rules
} // namespace GroupDecor
namespace TvGroupLabels {
inline void PrintTo(const Lbl& l, std::ostream* os) {
    *os << "(" << l.code.value_or("-") << ", \"" << l.text << "\", " << (l.category ? "cat" : "place")
        << (l.hideCode ? ", hidden" : "") << ")";
}
} // namespace TvGroupLabels
} // namespace ondrel
