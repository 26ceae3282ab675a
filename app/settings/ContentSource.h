#pragma once

#include "core/records/Channel.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ondrel {

class Preferences;

// What the content pages read of the application model and call on it: the active playlist's
// live groups and channels with the hidden ones, the progress text and the refresh steps. The
// program's is over the application model; tests hand in their own. Main thread.
class ContentSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Every live group title of the active playlist in the model's order, hidden ones included.
    virtual const std::vector<std::string>& groups() const = 0;
    // Every live channel of the active playlist, hidden ones and separators included.
    virtual const std::vector<Channel>& channels() const = 0;
    virtual const std::set<std::string>& hiddenGroups() const = 0;
    virtual const std::set<std::string>& hiddenChannels() const = 0;
    virtual std::string chName(const Channel& channel) const = 0;
    virtual std::optional<int64_t> activeId() const = 0;
    // The progress text while a playlist loads.
    virtual std::optional<std::string> busy() const = 0;
    virtual Preferences& prefs() const = 0;

    virtual void setGroupHidden(const std::string& title, bool hidden) = 0;
    virtual void setChannelHidden(const std::string& id, bool hidden) = 0;
    virtual void activateForced() = 0;
    virtual void checkPanel() = 0;
    virtual void syncEpgForced() = 0;

signals:
    void groupsChanged();
    void channelsChanged();
    void hiddenChanged();
    // The progress text, the active playlist or its stored update time.
    void catalogChanged();
};

} // namespace ondrel
