#pragma once

#include "core/lists/groups/GroupIdentity.h"

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ondrel {

// The locale tags of the languages spoken in a region or country.
struct SpokenLocales {
    using Row = std::pair<std::string, std::vector<std::string>>;
    static const std::vector<Row>& TABLE();
    static const std::unordered_map<std::string, std::vector<std::string>>& MAP();

    static std::vector<std::string> regions();
    // Looked up upper-cased; empty for an absent code or one not in the table.
    static std::vector<std::string> locales(const std::optional<std::string>& code);
    static std::optional<std::string> primary(const std::optional<std::string>& code);
    static std::vector<std::string> alternatives(const std::optional<std::string>& code);
};

// A region or language code as a language tag "language-REGION".
struct VoiceLang {
    // A code already of the form "pt-BR" stands; otherwise its first spoken locale, else the
    // application language ("de_AT" -> "de-AT").
    static std::string tag(const std::optional<std::string>& code, std::string_view appLang);
    static std::optional<std::string> tagOrNull(const std::optional<std::string>& code);
    static bool isLocale(std::string_view code);
};

// Region codes of a playlist's live groups and visible film and series categories, for search.
struct ListRegions {
    // Sections: 0 live, 1 film, 2 series.
    std::array<std::unordered_map<std::string, GroupIdentity>, 3> byKey;
    std::array<std::vector<std::string>, 3> ordered;
    std::vector<std::string> chips;

    // The identity the current list index holds for a title of a section, if any.
    using IdentityOf = std::function<std::optional<GroupIdentity>(int section, const std::string& title)>;
    using AdultTest = std::function<bool(const std::string& title)>;
    using Category = std::pair<std::string, std::string>; // id, name

    static ListRegions empty() { return {}; }
    // An absent visible set shows every category; an empty one hides them all. Without an identity
    // source or adult test the list index facade's indexed identities and group test are used.
    static ListRegions build(const std::vector<std::optional<std::string>>& live,
                             const std::vector<Category>& films,
                             const std::optional<std::set<std::string>>& filmsVisible,
                             const std::vector<Category>& series,
                             const std::optional<std::set<std::string>>& seriesVisible,
                             const IdentityOf& identityOf = {}, const AdultTest& isAdult = {});

    std::optional<std::string> of(int section, const std::optional<std::string>& title) const;
    std::vector<std::string> regions(int section) const;
    std::vector<std::string> chipCodes() const { return chips; }
    bool isEmpty() const { return chips.empty(); }
    // 0: the group matches the scope's region or has none; 1: the scope's region is its audio
    // language, 2: its subtitle language, n: the n-th of equal languages; -1: no match.
    int scopeRank(int section, const std::optional<std::string>& title, int scopeSection,
                  const std::optional<std::string>& scopeTitle) const;
    static std::vector<std::string> spoken(const std::optional<std::string>& code);

private:
    const GroupIdentity* find(int section, const std::optional<std::string>& title) const;
};

} // namespace ondrel
