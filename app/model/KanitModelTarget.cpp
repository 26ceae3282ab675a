/*
 * Carries out the self-test run's calls on the running model. Reads of lists, group and playing
 * channel come from the core's published state, while changes go either through the core or
 * through the part that owns the matter: live rows, moving, favourites or playback. Calls that
 * concern the window or the player use the shell's functions, each tested at the moment of the
 * call because the owner may fill it late or not at all. Nothing is cached here, so each answer
 * reflects the model as it stands at that call.
 */
#include "app/model/KanitModelTarget.h"

#include "core/base/Clock.h"
#include "core/engine/Engine.h"
#include "core/model/Model.h"
#include "core/prefs/Preferences.h"
#include "core/session/live/Archive.h"

namespace ondrel {

KanitModelTarget::KanitModelTarget(Model& model, const Shell& shell)
    : model_(model)
    , shell_(shell) {}

// Hands out the state's own vector, not a copy. A caller that wants to compare before and after a
// change must copy it first, since the reference may show the new content. The same holds for
// groups(), favLists() and programs().
const std::vector<Channel>& KanitModelTarget::channels() const {
    return model_.core().state().channels;
}

const std::vector<std::string>& KanitModelTarget::groups() const {
    return model_.core().state().groups;
}

std::optional<std::string> KanitModelTarget::group() const {
    return model_.core().state().group;
}

// Publishes the field together with its change notice instead of writing the state directly. The
// key is wrapped in an optional, so an empty key still counts as a set group; this call cannot
// clear the group back to none.
void KanitModelTarget::setGroup(const std::string& key) {
    model_.core().publish(ModelState::Field::group, &ModelState::group, std::optional<std::string>(key));
}

// Only switches the group rows on; there is no call here that switches them off.
void KanitModelTarget::showGroupRows() {
    model_.core().publish(ModelState::Field::showGroups, &ModelState::showGroups, true);
}

void KanitModelTarget::setLiveSort(VodSort sort) {
    model_.core().setLiveSort(sort);
}

// Copies the names out, so the result stays valid when the live part later rebuilds its visible
// rows, whose channels are reached by pointer.
std::vector<std::string> KanitModelTarget::visibleNames() {
    std::vector<std::string> names;
    for (const Channel* c : model_.parts().live().visible())
        names.push_back(c->name);
    return names;
}

std::vector<std::string> KanitModelTarget::shownGroupIds() {
    std::vector<std::string> ids;
    for (const LiveRules::GroupRow& row : model_.parts().live().shownGroups())
        ids.push_back(row.id);
    return ids;
}

void KanitModelTarget::setCountryOn(bool on) {
    model_.parts().live().setCountryOn(on);
}

void KanitModelTarget::pickCountry(const std::string& key) {
    model_.parts().live().pickCountry(key);
}

void KanitModelTarget::refreshCountryIndex() {
    model_.parts().live().refreshCountryIndex();
}

void KanitModelTarget::startMove(const std::string& key) {
    model_.parts().move().startMove(key);
}

void KanitModelTarget::dropMoveFirst() {
    model_.parts().move().dropMove(std::nullopt);
}

// Writes the same preference that multiFavLists() reads back. Nothing is reloaded here; loadFavs()
// is a separate call.
void KanitModelTarget::setMultiFavLists(bool on) {
    model_.parts().context().prefs.set(FavoritesModel::kMultiListsKey, on);
}

bool KanitModelTarget::multiFavLists() const {
    return model_.parts().context().prefs.flag(FavoritesModel::kMultiListsKey);
}

void KanitModelTarget::loadFavs() {
    model_.parts().favorites().loadFavs();
}

std::vector<FavList> KanitModelTarget::pickerLists() {
    return model_.parts().favorites().pickerLists();
}

void KanitModelTarget::createFavList(const std::string& name) {
    model_.parts().favorites().submitName(name, std::nullopt);
}

const std::vector<FavList>& KanitModelTarget::favLists() const {
    return model_.core().state().favLists;
}

// A reference into the favourites part, as with favMem(): copy the map before toggle() or
// loadFavs() if the old counts are still needed.
const std::map<int64_t, int64_t>& KanitModelTarget::favCounts() const {
    return model_.parts().favorites().favCounts();
}

const std::map<std::string, std::set<int64_t>>& KanitModelTarget::favMem() const {
    return model_.parts().favorites().favMem();
}

void KanitModelTarget::toggle(const Channel& channel, const FavList& list) {
    model_.parts().favorites().toggle(channel, list);
}

std::string KanitModelTarget::favLabel(const std::string& key) const {
    return model_.parts().favorites().favLabel(key);
}

std::string KanitModelTarget::text(const std::string& key) const {
    return model_.parts().context().text(key);
}

std::optional<Channel> KanitModelTarget::playing() const {
    return model_.core().state().playing;
}

const std::vector<EpgEvent>& KanitModelTarget::programs() const {
    return model_.core().state().programs;
}

// Judged from the arguments alone, without asking the model. The caller supplies the time in
// seconds, so a programme can be tested against any moment; nowSec() gives the model's present
// one.
bool KanitModelTarget::archivePlayable(const EpgEvent& event, const Channel& channel, int64_t nowSec) const {
    return Archive::playable(event, channel, nowSec);
}

void KanitModelTarget::play(const Channel& channel) {
    model_.parts().playback().play(channel);
}

void KanitModelTarget::zap(int step) {
    // Exactly one of the two paths runs, so one call never moves by two steps. The fallback calls
    // playback directly and does not itself emit the zapRequested signal that AppModel::zap adds.
    if (shell_.zap) {
        shell_.zap(step);
    } else {
        model_.parts().playback().zap(step);
    }
}

void KanitModelTarget::playCatchUp(const Channel& channel, const EpgEvent& event) {
    model_.parts().playback().playCatchUp(channel, event);
}

bool KanitModelTarget::fullscreen() const {
    return model_.core().state().fullscreen;
}

void KanitModelTarget::setFullscreen(bool on) {
    model_.core().setFullscreen(on);
}

void KanitModelTarget::closeFullscreen() {
    model_.parts().playback().closeFullscreen();
}

// A snapshot by value: position, seek target and archive flags are read once and do not follow the
// session afterwards. Empty when there is no live session.
std::optional<KanitTarget::Session> KanitModelTarget::session() const {
    const std::shared_ptr<PlayerSession>& live = model_.parts().playback().live();
    if (!live) return std::nullopt;
    Session s{
        .archive = live->mode() == PlayerSession::Mode::archive,
        .channel = live->channel(),
        .seekTarget = live->seekTarget(),
        .position = live->engine.position(),
        .duration = live->engine.duration(),
        .archiveEvent = live->archiveEvent(),
        .archiveLoading = live->archiveLoading(),
        .archiveError = live->archiveError(),
        .recentRows = live->recentRows().size(),
    };
    // The pair is previous first, next second. Without zap neighbours the field keeps its default.
    if (const auto& nav = live->zapNav())
        s.neighbours = std::make_pair(nav->prev.channel.name, nav->next.channel.name);
    return s;
}

void KanitModelTarget::archiveNudge(double seconds) {
    // A nudge without a live session is silently dropped.
    if (const std::shared_ptr<PlayerSession>& live = model_.parts().playback().live())
        live->archiveNudge(seconds);
}

void KanitModelTarget::endSessions() {
    model_.parts().playback().endSessions();
}

void KanitModelTarget::setGuideOpen(bool open) {
    // Calling an empty std::function throws std::bad_function_call, hence this test here and in
    // the shell calls below.
    if (shell_.setGuideOpen) shell_.setGuideOpen(open);
}

void KanitModelTarget::pokeOsd() {
    if (shell_.pokeOsd) shell_.pokeOsd();
}

void KanitModelTarget::requestPanel(const std::string& name) {
    if (shell_.requestPanel) shell_.requestPanel(name);
}

std::optional<KanitTarget::WheelTurn> KanitModelTarget::turnWheel(int32_t lines) {
    // An empty result can mean either that the shell has no such function or that the function
    // itself reported no turn.
    return shell_.turnWheel ? shell_.turnWheel(lines) : std::nullopt;
}

KanitTarget::PlayerFacts KanitModelTarget::player() const {
    // Without a shell function the caller gets default-built facts, the same value
    // kanitPlayerFacts gives for a null player.
    return shell_.player ? shell_.player() : PlayerFacts{};
}

void KanitModelTarget::stopPlayer() {
    if (shell_.stopPlayer) shell_.stopPlayer();
}

void KanitModelTarget::savePicture(const std::string& path) {
    if (shell_.savePicture) shell_.savePicture(path);
}

int64_t KanitModelTarget::nowSec() const {
    return model_.parts().context().clock.wallSeconds();
}

void KanitModelTarget::quit() {
    if (shell_.quit) shell_.quit();
}

} // namespace ondrel
