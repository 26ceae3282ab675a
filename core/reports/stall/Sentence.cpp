/*
 * Maps each cause sentence to its short code and back through one table, with ordinal() as the
 * index.
 */
#include "core/reports/stall/Sentence.h"

namespace ondrel {

namespace {

// Must stay in enum order, or both directions go wrong.
constexpr std::array<std::string_view, 9> NAMES{"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};

} // namespace

std::string_view name(Sentence s) {
    return NAMES[static_cast<size_t>(ordinal(s))];
}

std::optional<Sentence> sentenceFromName(std::string_view name) {
    for (const Sentence s : allSentences)
        if (NAMES[static_cast<size_t>(ordinal(s))] == name) return s;
    return std::nullopt;
}

} // namespace ondrel
