/*
 * Builds the connection page's finished texts per language and answers row lookups on them. A
 * record starts as the numbered list from RAW(); build() then works the dependency note, the
 * additions and the comfort-mode notes into it. BY_LANG() keeps those results as the reseller
 * wording, and BY_LANG_STORE() derives the store wording from them by exchanging one phrase in the
 * description of row "A-4". The lookups turn a row id into an index through VerbindungModel's row
 * orders, while row "A-10" is read from its own optional record. Both tables are filled on first
 * use and are not changed here afterwards, so of() can hand out references.
 */
#include "core/reports/connection/VerbindungTexts.h"

#include "core/reports/text/PlaceholderText.h"
#include "core/reports/connection/VerbindungModel.h"

#include <algorithm>

namespace ondrel {

namespace {

// Marks where a note takes the title of the history row, so the note follows a renamed title
// without being edited itself.
constexpr std::string_view PLACEHOLDER = "%s";
constexpr std::string_view HISTORY_ROW = "A-7";
// Same slot that confirmText() reads, so the sentence build() appends there shows up in the clear
// confirmation.
constexpr size_t CONFIRM_TEXT = 50;

// The lookups return references, so a miss needs an empty string that outlives the call; a local
// or temporary one would dangle.
const std::string& none() {
    static const std::string empty;
    return empty;
}

// Zero-based place of the id in the given order, or nullopt when the id is not in it. The index
// formulas below turn this place into a slot of the text list.
std::optional<size_t> position(const std::vector<std::string>& order, std::string_view id) {
    const auto it = std::find(order.begin(), order.end(), id);
    if (it == order.end()) return std::nullopt;
    return static_cast<size_t>(it - order.begin());
}

// Each row takes two slots after the three section titles, title first and summary next. The first
// row (k = 0) gives 3 and the ninth (k = 8) gives 19 with its summary at 20. A tenth row in
// ROW_ORDER would give 21, which is already the first caption, so a longer order needs a new
// layout.
std::optional<size_t> titleIndex(std::string_view id) {
    const auto k = position(VerbindungModel::ROW_ORDER(), id);
    return k ? std::optional<size_t>(3 + 2 * *k) : std::nullopt;
}

// 0 caption on, 1 caption off, 2 description.
std::optional<size_t> detailIndex(std::string_view id, size_t which) {
    // Each row takes three slots from 21 on. For j = 5 the slots are 36, 37 and 38; the last slot
    // of the eighth row (j = 7) is 21 + 21 + 2 = 44, just before the single texts at 45. A ninth
    // row in DETAIL_ORDER would run into those.
    const auto j = position(VerbindungModel::DETAIL_ORDER(), id);
    return j ? std::optional<size_t>(21 + 3 * *j + which) : std::nullopt;
}

// An absent index becomes the empty text. A present one is used without a bounds check, so it has
// to come from the index functions above with row orders that fit the 53 slots.
const std::string& at(const VerbindungL::Texts& s, std::optional<size_t> index) {
    return index ? s[*index] : none();
}

// The member pointer selects which text of the separate record is wanted, so the five lookups
// share one check for a language that has no such record; that case gives the empty text.
const std::string& a10Field(const VerbindungL& l, std::string VerbindungTexts::A10::*field) {
    return l.a10 ? (*l.a10).*field : none();
}

// Adds the separating space itself, so additions are stored without a leading one. The space is
// added for an empty addition too.
void append(std::string& text, std::string_view addition) {
    text += ' ';
    text += addition;
}

} // namespace

// Slots from 3 on belong to the rows, so a larger index gives the empty text instead of a row
// title.
const std::string& VerbindungL::section(size_t index) const {
    return index < 3 ? s[index] : none();
}

// Row "A-10" has no slot in the numbered list and has to be branched off before the index lookup;
// the other row lookups do the same.
const std::string& VerbindungL::title(std::string_view id) const {
    if (id == VerbindungModel::A10) return a10Field(*this, &VerbindungTexts::A10::title);
    return at(s, titleIndex(id));
}

// The summary directly follows the title, so the row at k = 2 has its title at 7 and its summary
// at 8. An unknown id has to stay nullopt here, because adding 1 to a missing index has no
// meaning.
const std::string& VerbindungL::line(std::string_view id) const {
    if (id == VerbindungModel::A10) return a10Field(*this, &VerbindungTexts::A10::line);
    const auto index = titleIndex(id);
    return at(s, index ? std::optional<size_t>(*index + 1) : std::nullopt);
}

// Gives the description with the additions build() has appended to it, not the text as written in
// RAW().
const std::string& VerbindungL::body(std::string_view id) const {
    if (id == VerbindungModel::A10) return a10Field(*this, &VerbindungTexts::A10::body);
    return at(s, detailIndex(id, 2));
}

const std::string& VerbindungL::capOn(std::string_view id) const {
    if (id == VerbindungModel::A10) return a10Field(*this, &VerbindungTexts::A10::capOn);
    return at(s, detailIndex(id, 0));
}

const std::string& VerbindungL::capOff(std::string_view id) const {
    if (id == VerbindungModel::A10) return a10Field(*this, &VerbindungTexts::A10::capOff);
    return at(s, detailIndex(id, 1));
}

// The title is put in at call time and comes from the same record, so the note names the history
// row exactly as the page does. A language without the additions has no note and gives an empty
// string.
std::string VerbindungL::a5Inactive() const {
    if (a5Idle.empty()) return {};
    return placeholder::replaceAll(a5Idle, PLACEHOLDER, title(HISTORY_ROW));
}

// Nullopt means that the row has no comfort-mode note, which the two functions below take as the
// sign to use the normal text.
std::optional<std::string> VerbindungL::komfortNote(std::string_view id) const {
    const auto it = komfortNotes.find(id);
    if (it == komfortNotes.end()) return std::nullopt;
    return it->second;
}

// The note replaces the summary here, whereas komfortBody() puts it after the description.
std::string VerbindungL::komfortLine(std::string_view id) const {
    return komfortNote(id).value_or(line(id));
}

// Normally the note follows the full description. Where komfortBases has an entry, the note
// follows that shorter text instead: for "A-4" the normal description is base plus a4Off, and the
// comfort one is base plus kHints, so a4Off does not appear in it. For "A-7" there is no base, so
// a7Off stays and kHist comes after it.
std::string VerbindungL::komfortBody(std::string_view id) const {
    const auto note = komfortNote(id);
    if (!note) return body(id);
    const auto base = komfortBases.find(id);
    std::string text = base != komfortBases.end() ? base->second : body(id);
    append(text, *note);
    return text;
}

namespace {

// One language's entry of BY_LANG, from the tables.
VerbindungL build(std::string_view code) {
    // Works on its own copy of the written texts, so RAW() keeps them without the additions.
    VerbindungL l;
    if (const VerbindungL::Texts* raw = VerbindungTexts::RAW().find(code)) l.s = *raw;
    const VerbindungTexts::TextPair* dep = VerbindungTexts::A5_DEP().find(code);
    const VerbindungTexts::A39* added = VerbindungTexts::A39_TEXTS().find(code);
    // The additions go in together or not at all. A language lacking either table entry keeps its
    // plain texts and has no comfort notes, no idle note and no "A-10" record, even if A10_TEXTS()
    // has an entry for it.
    if (!dep || !added) return l;

    // The three ids must be in DETAIL_ORDER, since the optionals are dereferenced without a check.
    const size_t a4Body = *detailIndex("A-4", 2);
    const size_t a5Body = *detailIndex("A-5", 2);
    const size_t a7Body = *detailIndex(HISTORY_ROW, 2);

    // The history row's title is read from the record being built, so the note quotes it in the
    // same language.
    append(l.s[a5Body], placeholder::replaceAll(dep->first, PLACEHOLDER, l.title(HISTORY_ROW)));
    // Has to be a copy taken before the next line: the append changes the slot in place, and the
    // comfort description needs the text without a4Off.
    const std::string a4Base = l.s[a4Body];
    append(l.s[a4Body], added->a4Off);
    append(l.s[a7Body], added->a7Off);
    // The same sentence is also kept alone in a8Note, so it can be shown without the rest of the
    // confirmation.
    append(l.s[CONFIRM_TEXT], added->a8);

    // This assignment replaces the whole map, so the "A-10" note has to be added after it. Row
    // "A-5" gets no entry and therefore shows its normal texts in comfort mode as well.
    l.komfortNotes = {{"A-1", added->kBars},
                      {"A-2", added->kBars},
                      {"A-3", added->kNum},
                      {"A-4", added->kHints},
                      {"A-7", added->kHist}};
    // This entry is optional: without it the language keeps all other additions, and the lookups
    // for "A-10" give the empty text. The comfort text goes into komfortNotes because
    // komfortNote() looks there and not in the record.
    if (const VerbindungTexts::A10* a10 = VerbindungTexts::A10_TEXTS().find(code)) {
        l.komfortNotes.emplace(std::string(VerbindungModel::A10), a10->komfort);
        l.a10 = *a10;
    }
    // Only "A-4" needs a base, as its comfort description leaves out the sentence added above.
    l.komfortBases = {{"A-4", a4Base}};
    l.a5Idle = dep->second;
    l.a8Note = added->a8;
    return l;
}

} // namespace

namespace VerbindungTexts {

// Changes a copy, so the record passed in keeps its wording. The description and the comfort base
// hold the same opening text separately; changing just one would let the normal and the comfort
// view name different things. A record without a base has only its description changed.
VerbindungL withA4Phrase(const VerbindungL& texts, const TextPair& phrase) {
    VerbindungL l = texts;
    // By now the slot holds the written description and the appended a4Off, so the phrase is
    // looked for in both parts.
    std::string& body = l.s[*detailIndex("A-4", 2)];
    body = placeholder::replaceAll(body, phrase.first, phrase.second);
    if (const auto base = l.komfortBases.find("A-4"); base != l.komfortBases.end())
        base->second = placeholder::replaceAll(base->second, phrase.first, phrase.second);
    return l;
}

const LangTable<VerbindungL>& BY_LANG() {
    // Initialising a function-local static runs once even when several threads arrive together.
    // The tables that build() reads must not call back into BY_LANG() while it is being filled.
    static const LangTable<VerbindungL> table = [] {
        std::map<std::string, VerbindungL, std::less<>> records;
        // RAW() decides which languages exist; an entry found only in one of the addition tables
        // does not create a record.
        for (const std::string& code : RAW().codes())
            records.emplace(code, build(code));
        return LangTable<VerbindungL>("en", std::move(records));
    }();
    return table;
}

const LangTable<VerbindungL>& BY_LANG_STORE() {
    static const LangTable<VerbindungL> table = [] {
        std::map<std::string, VerbindungL, std::less<>> records;
        for (const std::string& code : BY_LANG().codes()) {
            // The code comes from the same table, so find() has a record for it. The reference
            // stays good because that table lives until the program ends.
            const VerbindungL& reseller = *BY_LANG().find(code);
            const TextPair* phrase = A4_STORE_PHRASE().find(code);
            // A language without a phrase entry takes over its reseller record unchanged, so both
            // tables cover the same codes.
            records.emplace(code, phrase ? withA4Phrase(reseller, *phrase) : reseller);
        }
        return LangTable<VerbindungL>("en", std::move(records));
    }();
    return table;
}

// The first request for the store wording fills both tables, since one is made from the other. The
// returned reference points into a static table and can be kept.
const VerbindungL& of(std::optional<std::string_view> code, bool resellerLinks) {
    return resellerLinks ? BY_LANG().of(code) : BY_LANG_STORE().of(code);
}

// One table is enough to ask, because BY_LANG_STORE() is built from exactly these codes.
std::set<std::string> codes() {
    return BY_LANG().codes();
}

} // namespace VerbindungTexts

} // namespace ondrel
