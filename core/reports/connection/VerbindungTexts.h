#pragma once

#include "core/reports/text/LangTable.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace ondrel {

namespace VerbindungTexts {

// The texts of row "A-10", kept apart from the page's numbered list.
struct A10 {
    std::string title;
    std::string line;
    std::string capOn;
    std::string capOff;
    std::string body;
    std::string komfort;
    friend bool operator==(const A10&, const A10&) = default;
};

// Additions to rows "A-4" and "A-7", to the clear confirmation, and the comfort-mode notes.
struct A39 {
    std::string a4Off;
    std::string a7Off;
    std::string a8;
    std::string kBars;
    std::string kNum;
    std::string kHints;
    std::string kHist;
    friend bool operator==(const A39&, const A39&) = default;
};

// A text pair: the A-5 notes (each with one "%s"), or a phrase and its store wording.
struct TextPair {
    std::string first;
    std::string second;
    friend bool operator==(const TextPair&, const TextPair&) = default;
};

} // namespace VerbindungTexts

// The connection page's texts in one language. Row lookups take the row id ("A-6"); an id the
// page does not have, and the detail texts of the action row "A-8", give the empty text.
struct VerbindungL {
    static constexpr size_t SIZE = 53;
    using Texts = std::array<std::string, SIZE>;

    // 0-2 section titles; 3 + 2k title and 4 + 2k summary of the k-th row of ROW_ORDER;
    // 21 + 3j, 22 + 3j, 23 + 3j caption on, caption off and description of the j-th row of
    // DETAIL_ORDER; 45-52 the single texts below.
    Texts s;
    // The note of row "A-5" while it has no effect, with "%s" for the history row's title.
    std::string a5Idle;
    std::map<std::string, std::string, std::less<>> komfortNotes;
    std::string a8Note;
    std::map<std::string, std::string, std::less<>> komfortBases;
    std::optional<VerbindungTexts::A10> a10;

    const std::string& section(size_t index) const;
    const std::string& title(std::string_view id) const;
    const std::string& line(std::string_view id) const;
    const std::string& body(std::string_view id) const;
    const std::string& capOn(std::string_view id) const;
    const std::string& capOff(std::string_view id) const;

    const std::string& internet() const { return s[45]; }
    const std::string& provider() const { return s[46]; }
    const std::string& hintList() const { return s[47]; }
    const std::string& hintDetail() const { return s[48]; }
    const std::string& confirmTitle() const { return s[49]; }
    const std::string& confirmText() const { return s[50]; }
    const std::string& pageTitle() const { return s[51]; }
    const std::string& cleared() const { return s[52]; }

    // a5Idle naming the history row; empty when there is no such note.
    std::string a5Inactive() const;

    std::optional<std::string> komfortNote(std::string_view id) const;
    std::string komfortLine(std::string_view id) const;
    std::string komfortBody(std::string_view id) const;

    friend bool operator==(const VerbindungL&, const VerbindungL&) = default;
};

// The connection page's texts in the 16 languages, in two wordings: the reseller wording names
// the viewer's provider, the store wording the program shows names the channel list. Every
// table is built once on first use; any thread may read them.
namespace VerbindungTexts {

// The page texts as written, before the additions below are put in.
const LangTable<VerbindungL::Texts>& RAW();
// The A-5 dependency note and its note for when the row has no effect.
const LangTable<TextPair>& A5_DEP();
const LangTable<A39>& A39_TEXTS();
const LangTable<A10>& A10_TEXTS();
// The phrase of the A-4 description that the store wording replaces, and its replacement.
const LangTable<TextPair>& A4_STORE_PHRASE();

const LangTable<VerbindungL>& BY_LANG();
const LangTable<VerbindungL>& BY_LANG_STORE();

// A code that is absent or not one of the 16 gives the English record.
const VerbindungL& of(std::optional<std::string_view> code, bool resellerLinks);
std::set<std::string> codes();

// The same texts with `from` replaced by `to` in the A-4 description and its comfort base.
VerbindungL withA4Phrase(const VerbindungL& texts, const TextPair& phrase);

} // namespace VerbindungTexts

} // namespace ondrel
