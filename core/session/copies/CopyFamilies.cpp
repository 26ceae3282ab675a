/*
 * Answers which other channels can stand in for a given one. index() builds a complete snapshot
 * and swaps it in, and lookups work on whichever snapshot they picked up. The suspect marks and
 * the tried test are applied at each request, not built in, so familyAlts() follows them without a
 * new index.
 */
#include "core/session/copies/CopyFamilies.h"

#include "core/health/picture/MainStaticWatch.h"
#include "core/lists/index/LI.h"
#include "core/lists/naming/ChannelVariant.h"
#include "core/prefs/DefaultsKv.h"
#include "core/session/channel/ChannelKey.h"

namespace ondrel {
namespace {

std::string familyScope(const Channel& c) {
    std::string scope = ChannelVariant::regionKey(c.name, c.grp);
    // Puts adult channels in a scope of their own: the same name and region give different scopes
    // for an adult and an ordinary channel.
    if (LI::adultCh(c)) scope.insert(0, "a|");
    return scope;
}

} // namespace

// Two sets of marks, each with its own preference key and lifetime; unfit() asks both.
CopyFamilies::CopyFamilies(Preferences& prefs, const Clock& clock)
    : suspects_(std::make_shared<DefaultsKv>(prefs), clock, SuspectCopies::COPIES_TTL_MS,
                std::string(SuspectCopies::COPIES_KEY), ChannelKey::of(prefs).storedForm())
    , mainSuspects_(std::make_shared<DefaultsKv>(prefs), clock, MainStaticWatch::SUSPECT_TTL_MS,
                    std::string(MainStaticWatch::SUSPECT_KEY), ChannelKey::of(prefs).storedForm()) {}

void CopyFamilies::index(ChannelList all) {
    auto built = std::make_shared<Built>();
    // The session's list itself, not a copy of it.
    built->channels = all.shared() ? all.shared() : std::make_shared<const std::vector<Channel>>();
    built->variants = VariantIndex(built->channels);
    // These pointers lead into the channel vector, which is why the snapshot holds that vector
    // next to the indexes built on it.
    std::vector<const Channel*> named;
    named.reserve(built->channels->size());
    for (const Channel& c : *built->channels)
        if (!c.isSeparator) named.push_back(&c);
    built->siblings.emplace(
        named, [](const Channel* c) { return c->name; }, [](const Channel* c) { return familyScope(*c); },
        [](const Channel* c) { return c->id; });
    // Only the swap is locked; the slow building is done before, so lookups on the main thread
    // hardly wait.
    std::lock_guard guard(lock_);
    built_ = std::move(built);
}

void CopyFamilies::triedBy(std::function<bool(const std::string& url)> tried) {
    tried_ = std::move(tried);
}

std::shared_ptr<const CopyFamilies::Built> CopyFamilies::built() const {
    // The returned pointer keeps the old snapshot alive for its reader when index() replaces it
    // meanwhile.
    std::lock_guard guard(lock_);
    return built_;
}

std::vector<Channel> CopyFamilies::familySiblings(const Channel& channel) const {
    const std::shared_ptr<const Built> b = built();
    if (!b || !b->siblings) return {};
    std::vector<Channel> out;
    // Copied out, since the pointers are good only while the snapshot lives.
    for (const Channel* sibling : b->siblings->siblingsOf(&channel))
        out.push_back(*sibling);
    return out;
}

VariantIndex CopyFamilies::variants() const {
    const std::shared_ptr<const Built> b = built();
    return b ? b->variants : VariantIndex();
}

bool CopyFamilies::unfit(const std::string& channelId, const std::string& url) {
    return suspects_.isSuspect(channelId, url) || mainSuspects_.isSuspect(channelId, url);
}

std::vector<Channel> CopyFamilies::familyAlts(const Channel& channel) {
    std::vector<Channel> out;
    // Suspicion is looked up under the asking channel's id with the sibling's address. Without a
    // tried test no sibling counts as tried.
    for (Channel& sibling : familySiblings(channel))
        if (!(tried_ && tried_(sibling.streamUrl)) && !unfit(channel.id, sibling.streamUrl))
            out.push_back(std::move(sibling));
    return out;
}

std::vector<Channel> CopyFamilies::duplicates(const Channel& channel) {
    return variants().duplicates(channel);
}

} // namespace ondrel
