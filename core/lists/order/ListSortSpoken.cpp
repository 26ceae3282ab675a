/*
 * Turns region codes into spoken locales and gathers the regions that a playlist's live groups,
 * films and series offer. The locale lookups all go through one static table, and VoiceLang falls
 * back from a finished tag to that table and then to the application language. ListRegions::build
 * stores an identity per key and a region list per section, then merges the lists into the chips.
 * The later queries only read that result, with find as their common lookup.
 */
#include "core/lists/order/ListSortSpoken.h"

#include "core/lists/index/LI.h"
#include "core/text/Regex.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <unicode/locid.h>

namespace ondrel {

// The order within a row matters: the first locale is the one primary() returns, the others are
// the alternatives. The codes must be unique and in upper case, because locales() upper-cases its
// argument and the map holds one row per code. The order of the rows is the order regions()
// returns.
const std::vector<SpokenLocales::Row>& SpokenLocales::TABLE() {
    static const std::vector<Row> table = {
        {"ARB", {"ar-SA", "ar-EG", "ar-AE"}},
        {"KRD", {"ckb-IQ", "ku-TR"}},
        {"PRS", {"fa-IR"}},
        {"BLK", {"sr-RS", "hr-HR", "bs-BA", "sq-AL", "mk-MK", "bg-BG"}},
        {"XYU", {"sr-RS", "hr-HR", "bs-BA"}},
        {"LTN", {"es-MX", "es-AR", "es-ES", "pt-BR"}},
        {"ENG", {"en-GB", "en-US"}},
        {"HIN", {"hi-IN"}},
        {"URD", {"ur-PK"}},
        {"TML", {"ta-IN"}},
        {"TLG", {"te-IN"}},
        {"PNJ", {"pa-IN"}},
        {"BNG", {"bn-IN"}},
        {"MLM", {"ml-IN"}},
        {"HBR", {"he-IL"}},
        {"DE", {"de-DE"}},
        {"AT", {"de-AT"}},
        {"CH", {"de-CH", "fr-CH", "it-CH"}},
        {"LU", {"fr-LU", "de-LU"}},
        {"TR", {"tr-TR"}},
        {"GB", {"en-GB"}},
        {"US", {"en-US"}},
        {"CA", {"en-CA", "fr-CA"}},
        {"AU", {"en-AU"}},
        {"IE", {"en-IE"}},
        {"IN", {"en-IN", "hi-IN"}},
        {"PK", {"ur-PK"}},
        {"FR", {"fr-FR"}},
        {"BE", {"nl-BE", "fr-BE"}},
        {"ES", {"es-ES"}},
        {"ARG", {"es-AR"}},
        {"MX", {"es-MX"}},
        {"CO", {"es-CO"}},
        {"CL", {"es-CL"}},
        {"PE", {"es-PE"}},
        {"VE", {"es-VE"}},
        {"BR", {"pt-BR"}},
        {"IT", {"it-IT"}},
        {"PT", {"pt-PT"}},
        {"NL", {"nl-NL"}},
        {"PL", {"pl-PL"}},
        {"RU", {"ru-RU"}},
        {"UA", {"uk-UA"}},
        {"BY", {"be-BY", "ru-RU"}},
        {"RO", {"ro-RO"}},
        {"MD", {"ro-RO"}},
        {"HU", {"hu-HU"}},
        {"BG", {"bg-BG"}},
        {"AL", {"sq-AL"}},
        {"XK", {"sq-AL", "sr-RS"}},
        {"RS", {"sr-RS"}},
        {"HR", {"hr-HR"}},
        {"BA", {"bs-BA", "sr-RS", "hr-HR"}},
        {"ME", {"sr-ME"}},
        {"MK", {"mk-MK"}},
        {"SI", {"sl-SI"}},
        {"SK", {"sk-SK"}},
        {"CZ", {"cs-CZ"}},
        {"GR", {"el-GR"}},
        {"CY", {"el-CY", "tr-TR"}},
        {"AZ", {"az-AZ"}},
        {"GE", {"ka-GE"}},
        {"AM", {"hy-AM"}},
        {"IR", {"fa-IR"}},
        {"SE", {"sv-SE"}},
        {"DK", {"da-DK"}},
        {"NO", {"nb-NO"}},
        {"FI", {"fi-FI"}},
        {"IS", {"is-IS"}},
        {"EE", {"et-EE"}},
        {"LV", {"lv-LV"}},
        {"LT", {"lt-LT"}},
        {"IL", {"he-IL", "ar-IL"}},
        {"SA", {"ar-SA"}},
        {"AE", {"ar-AE"}},
        {"EG", {"ar-EG"}},
        {"MA", {"ar-MA", "fr-MA"}},
        {"DZ", {"ar-DZ", "fr-DZ"}},
        {"TN", {"ar-TN", "fr-TN"}},
        {"LY", {"ar-LY"}},
        {"IQ", {"ar-IQ", "ckb-IQ"}},
        {"SY", {"ar-SY"}},
        {"LB", {"ar-LB"}},
        {"JO", {"ar-JO"}},
        {"KW", {"ar-KW"}},
        {"QA", {"ar-QA"}},
        {"BH", {"ar-BH"}},
        {"OM", {"ar-OM"}},
        {"YE", {"ar-YE"}},
        {"SD", {"ar-SA"}},
    };
    return table;
}

// Copied from TABLE() on the first call, so a lookup need not walk the rows.
const std::unordered_map<std::string, std::vector<std::string>>& SpokenLocales::MAP() {
    static const std::unordered_map<std::string, std::vector<std::string>> map(TABLE().begin(),
                                                                               TABLE().end());
    return map;
}

std::vector<std::string> SpokenLocales::regions() {
    std::vector<std::string> out;
    out.reserve(TABLE().size());
    for (const Row& r : TABLE())
        out.push_back(r.first);
    return out;
}

std::vector<std::string> SpokenLocales::locales(const std::optional<std::string>& code) {
    if (!code) return {};
    // The code is not trimmed here; tagOrNull does that before it asks.
    const auto it = MAP().find(text::upper(*code));
    return it == MAP().end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> SpokenLocales::primary(const std::optional<std::string>& code) {
    const std::vector<std::string> all = locales(code);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<std::string> SpokenLocales::alternatives(const std::optional<std::string>& code) {
    std::vector<std::string> all = locales(code);
    // With a single locale there is only the primary and nothing to offer beside it.
    if (all.size() <= 1) return {};
    all.erase(all.begin());
    return all;
}

bool VoiceLang::isLocale(std::string_view code) {
    // Case and separator count: "pt-BR" and "ckb-IQ" match, "pt_BR" and "PT-br" do not.
    static const text::Regex LOCALE("^[a-z]{2,3}-[A-Z]{2}$");
    return LOCALE.matchesWhole(code);
}

std::optional<std::string> VoiceLang::tagOrNull(const std::optional<std::string>& code) {
    if (!code) return std::nullopt;
    // The form is tested before trimming. A padded " pt-BR" therefore fails here, becomes "PT-BR"
    // for the table, finds no row and gives nothing.
    if (isLocale(*code)) return *code;
    return SpokenLocales::primary(text::upper(text::trimSpaces(*code)));
}

std::string VoiceLang::tag(const std::optional<std::string>& code, std::string_view appLang) {
    if (const auto t = tagOrNull(code)) return *t;
    // The view is copied into a string because ICU needs a terminated text. ICU names join their
    // parts with underscores, which the next step turns into hyphens.
    std::string id = icu::Locale(std::string(appLang).c_str()).getName();
    std::replace(id.begin(), id.end(), '_', '-');
    return id;
}

// Handles the sections in the order live, films, series, which also decides the order of the
// chips. Categories are entered under both id and name, so a later lookup may use either; live
// groups have only their title.
ListRegions ListRegions::build(const std::vector<std::optional<std::string>>& live,
                               const std::vector<Category>& films,
                               const std::optional<std::set<std::string>>& filmsVisible,
                               const std::vector<Category>& series,
                               const std::optional<std::set<std::string>>& seriesVisible,
                               const IdentityOf& identityOf, const AdultTest& isAdult) {
    ListRegions r;
    std::array<std::set<std::string>, 3> seen;
    const auto adult = [&](const std::string& t) { return isAdult ? isAdult(t) : LI::adultGrp(t); };
    const auto add = [&](int s, const std::vector<std::string>& keys, const std::string& title) {
        // A blank title, or one without an identity or primary claim, is left out entirely, so
        // later lookups treat it as having no region.
        if (text::trimSpaces(title).empty()) return;
        const std::optional<GroupIdentity> id =
            identityOf ? identityOf(s, title) : LI::identityIndexed(s, title);
        if (!id) return;
        const std::optional<Claim> primary = id->primary();
        if (!primary) return;
        auto& map = r.byKey[static_cast<size_t>(s)];
        for (const std::string& k : keys)
            map.insert_or_assign(k, *id);
        // This comes after the map is filled: an adult group can still be looked up, but its
        // region enters neither the section's list nor the chips. The keys are tested as well, so
        // a category's id can mark it too.
        if (adult(title) || std::any_of(keys.begin(), keys.end(), adult)) return;
        // Each section has its own set, so a code is listed once per section, at its first
        // appearance, but may occur in several sections.
        if (seen[static_cast<size_t>(s)].insert(primary->code).second)
            r.ordered[static_cast<size_t>(s)].push_back(primary->code);
    };

    std::set<std::string> liveSeen;
    for (const auto& t : live) {
        // Absent titles and repeats are skipped, so a title shared by many channels is identified
        // only once.
        if (!t || !liveSeen.insert(*t).second) continue;
        add(0, {*t}, *t);
    }
    for (const auto& [id, name] : films) {
        if (!filmsVisible || filmsVisible->count(id)) add(1, {id, name}, name);
    }
    for (const auto& [id, name] : series) {
        if (!seriesVisible || seriesVisible->count(id)) add(2, {id, name}, name);
    }
    // Joins the three lists without repeats: live DE, AT and films AT, TR give the chips DE, AT,
    // TR.
    std::set<std::string> chipSeen;
    for (const auto& list : r.ordered) {
        for (const std::string& c : list) {
            if (chipSeen.insert(c).second) r.chips.push_back(c);
        }
    }
    return r;
}

const GroupIdentity* ListRegions::find(int section, const std::optional<std::string>& title) const {
    // A section outside 0-2 is a caller's mistake; it finds nothing rather than reading out of range.
    if (!title || section < 0 || section > 2) return nullptr;
    const auto& map = byKey[static_cast<size_t>(section)];
    const auto it = map.find(*title);
    return it == map.end() ? nullptr : &it->second;
}

std::optional<std::string> ListRegions::of(int section, const std::optional<std::string>& title) const {
    const GroupIdentity* id = find(section, title);
    if (!id) return std::nullopt;
    const auto p = id->primary();
    if (!p) return std::nullopt;
    return p->code;
}

std::vector<std::string> ListRegions::regions(int section) const {
    if (section < 0 || section > 2) return {};
    return ordered[static_cast<size_t>(section)];
}

// The order of the checks decides the result. The group's own region is examined first, then the
// scope's, then an identical pair, and only after that the single languages of the pair.
int ListRegions::scopeRank(int section, const std::optional<std::string>& title, int scopeSection,
                           const std::optional<std::string>& scopeTitle) const {
    const GroupIdentity* id = find(section, title);
    const std::optional<Claim> p = id ? id->primary() : std::nullopt;
    // A group without a region passes in every scope, even when the scope has no region either.
    if (!p) return 0;
    const GroupIdentity* scope = find(scopeSection, scopeTitle);
    const std::optional<Claim> sp = scope ? scope->primary() : std::nullopt;
    // The group has a region but the scope offers none to compare it with.
    if (!sp) return -1;
    const std::string& c2 = sp->code;
    // Without a language pair only the primary codes can agree, so the result is 0 or -1.
    if (!id->pair) return p->code == c2 ? 0 : -1;
    // The one way for a group with a pair to rank 0; against a scope with a single region it gets
    // at least 1 or no match.
    if (scope->pair == id->pair) return 0;
    if (!id->equalPair) {
        if (id->audioCode() == c2) return 1;
        if (id->subtitleCode() == c2) return 2;
        return -1;
    }
    // The rank is the position plus one: with the equal codes DE, TR a DE scope gives 1 and a TR
    // scope 2.
    const std::vector<std::string> eq = id->equalCodes();
    const auto it = std::find(eq.begin(), eq.end(), c2);
    return it == eq.end() ? -1 : static_cast<int>(it - eq.begin()) + 1;
}

std::vector<std::string> ListRegions::spoken(const std::optional<std::string>& code) {
    return SpokenLocales::locales(code);
}

} // namespace ondrel
