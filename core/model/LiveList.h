#pragma once

#include "core/model/LiveRules.h"
#include "core/model/ModelState.h"
#include "core/records/Channel.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ondrel {

class AdultLock;
class FavoritesModel;
struct ModelContext;

// The live column of the model: the channels a selection shows, the group rows, hiding,
// the country filter and opening a group behind the adult lock. The two lists are computed
// when first read after one of their inputs changed, then kept. Main thread only.
class LiveList {
public:
    LiveList(ModelContext& context, FavoritesModel& favorites, AdultLock& lock);

    // Rows pointing at the model's channels: read them before the next change of an input.
    const std::vector<const Channel*>& visible();
    const std::vector<LiveRules::GroupRow>& shownGroups();
    bool liveSortable() const;
    std::vector<std::string> favRowKeys() const;
    bool countryToggleShown() const;
    std::string countryResolved() const;
    // The rows a drop of a moved row works on.
    std::vector<std::string> workingList();
    std::vector<std::string> savedCatOrder() const;
    std::string chName(const Channel& channel) const;
    bool dropsGroup(const std::string& title);

    void setCountryOn(bool on);
    void pickCountry(const std::string& key);
    void refreshCountryIndex();
    void setGroupHidden(const std::string& title, bool hidden);
    void setChannelHidden(const std::string& id, bool hidden);
    void openGroup(const std::optional<std::string>& key);

    // An input of the lists changed: they are computed again at their next read.
    void invalidate();
    // A published field changed: the lists it feeds are computed again at their next read. A new
    // selection keeps the group rows and the all-channels list, which do not depend on it.
    void invalidate(ModelState::Field field);
    // Told when a published field changed; answers whether the lists may have changed.
    bool affectedBy(ModelState::Field field) const;
    // Incremented each time the lists are invalidated.
    uint64_t generation() const { return generation_; }
    // Incremented each time an input other than the selection changed: the group rows and the
    // all-channels list are made anew, and rows made before may not be reused.
    uint64_t inputsGeneration() const { return inputsGeneration_; }

private:
    LiveRules::Inputs inputs() const;
    const std::vector<const Channel*>& channelsOf(const std::string& title);
    int64_t keyId() const;

    ModelContext& context_;
    FavoritesModel& favorites_;
    AdultLock& lock_;
    LiveRules::AdultMemo memo_;
    uint64_t generation_ = 0;
    uint64_t inputsGeneration_ = 0;
    std::optional<std::vector<const Channel*>> visible_; // of the selected group or list
    std::optional<std::vector<const Channel*>> allVisible_;
    std::optional<std::vector<LiveRules::GroupRow>> shownGroups_;
    mutable std::unordered_map<size_t, std::string> titles_; // by position in the model's channels
    mutable const Channel* titlesOf_ = nullptr;              // the list those positions are in
    // The channels of each group title in list order, made at the first group opened.
    std::optional<std::unordered_map<std::string, std::vector<const Channel*>>> groupIndex_;
};

} // namespace ondrel
