/*
 * Decodes the live, film and series group titles into shared GroupInfo objects and indexes them
 * for lookup by section, id and name. build() learns one context per section, lists a job per
 * group, takes over matching results from the previous table, decodes the rest in parallel and
 * then fills the maps in job order. The lookups only read what build() stored, and
 * liveDisplayCode() decodes on the spot when a title is not in the table.
 */
#include "core/lists/groups/GroupTable.h"

#include "core/base/ParallelSlices.h"
#include "core/lists/groups/AdultGate.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupIdentityParser.h"

#include <algorithm>
#include <unordered_set>

namespace ondrel {
namespace {

// True when some groups carry a code but too few do: fewer than 15 percent rounded up, and at
// least 2. For 20 groups the threshold is 399 / 100 = 3, so one or two coded groups hide the
// badges; with none the answer is false.
bool hiddenFor(const std::vector<GroupTable::Ptr>& groups) {
    const int64_t n = static_cast<int64_t>(groups.size());
    int64_t k = 0;
    for (const auto& g : groups)
        if (g->lbl.code) ++k;
    const int64_t threshold = 15 * n + 99 < 200 ? 2 : (15 * n + 99) / 100;
    return k > 0 && k < threshold;
}

std::vector<std::string> namesOf(const std::vector<GroupTable::Pair>& pairs) {
    std::vector<std::string> out;
    out.reserve(pairs.size());
    for (const auto& p : pairs)
        out.push_back(p.second);
    return out;
}

// Below this many groups per helper, threads cost more than they save.
constexpr size_t kGroupsPerThread = 1000;

// Holds borrowed pointers, so the titles, pairs and contexts must stay in place until makeAll() is
// done.
struct Job {
    int section;
    const std::string* id;
    const std::string* raw;
    int order;
    const SectionCtx* ctx;
    std::optional<GroupEv> ev;
};

// Every group is decoded on its own, so the decoding is spread over threads and the results
// kept in job order. A job already answered in `out` is left as it is.
void makeAll(const std::vector<Job>& jobs, std::vector<GroupTable::Ptr>& out) {
    std::vector<size_t> open;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!out[i]) open.push_back(i);
    // Each index in open is distinct, so slices write to different slots of out and need no lock.
    auto run = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const Job& j = jobs[open[k]];
            out[open[k]] = GroupInfo::make(j.section, *j.id, *j.raw, j.order, *j.ctx, j.ev);
        }
    };
    forEachSlice(open.size(), kGroupsPerThread, run);
}

// The group `previous` decoded from exactly the job's inputs, or null.
GroupTable::Ptr reusable(const GroupTable& previous, const Job& j) {
    const GroupTable::Ptr g = previous.group(j.section, *j.id);
    // group() also answers to names, so the id is compared again. Order and evidence are stored in
    // the group, so a change in either calls for a new one.
    if (!g || g->id != *j.id || g->raw != *j.raw || g->order != j.order || g->evidence != j.ev)
        return nullptr;
    return g;
}

} // namespace

std::shared_ptr<const GroupInfo> GroupInfo::make(int section, const std::string& id, const std::string& raw,
                                                 int order, const SectionCtx& ctx,
                                                 const std::optional<GroupEv>& ev) {
    auto g = std::make_shared<GroupInfo>();
    g->section = section;
    g->id = id;
    g->raw = raw;
    g->order = order;
    g->clean = ChannelNaming::clean(raw);
    g->cleanGroup = ChannelNaming::cleanGroup(raw);
    const auto first = TvGroupLabels::of(g->cleanGroup, false);
    // The label found without context goes in as a starting point; identity() returns the final
    // label along with the identity.
    auto [identity, lbl] = GroupIdentityParser::identity(g->cleanGroup, first, section, ctx, ev);
    g->identity = std::move(identity);
    g->lbl = std::move(lbl);
    g->prefix = GroupDecor::groupPrefix(raw);
    g->chip = g->identity.primary() ? g->lbl.code.value_or("") : "";
    g->adult = AdultGate::isAdultGroup(raw);
    g->evidence = ev;
    return g;
}

