#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/search/SearchGroups.h"

#include <functional>
#include <string>
#include <vector>

namespace ondrel {

// What the search screen shows and does, decided without the screen. Pure.
namespace SearchScreenRules {

enum class Section { live, films, series, archive };
enum class Block { hint, langNote, live, films, series, archive, nothingFound };

// The model's scope words: all, live, films, series, archive, group.
struct State {
    std::string query;
    bool hint = false;
    bool searched = false;
    int hiddenByLang = 0;
    std::string scope = "all";
    SearchGroups shown{};
};

// A section is shown in the scopes all and group, and in its own.
bool shows(const std::string& scope, Section section);
// False as soon as one shown section has an entry.
bool isEmpty(const std::string& scope, const SearchGroups& shown);
// The blocks of the results region, in their order.
std::vector<Block> blocks(const State& state);
// "T (n)" and the filter tag.
std::string header(const std::string& title, size_t count, const std::string& filterTag);

// The calls a found channel or programme makes, in their order.
struct Target {
    std::function<void()> clearGroup;
    std::function<void(const Channel&)> play;
    std::function<void()> openLive;
    std::function<void()> fullscreen;
    std::function<void(const Channel&, const EpgEvent&)> playCatchUp;
};
void playChannel(const Target& target, const Channel& channel);
void playProgramme(const Target& target, const ArchiveHit& hit);

} // namespace SearchScreenRules

} // namespace ondrel
