/*
 * Declares the ContentSource that answers from a running AppModel: the getters return references
 * into its state or small values, and the other calls pass the request on.
 */
#pragma once

#include "app/settings/ContentSource.h"

namespace ondrel {

class AppModel;

// The content pages' source over the application model.
class AppContentSource final : public ContentSource {
    Q_OBJECT

public:
    // Both outlive this.
    AppContentSource(AppModel& model, Preferences& prefs, QObject* parent = nullptr);

    const std::vector<std::string>& groups() const override;
    const std::vector<Channel>& channels() const override;
    const std::set<std::string>& hiddenGroups() const override;
    const std::set<std::string>& hiddenChannels() const override;
    std::string chName(const Channel& channel) const override;
    std::optional<int64_t> activeId() const override;
    std::optional<std::string> busy() const override;
    Preferences& prefs() const override { return prefs_; }

    void setGroupHidden(const std::string& title, bool hidden) override;
    void setChannelHidden(const std::string& id, bool hidden) override;
    void activateForced() override;
    void checkPanel() override;
    void syncEpgForced() override;

private:
    // Held by reference, so no call tests for null; the model has to be alive for the getters too.
    AppModel& model_;
    // Only handed out through prefs(); this class itself neither reads nor writes a preference.
    Preferences& prefs_;
};

} // namespace ondrel
