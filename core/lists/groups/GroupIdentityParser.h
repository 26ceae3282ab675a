#pragma once

#include "core/lists/groups/GroupIdentity.h"
#include "core/lists/groups/TvGroupLabels.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Decodes the identity of a group title: tokens and code tests, the rule chain, and the
// evidence a live group's channels give.
namespace ondrel::GroupIdentityParser {

// One white-space separated token of a stripped title; offsets in UTF-16 units.
struct Tok {
    std::string text;
    size_t start = 0;
    size_t end = 0;
    bool operator==(const Tok&) const = default;
};

const std::unordered_set<std::string>& falseCodes();
const std::unordered_map<std::string, std::string>& platform();
const std::unordered_set<std::string>& sectionWords();

std::vector<Tok> tokens(std::string_view raw);
bool codeShaped(std::string_view t);
bool isSep(std::string_view t);
std::optional<std::string> knownCode(std::string_view t);
std::optional<Tok> midToken(const std::vector<Tok>& toks);
std::optional<Tok> ssToken(const std::vector<Tok>& toks);
bool tokenIn(std::string_view raw, std::string_view code);
std::string cutToken(std::string_view stripped, const Tok& tok);

// Section: 0 live, 1 films, 2 series.
std::pair<GroupIdentity, TvGroupLabels::Lbl> identity(std::string_view raw, const TvGroupLabels::Lbl& label,
                                                      int section, const SectionCtx& ctx,
                                                      const std::optional<GroupEv>& ev);
bool isMulti(std::string_view raw);

// Per group title of the live channels: channel count, shared name code, Argentine share.
std::unordered_map<std::string, GroupEv>
evidence(size_t n, const std::function<std::optional<std::string>(size_t)>& grpOf,
         const std::function<std::string(size_t)>& nameOf, const std::unordered_set<std::string>& arGroups);

// The Argentine-token test the list index uses to pick the groups that need the share.
bool hasArToken(std::string_view stripped);

} // namespace ondrel::GroupIdentityParser
