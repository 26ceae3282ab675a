/*
 * Joins the abstract target that the self-test script drives to a live model and its window. The
 * script calls the overrides; these reach the model directly or go through Shell, a set of
 * functions that the window's owner supplies. That keeps window and player code out of this class.
 * Both the model and the shell are held by reference, so they must exist for as long as the target
 * does.
 */
#pragma once

#include "core/program/KanitTarget.h"

#include <functional>

namespace ondrel {

class Model;

// The self-test run's view of the model: the model's lists, favourites and playback read and
// called directly, the window, display and player through the shell's functions. Holds no Qt
// type; main thread only.
class KanitModelTarget final : public KanitTarget {
public:
    // Each member may stay empty. An empty action does nothing, an empty query gives an empty or
    // default result, and only zap has a replacement in the model.
    struct Shell {
        std::function<void(int step)> zap{}; // none: the model's own zap
        std::function<void(bool open)> setGuideOpen{};
        std::function<void()> pokeOsd{};
        std::function<void(const std::string& name)> requestPanel{};
        std::function<std::optional<WheelTurn>(int32_t lines)> turnWheel{};
        std::function<PlayerFacts()> player{};
        std::function<void()> stopPlayer{};
        std::function<void(const std::string& path)> savePicture{};
        std::function<void()> quit{};
    };

    // The shell is read at each call, so its owner may fill it later; it outlives the target.
    KanitModelTarget(Model& model, const Shell& shell);

    // Methods returning a const reference expose the model's own containers, whose content can
    // change with later calls; those returning by value give a copy that stays as it was.
    const std::vector<Channel>& channels() const override;
    const std::vector<std::string>& groups() const override;
    std::optional<std::string> group() const override;
    void setGroup(const std::string& key) override;
    void showGroupRows() override;
    void setLiveSort(VodSort sort) override;
    std::vector<std::string> visibleNames() override;
    std::vector<std::string> shownGroupIds() override;
    void setCountryOn(bool on) override;
    void pickCountry(const std::string& key) override;
    void refreshCountryIndex() override;
    void startMove(const std::string& key) override;
    void dropMoveFirst() override;

    void setMultiFavLists(bool on) override;
    bool multiFavLists() const override;
    void loadFavs() override;
    std::vector<FavList> pickerLists() override;
    void createFavList(const std::string& name) override;
    const std::vector<FavList>& favLists() const override;
    const std::map<int64_t, int64_t>& favCounts() const override;
    const std::map<std::string, std::set<int64_t>>& favMem() const override;
    void toggle(const Channel& channel, const FavList& list) override;
    std::string favLabel(const std::string& key) const override;
    std::string text(const std::string& key) const override;

    std::optional<Channel> playing() const override;
    const std::vector<EpgEvent>& programs() const override;
    bool archivePlayable(const EpgEvent& event, const Channel& channel, int64_t nowSec) const override;
    void play(const Channel& channel) override;
    void zap(int step) override;
    void playCatchUp(const Channel& channel, const EpgEvent& event) override;
    bool fullscreen() const override;
    void setFullscreen(bool on) override;
    void closeFullscreen() override;
    std::optional<Session> session() const override;
    void archiveNudge(double seconds) override;
    void endSessions() override;

    void setGuideOpen(bool open) override;
    void pokeOsd() override;
    void requestPanel(const std::string& name) override;
    std::optional<WheelTurn> turnWheel(int32_t lines) override;
    PlayerFacts player() const override;
    void stopPlayer() override;
    void savePicture(const std::string& path) override;
    // Wall time in seconds from the model's clock, the unit that archivePlayable() takes.
    int64_t nowSec() const override;
    void quit() override;

private:
    // Not owned. AppModel declares its target after both the model and the shell, so by reverse
    // member destruction the target goes first.
    Model& model_;
    // Must stay a reference: a copy taken in the constructor would miss functions filled in later.
    const Shell& shell_;
};

} // namespace ondrel
