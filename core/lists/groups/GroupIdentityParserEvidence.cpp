/*
 * Gathers evidence from many titles or channels that a single title cannot give. SectionCtx::learn
 * counts how often a code-shaped token at the front, after a section word or at the end is a known
 * code, and so learns where a section writes its codes. evidence() groups the live channels, works
 * out the code in each name's prefix in parallel, and reduces the counts to one dominant code and
 * an Argentine share per group.
 */
#include "core/base/ParallelSlices.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupDecorRules.h"
#include "core/lists/groups/GroupIdentityParser.h"
#include "core/lists/groups/GroupText.h"

#include <algorithm>
#include <set>

namespace ondrel {
namespace {

using namespace GroupText;
using namespace GroupIdentityParser;

// Many of these codes are also ordinary short words, such as "IN", "TO" or "ON". A position where
// nothing but these was found is not learned.
const std::unordered_set<std::string>& ambiguous() {
    static const std::unordered_set<std::string> set{"DE", "IT", "ES", "EL", "LA", "AT", "IN", "NO", "TO",
                                                     "ON", "OR", "AM", "IS", "AS", "BE", "BY", "DO", "HE",
                                                     "ID", "ME", "MY", "PA", "SO", "BT", "EN", "ENG"};
    return set;
}

// Searched as substrings of a channel name's key, so new entries must be spelled the way
// GroupDecor::key leaves text. The space in "a24 " keeps it from matching the start of a longer
// word.
const std::vector<std::string>& argChannels() {
    static const std::vector<std::string> list{"tyc sports",
                                               "telefe",
                                               "eltrece",
                                               "el trece",
                                               "deportv",
                                               "todo noticias",
                                               "c5n",
                                               "canal 26",
                                               "tv publica",
                                               "a24 ",
                                               "garage tv",
                                               "fox sports argentina",
                                               "tnt sports argentina",
                                               "espn argentina",
                                               "canal 9 argentina",
                                               "cronica tv",
                                               "ip noticias",
                                               "la nacion+"};
    return list;
}

// Tally for one place in the title: tokens that looked like a code, those that were one, and the
// distinct codes among them.
struct Position {
    int64_t tried = 0;
    int64_t known = 0;
    std::set<std::string> codes;

    void count(bool shaped, const std::string& token) {
        if (shaped) ++tried;
        if (auto c = knownCode(token)) {
            ++known;
            codes.insert(*c);
        }
    }

