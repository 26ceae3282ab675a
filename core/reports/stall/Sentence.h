#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ondrel {

// The cause sentences of a stall or refusal. Their order matters: comparisons and ordinal()
// follow it.
enum class Sentence {
    C1, // no internet connection
    C2, // the viewer's account (no text)
    C3, // the channel is not broadcasting
    C4, // the channel list cannot be reached, the internet works
    C5, // the line is slower than usual
    C6, // the channel needs more than the line delivers
    C7, // the line is choppy
    C8, // the source delivers poorly on an adequate line (no text)
    C9, // nothing can be said; never shown
};

inline constexpr std::array<Sentence, 9> allSentences{Sentence::C1, Sentence::C2, Sentence::C3,
                                                      Sentence::C4, Sentence::C5, Sentence::C6,
                                                      Sentence::C7, Sentence::C8, Sentence::C9};

constexpr int ordinal(Sentence s) {
    return static_cast<int>(s);
}

// "C1" ... "C9".
std::string_view name(Sentence s);
std::optional<Sentence> sentenceFromName(std::string_view name);

} // namespace ondrel
