/*
 * Turns the search state into an ordered list of blocks and makes the calls that start a found
 * entry. One scope test, shows, decides both which sections are listed and whether the result
 * counts as empty, so the two agree. The play functions hold no state and only call what the
 * Target carries, in a fixed order.
 */
#include "core/search/SearchScreenRules.h"

#include "core/lists/naming/SearchNorm.h"
#include "core/search/SearchRules.h"
#include "core/text/Trim.h"

namespace ondrel {

namespace {

const char* scopeOf(SearchScreenRules::Section section) {
    switch (section) {
    case SearchScreenRules::Section::live:
        return "live";
    case SearchScreenRules::Section::films:
        return "films";
    case SearchScreenRules::Section::series:
        return "series";
    case SearchScreenRules::Section::archive:
        return "archive";
    }
    return "";
}

} // namespace

bool SearchScreenRules::shows(const std::string& scope, Section section) {
    return scope == "all" || scope == "group" || scope == scopeOf(section);
}

bool SearchScreenRules::isEmpty(const std::string& scope, const SearchGroups& shown) {
    // Hits outside the scope do not count: with scope "films" and only live hits this is true.
    return !((shows(scope, Section::live) && !shown.live.empty()) ||
             (shows(scope, Section::films) && !shown.films.empty()) ||
             (shows(scope, Section::series) && !shown.series.empty()) ||
             (shows(scope, Section::archive) && !shown.archive.empty()));
}

std::vector<SearchScreenRules::Block> SearchScreenRules::blocks(const State& state) {
    std::vector<Block> out;
    // The typed text, not its normal form: an empty field shows the hint too.
    const std::string_view trimmed = text::trimBlanks(state.query);
    // The hint does not end the list; sections that still have entries follow it.
    if (state.hint || !SearchRules::searchable(std::string(trimmed))) out.push_back(Block::hint);
    if (state.hiddenByLang > 0) out.push_back(Block::langNote);
    const SearchGroups& s = state.shown;
    if (shows(state.scope, Section::live) && !s.live.empty()) out.push_back(Block::live);
    if (shows(state.scope, Section::films) && !s.films.empty()) out.push_back(Block::films);
    if (shows(state.scope, Section::series) && !s.series.empty()) out.push_back(Block::series);
    if (shows(state.scope, Section::archive) && !s.archive.empty()) out.push_back(Block::archive);
    // Without searched, an empty result adds no block.
    if (state.searched && isEmpty(state.scope, s)) out.push_back(Block::nothingFound);
    return out;
}

std::string SearchScreenRules::header(const std::string& title, size_t count, const std::string& filterTag) {
    // The tag brings its own separator: "Films", 12 and " · DE" give "Films (12) · DE".
    return title + " (" + std::to_string(count) + ")" + filterTag;
}

void SearchScreenRules::playChannel(const Target& target, const Channel& channel) {
    // Each function called here must be set, since an empty std::function throws.
    target.clearGroup();
    target.play(channel);
    target.openLive();
    target.fullscreen();
}

void SearchScreenRules::playProgramme(const Target& target, const ArchiveHit& hit) {
    target.clearGroup();
    // Live opens before the replay starts, whereas playChannel plays first.
    target.openLive();
    target.playCatchUp(hit.channel, hit.event);
}

} // namespace ondrel
