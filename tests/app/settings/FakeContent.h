/*
 * Stands in for the content source so that page models can run without a database or network.
 * Tests fill the public fields and the getters hand out those same fields, so a later edit is seen
 * at the next read. Switching a group or channel writes a line to the log, updates the hidden set
 * and then emits the signal. Edits made straight to a field emit nothing; the test has to send the
 * signal itself.
 */
#pragma once

#include "app/settings/ContentSource.h"
#include "core/prefs/Preferences.h"

#include <string>
#include <vector>

namespace ondrel::test {

// A content source in memory that records what the pages call, in order.
class FakeContent final : public ContentSource {
public:
    std::vector<std::string> groupTitles;
    std::vector<Channel> channelRows;
    std::set<std::string> hiddenGroupTitles;
    std::set<std::string> hiddenChannelIds;
    std::optional<int64_t> active;
    std::optional<std::string> busyText;
    // Mutable because prefs() is const but hands out a reference that callers write through.
    mutable MemoryPreferences preferences;
    std::vector<std::string> calls;

    const std::vector<std::string>& groups() const override { return groupTitles; }
    const std::vector<Channel>& channels() const override { return channelRows; }
    const std::set<std::string>& hiddenGroups() const override { return hiddenGroupTitles; }
    const std::set<std::string>& hiddenChannels() const override { return hiddenChannelIds; }
    // The mark makes it visible in a test whether a label went through this method or took the raw
    // name.
    std::string chName(const Channel& channel) const override { return "~" + channel.name; }
    std::optional<int64_t> activeId() const override { return active; }
    std::optional<std::string> busy() const override { return busyText; }
    Preferences& prefs() const override { return preferences; }

    void setGroupHidden(const std::string& title, bool hidden) override {
        calls.push_back((hidden ? "hide group " : "show group ") + title);
        if (hidden) {
            hiddenGroupTitles.insert(title);
        } else {
            hiddenGroupTitles.erase(title);
        }
        // Emitted after the set has changed, so a directly connected listener reads the new state.
        // It is sent even if the title was already in that state.
        emit hiddenChanged();
    }
    void setChannelHidden(const std::string& id, bool hidden) override {
        calls.push_back((hidden ? "hide channel " : "show channel ") + id);
        if (hidden) {
            hiddenChannelIds.insert(id);
        } else {
            hiddenChannelIds.erase(id);
        }
        emit hiddenChanged();
    }
    // The three actions leave a line and change nothing else, so the log shows both which were
    // called and in what order.
    void activateForced() override { calls.push_back("activate forced"); }
    void checkPanel() override { calls.push_back("check panel"); }
    void syncEpgForced() override { calls.push_back("guide forced"); }

    // The group is optional, since a channel may belong to none; separators are marked by the last
    // argument.
    static Channel channel(std::string id, int64_t num, std::string name, std::optional<std::string> group,
                           bool separator = false) {
        Channel c;
        c.id = std::move(id);
        c.num = num;
        c.name = std::move(name);
        c.grp = std::move(group);
        c.isSeparator = separator;
        return c;
    }
};

} // namespace ondrel::test