    // Needs two known tokens, a hit rate of 60 percent, two different codes and one code that is
    // not ambiguous. With 5 tried, 3 known pass (30 >= 30); with 6 tried, 3 fail (30 < 36).
    bool learned() const {
        if (known < 2 || known * 10 < tried * 6 || codes.size() < 2) return false;
        for (const auto& c : codes)
            if (!ambiguous().count(c)) return true;
        return false;
    }
};

// The two letters of a code spelled in order inside a word of the group's own title.
bool mnemonic(const std::string& code, const std::u16string& groupKey) {
    const U16 c = lower16(u16(code));
    if (c.size() != 2) return false;
    for (const auto& w : GroupDecor::rules::wordsOf(groupKey)) {
        // Words under three letters are skipped, so a group titled just "DE" does not rule out its
        // own code.
        if (w.text.size() < 3) continue;
        const size_t p = w.text.find(c[0]);
        // The earliest first letter leaves the most room for the second, so trying later ones
        // could not help. In "polska", "pl" is found at 0 and 2.
        if (p != U16::npos && w.text.find(c[1], p + 1) != U16::npos) return true;
    }
    return false;
}

} // namespace

SectionCtx SectionCtx::learn(const std::vector<std::string>& titles) {
    Position prefix, middle, suffix;
    for (const auto& title : titles) {
        const auto toks = tokens(title);
        // One token alone cannot show a position. With exactly two, t1 and tz are the same token,
        // which may then count for both middle and suffix.
        if (toks.size() < 2) continue;
        const Tok& t0 = toks[0];
        const Tok& t1 = toks[1];
        const Tok& tz = toks.back();
        const Tok& ty = toks[toks.size() - 2];
        // A token counts as known wherever its position is tried, and only there.
        if (codeShaped(t0.text) && !isSep(t1.text)) prefix.count(true, t0.text);
        if (sectionWords().count(upper(t0.text)) && codeShaped(t1.text)) middle.count(true, t1.text);
        if (codeShaped(tz.text) && !isSep(ty.text)) suffix.count(true, tz.text);
    }
    SectionCtx ctx;
    ctx.prefixSpace = prefix.learned();
    ctx.middle = middle.learned();
    ctx.suffixSpace = suffix.learned();
    return ctx;
}

namespace GroupIdentityParser {

std::unordered_map<std::string, GroupEv>
evidence(size_t n, const std::function<std::optional<std::string>(size_t)>& grpOf,
         const std::function<std::string(size_t)>& nameOf, const std::unordered_set<std::string>& arGroups) {
    struct Acc {
        int64_t total = 0;
        int64_t arg = 0;
        // Channels without a known code are missing here but count in total, so they lower the
        // share of the leading code.
        std::unordered_map<std::string, int64_t> by;
    };
    // The inputs are read in order on this thread; what each channel says is worked out on
    // several threads; the counts are then taken in channel order as before, so ties resolve alike.
    std::vector<std::optional<std::string>> grps(n);
    std::vector<std::string> names(n);
    for (size_t i = 0; i < n; ++i) {
        grps[i] = grpOf(i);
        if (grps[i]) names[i] = nameOf(i);
    }
    std::vector<std::optional<std::string>> codes(n);
    // Holds char, not bool: vector<bool> packs its elements into shared words, and threads writing
    // neighbouring channels would race.
    std::vector<char> argHit(n, 0);
    // Writes just the entries of its own index range and reads the inputs, so slices need no lock
    // as long as they do not overlap.
    auto run = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (!grps[i]) continue;
            const std::string& name = names[i];
            // Only the code is needed: the rest stays in UTF-16.
            if (auto p = TvGroupLabels::parsePrefix(U16View(u16(name)))) codes[i] = knownCode(u8(p->first));
            // The channel words are searched only for the groups the caller named. Other groups
            // end with an argShare of 0.
            if (arGroups.count(*grps[i])) {
                const std::string k = GroupDecor::key(name);
                for (const auto& word : argChannels())
                    if (k.find(word) != std::string::npos) {
                        argHit[i] = 1;
                        break;
                    }
            }
        }
    };
    constexpr size_t kChannelsPerThread = 5000;
    forEachSlice(n, kChannelsPerThread, run);
    std::unordered_map<std::string, Acc> groups;
    for (size_t i = 0; i < n; ++i) {
        if (!grps[i]) continue;
        Acc& acc = groups[*grps[i]];
        ++acc.total;
        if (codes[i]) ++acc.by[*codes[i]];
        if (argHit[i]) ++acc.arg;
    }
    std::unordered_map<std::string, GroupEv> out;
    for (const auto& [g, acc] : groups) {
        const U16 k = GroupDecor::key(U16View(u16(g)));
        std::optional<std::string> best;
        int64_t bestCount = 0;
        for (const auto& [code, count] : acc.by) {
            // A code whose letters also occur in order in the group's title may merely abbreviate
            // it, as "DO" would in "documentary", so it is no evidence of a country.
            if (mnemonic(code, k)) continue;
            // A channel adds at most one code, so tied codes hold at most half of the group each
            // and fail the 80 percent test below. The map's order therefore cannot change
            // contentCode.
            if (count > bestCount) {
                best = code;
                bestCount = count;
            }
        }
        GroupEv ev;
        ev.total = acc.total;
        // Takes five channels and 80 percent agreement: 4 of 5 pass (40 >= 40), 7 of 9 do not (70
        // < 72).
        if (best && acc.total >= 5 && bestCount * 10 >= acc.total * 8) ev.contentCode = best;
        ev.argShare = acc.total > 0 ? static_cast<double>(acc.arg) / static_cast<double>(acc.total) : 0.0;
        out.emplace(g, ev);
    }
    return out;
}

} // namespace GroupIdentityParser
} // namespace ondrel
