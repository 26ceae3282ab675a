#pragma once

#include "core/health/recovery/SuspectCopies.h"
#include "core/lists/order/RegionalSiblings.h"
#include "core/records/Channel.h"
#include "core/session/parts/LiveParts.h"
#include "core/session/copies/VariantIndex.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class Clock;
class Preferences;

// The other copies and regional editions of a channel among all channels of the playing
// playlist. Knows none until index() was given the playlist's channels; every lookup runs on
// the main thread, index() may run on any.
class CopyFamilies final : public LiveParts::Families {
public:
    // The picture watches' suspect marks are read from the preferences, which must outlive this.
    CopyFamilies(Preferences& prefs, const Clock& clock);

    // Builds the copies and the families of the playlist's channels, replacing the last ones.
    void index(ChannelList all) override;
    // Which addresses count as tried already; none are without it.
    void triedBy(std::function<bool(const std::string& url)> tried);

    // The regional editions the failover may open now: untried and not suspect for the channel.
    std::vector<Channel> familyAlts(const Channel& channel) override;
    std::vector<Channel> duplicates(const Channel& channel) override;

    std::vector<Channel> familySiblings(const Channel& channel) const;
    VariantIndex variants() const;
    // The address was found frozen or wrong while the channel played.
    bool unfit(const std::string& channelId, const std::string& url);

private:
    struct Built {
        std::shared_ptr<const std::vector<Channel>> channels;
        VariantIndex variants;
        std::optional<RegionalSiblings::Index<const Channel*>> siblings;
    };
    std::shared_ptr<const Built> built() const;

    mutable std::mutex lock_;
    std::shared_ptr<const Built> built_;
    SuspectCopies suspects_;
    SuspectCopies mainSuspects_;
    std::function<bool(const std::string&)> tried_;
};

} // namespace ondrel