std::shared_ptr<const GroupTable> GroupTable::build(const std::vector<std::optional<std::string>>& live,
                                                    const std::vector<Pair>& films,
                                                    const std::vector<Pair>& series,
                                                    const std::unordered_map<std::string, GroupEv>& evidence,
                                                    const GroupTable* previous) {
    auto t = std::make_shared<GroupTable>();
    // Read before any decoding: should the version move on during the build, this table keeps the
    // older number and a later build under the newer one reuses nothing from it.
    t->hintsVersion_ = GroupDecor::hintsVersion();

    std::vector<std::string> liveTitles;
    std::unordered_set<std::string> seen;
    // Absent titles and repeats are dropped before numbering, so A, none, B, A becomes A with
    // order 0 and B with order 1.
    for (const auto& title : live)
        if (title && seen.insert(*title).second) liveTitles.push_back(*title);

    // The three sections learn their contexts independently, so side by side.
    SectionCtx liveCtx, filmCtx, seriesCtx;
    runSlices(3, [&](size_t k) {
        if (k == 0) liveCtx = SectionCtx::learn(liveTitles);
        if (k == 1) filmCtx = SectionCtx::learn(namesOf(films));
        if (k == 2) seriesCtx = SectionCtx::learn(namesOf(series));
    });

    std::vector<Job> jobs;
    jobs.reserve(liveTitles.size() + films.size() + series.size());
    for (size_t i = 0; i < liveTitles.size(); ++i) {
        const std::string& title = liveTitles[i];
        std::optional<GroupEv> ev;
        if (auto it = evidence.find(title); it != evidence.end()) ev = it->second;
        jobs.push_back({Section::live, &title, &title, static_cast<int>(i), &liveCtx, std::move(ev)});
    }
    auto addJobs = [&](int section, const std::vector<Pair>& pairs, const SectionCtx& ctx) {
        for (size_t i = 0; i < pairs.size(); ++i)
            jobs.push_back(
                {section, &pairs[i].first, &pairs[i].second, static_cast<int>(i), &ctx, std::nullopt});
    };
    addJobs(Section::film, films, filmCtx);
    addJobs(Section::serie, series, seriesCtx);
    // The order must follow the section numbers, because contexts_ is indexed by section when the
    // next build compares.
    t->contexts_ = {liveCtx, filmCtx, seriesCtx};
    std::vector<Ptr> made(jobs.size());
    if (previous && previous->hintsVersion_ == t->hintsVersion_)
        for (size_t i = 0; i < jobs.size(); ++i) {
            const auto section = static_cast<size_t>(jobs[i].section);
            // A group does not record the context it was decoded with, so one differing context
            // rules out reuse for its whole section.
            if (previous->contexts_[section] == t->contexts_[section]) made[i] = reusable(*previous, jobs[i]);
        }
    makeAll(jobs, made);

    // Runs through made in the order the jobs were added; both filling passes must keep to live,
    // film, series.
    size_t next = 0;
    for (size_t i = 0; i < liveTitles.size(); ++i) {
        const std::string& title = liveTitles[i];
        const Ptr& g = made[next++];
        t->bySection_[Section::live][title] = g;
        t->ordered_[Section::live].push_back(g);
        t->byRawMap_.emplace(title, g);
    }
    auto addCategories = [&](int section, const std::vector<Pair>& pairs) {
        auto& map = t->bySection_[static_cast<size_t>(section)];
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto& [id, name] = pairs[i];
            const Ptr& g = made[next++];
            // An id takes its key even from an earlier name, while a name only fills a free key.
            // If ids 1 and 2 are both called Action, looking up Action gives group 1, yet both
            // stay in ordered_.
            map[id] = g;
            map.emplace(name, g);
            t->ordered_[static_cast<size_t>(section)].push_back(g);
            // The first entry stays, so a name shared between sections resolves to live before
            // film and film before series.
            t->byRawMap_.emplace(name, g);
        }
    };
    addCategories(Section::film, films);
    addCategories(Section::serie, series);
    // Worked out once here, so concurrent readers never race on it.
    for (size_t s = 0; s < 3; ++s)
        t->badgesHidden_[s] = hiddenFor(t->ordered_[s]);
    return t;
}

const std::shared_ptr<const GroupTable>& GroupTable::empty() {
    static const std::shared_ptr<const GroupTable> table = std::make_shared<const GroupTable>();
    return table;
}

GroupTable::Ptr GroupTable::group(int section, const std::optional<std::string>& key) const {
    if (!key || section < 0 || section > 2) return nullptr;
    const auto& map = bySection_[static_cast<size_t>(section)];
    auto it = map.find(*key);
    return it == map.end() ? nullptr : it->second;
}

const std::vector<GroupTable::Ptr>& GroupTable::groups(int section) const {
    static const std::vector<Ptr> none;
    if (section < 0 || section > 2) return none;
    return ordered_[static_cast<size_t>(section)];
}

GroupTable::Ptr GroupTable::byRaw(const std::string& raw) const {
    auto it = byRawMap_.find(raw);
    return it == byRawMap_.end() ? nullptr : it->second;
}

// A title outside the table is decoded with an empty context and no evidence, so its code may
// differ from what a full build would give. The result is not stored, and each such call decodes
// again.
std::optional<std::string> GroupTable::liveDisplayCode(const std::string& raw) const {
    if (auto g = group(Section::live, raw)) return g->displayCode();
    return GroupInfo::make(Section::live, raw, raw, -1, SectionCtx::empty(), std::nullopt)->displayCode();
}

} // namespace ondrel
