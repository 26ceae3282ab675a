/*
 * Adapts the application model to the interface the content pages use. Reads come straight from
 * the model's state, hiding goes to its live part and the refresh steps go to its core. No copy is
 * kept here, so a getter is as current as the state behind it. Changes travel the other way as
 * signals, folded into the coarser ones of ContentSource.
 */
#include "app/settings/AppContentSource.h"

#include "app/model/AppModel.h"

namespace ondrel {

AppContentSource::AppContentSource(AppModel& model, Preferences& prefs, QObject* parent)
    : ContentSource(parent)
    , model_(model)
    , prefs_(prefs) {
    // Signal to signal and without arguments: a page reads the new values through the getters. Two
    // hidden signals end in one and three more in catalogChanged, so a page may redraw although
    // the value it shows stayed the same.
    connect(&model_, &AppModel::groupsChanged, this, &ContentSource::groupsChanged);
    connect(&model_, &AppModel::channelsChanged, this, &ContentSource::channelsChanged);
    connect(&model_, &AppModel::hiddenGroupsChanged, this, &ContentSource::hiddenChanged);
    connect(&model_, &AppModel::hiddenChannelsChanged, this, &ContentSource::hiddenChanged);
    connect(&model_, &AppModel::busyChanged, this, &ContentSource::catalogChanged);
    connect(&model_, &AppModel::activeIdChanged, this, &ContentSource::catalogChanged);
    connect(&model_, &AppModel::catalogVersionChanged, this, &ContentSource::catalogChanged);
}

// A reference into the model's state, as with the next three getters; read it at once and do not
// keep it across a change of the state.
const std::vector<std::string>& AppContentSource::groups() const {
    return model_.state().groups;
}

const std::vector<Channel>& AppContentSource::channels() const {
    return model_.state().channels;
}

const std::set<std::string>& AppContentSource::hiddenGroups() const {
    return model_.state().hiddenGroups;
}

const std::set<std::string>& AppContentSource::hiddenChannels() const {
    return model_.state().hiddenChannels;
}

std::string AppContentSource::chName(const Channel& channel) const {
    return model_.parts().live().chName(channel);
}

std::optional<int64_t> AppContentSource::activeId() const {
    return model_.state().activeId;
}

std::optional<std::string> AppContentSource::busy() const {
    return model_.state().busy;
}

void AppContentSource::setGroupHidden(const std::string& title, bool hidden) {
    model_.parts().live().setGroupHidden(title, hidden);
}

void AppContentSource::setChannelHidden(const std::string& id, bool hidden) {
    model_.parts().live().setChannelHidden(id, hidden);
}

void AppContentSource::activateForced() {
    // Without an active playlist nothing happens; the true is the force flag.
    if (const auto active = model_.state().active()) model_.core().activate(*active, true);
}

void AppContentSource::checkPanel() {
    model_.core().askPanel();
}

void AppContentSource::syncEpgForced() {
    model_.core().syncEpg(true);
}

} // namespace ondrel
