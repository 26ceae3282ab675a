/*
 * Joins the player engine, the catalog model and the row lists into one object for the views.
 * Calls from a view go to the model's parts or the engine; news comes back through the observer,
 * which changed() turns into one or more signals, and through the parts' callback for lists,
 * sessions and favourites. The getters read the model's state on each call and convert it to Qt
 * types. Many callbacks hold this and look members up when they run, so the order in which members
 * are made and destroyed matters.
 */
#include "app/model/AppModel.h"

#include "app/engine/AutoEngine.h"
#include "app/engine/QtTimerSource.h"
#include "app/engine/ScreenAwake.h"
#include "app/engine/SelfTestFacts.h"
#include "app/live/OverlayValues.h"
#include "app/model/SessionParts.h"
#include "app/model/VodSessions.h"
#include "app/player/SessionValues.h"
#include "core/base/WorkerPool.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/lists/groups/TvGroupLabels.h"
#include "core/lists/order/FavKey.h"
#include "core/model/LiveRules.h"
#include "core/program/Kanit.h"
#include "core/program/KanitDriver.h"
#include "core/program/L10n.h"
#include "core/session/live/LiveSession.h"
#include "core/session/overlay/PanelRows.h"
#include "core/session/vod/VodSession.h"
#include "core/settings/AccountExpiries.h"
#include "core/sources/xtream/XtreamClient.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace ondrel {
namespace {

// Passes the length along, so the view need not end in a null character.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

AppModel::AppModel(Setup setup, QObject* parent)
    : QObject(parent)
    , text_(setup.text ? setup.text : [](std::string_view key) { return L10n::t(key); })
    , main_(this)
    , kanit_(setup.kanit) {
    try {
        // A failure leaves engine_ null, which is why the calls to it elsewhere test it first.
        engine_ = AutoEngine::withOwnPlayer(setup.prefs, setup.clock, setup.kanit.sessiz());
    } catch (const std::exception& error) {
        // The program still shows its lists; nothing can play.
        Kanit::log(std::string("OYNATICI hata=") + error.what());
    }
    // The status gets a null controller when there is no engine.
    playerStatus_ = std::make_unique<PlayerStatus>(player());
    setup.parts.playback.engine = [this]() -> Engine* { return engine_.get(); };
    // Made before the session factories, as makeVodSessions() below is handed the pool at once.
    sessionWorkers_ = std::make_unique<WorkerPool>(2);
    // A factory given in the setup is kept; this one only fills the gap. It captures the
    // preferences and the clock by reference, so both must outlive it.
    if (!setup.parts.playback.liveSession)
        setup.parts.playback.liveSession = [this, &prefs = setup.prefs, &clock = setup.clock](
                                               Engine& engine, CatalogStore& store, EpgStore& epg,
                                               const Playlist& playlist, const Channel& channel,
                                               const std::optional<EpgEvent>& archive) {
            return LiveSession::make(
                engine, store, epg, playlist, channel, archive,
                LiveSession::Services{
                    .prefs = prefs,
                    .clock = clock,
                    .timers = qtTimers(),
                    .main = main_,
                    .background = [workers = sessionWorkers_.get()](
                                      std::function<void()> work) { workers->submit(std::move(work)); },
                    .pathMonitor = [] { return NetPathWatch::makeMonitor(); },
                    .keepAwake =
                        [](const void* owner, bool hold) {
                            if (hold) {
                                ScreenAwake::acquire(owner);
                            } else {
                                ScreenAwake::release(owner);
                            }
                        },
                    .spawn = &LiveSession::spawnMeasurement,
                },
                makeLiveParts(prefs, clock, main_, *sessionWorkers_));
        };
    // Films and episodes play in sessions of their own over the player's one engine.
    if (!setup.parts.playback.vodSession)
        setup.parts.playback.vodSession =
            makeVodSessions(engine_, setup.prefs, setup.clock, main_, *sessionWorkers_);
    // The callback looks model_ up when a channel is played, so this object can be made before the
    // model.
    live_ = std::make_unique<LiveSessionObject>(
        [this](const Channel& channel) { model_->parts().playback().play(channel); });
    setup.parts.changed = [this](ModelParts::Change change) {
        if (change == ModelParts::Change::lists) {
            visibleRows_->scheduleRefresh();
            groupRows_->scheduleRefresh();
        }
        // The live and film holders are bound again together, so a switch from one kind of session
        // to the other also clears the one that ended.
        if (change == ModelParts::Change::sessions) bindLive();
        if (change == ModelParts::Change::sessions) {
            vod_->bind(model_ ? model_->parts().playback().vod() : nullptr);
            emit vodChanged();
        }
        if (change == ModelParts::Change::favourites) emit favouritesChanged();
    };
    model_ = std::make_unique<Model>(Model::Setup{
        .core =
            AppCore::Environment{
                .dataDir = std::move(setup.dataDir),
                .prefs = setup.prefs,
                .clock = setup.clock,
                .main = main_,
                .timers = qtTimers(),
                .events = events_,
                .kanit = setup.kanit,
                .atQuit =
                    [this](std::function<void()> work) {
                        // With this object as the context, the work is disconnected if the object
                        // goes before the program quits.
                        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                                std::move(work));
                    },
                .text = text_,
            },
        .parts = std::move(setup.parts),
        .lang = [] { return L10n::code(); },
        .stopPlayer =
            [this] {
                if (engine_) engine_->stopPlayer();
            },
    });
    // The rows hold callbacks rather than a list, and these use model_ without a test, so the rows
    // are made after it.
    visibleRows_ = std::make_unique<ChannelRows>(
        [this]() -> const std::vector<const Channel*>& { return model_->parts().live().visible(); },
        [this](const Channel& c) { return model_->parts().live().chName(c); },
        [this] { return model_->parts().live().generation(); },
        [this] { return model_->parts().live().inputsGeneration(); });
    groupRows_ = std::make_unique<GroupRows>(
        [this]() -> const std::vector<LiveRules::GroupRow>& { return model_->parts().live().shownGroups(); },
        [this](const LiveRules::GroupRow& row) {
            // The first case that fits gives the name: the row's plain name, the favourites' label
            // when the id holds no group title, or else the first part of the title's display
            // form.
            if (row.plain) return *row.plain;
            const std::optional<std::string> title = FavKey::groupTitle(row.id);
            if (!title) return model_->parts().favorites().favLabel(row.id);
            return TvGroupLabels::of(*title, false).display().first;
        },
        [this] { return model_->parts().live().inputsGeneration(); });
    // Attached once the rows exist, so field changes reported from here on find them in place.
    model_->setObserver([this](ModelState::Field field) { changed(field); });
    bindKanit();
}

// Connects the script to the model. The shell carries the actions that this class supplies beside
// the model, such as zapping and stopping the player, and is filled before the target is built
// from it.
void AppModel::bindKanit() {
    kanitShell_.zap = [this](int step) { zap(step); };
    kanitShell_.setGuideOpen = [this](bool open) { setGuideOpen(open); };
    kanitShell_.player = [this] { return selfTestFacts(engine_.get()); };
    kanitShell_.stopPlayer = [this] {
        if (engine_) engine_->stopPlayer();
    };
    kanitShell_.quit = [] { QCoreApplication::quit(); };
    kanitTarget_ = std::make_shared<KanitModelTarget>(*model_, kanitShell_);
    kanitDriver_ = std::make_unique<KanitDriver>(kanit_, qtTimers());
    // Both steps look up the driver and the target when they run, so the destructor has to clear
    // the script before it drops either.
    kanit_.setScript({.afterList = [this] { kanitDriver_->afterList(kanitTarget_); },
                      .finish = [this] { kanitDriver_->finish(kanitTarget_); }});
}

// Spells out the order instead of leaving it to the order of declaration: what uses another member
// goes before it, from the script down to the engine.
AppModel::~AppModel() {
    // The script's steps end with the model they drive.
    kanit_.setScript({});
    kanitDriver_.reset();
    kanitTarget_.reset();
    // The parts hold work that reads the core; they stop before it.
    groupRows_.reset();
    visibleRows_.reset();
    // The sessions' reads finish before the stores they read go.
    sessionWorkers_.reset();
    expiryWorker_.reset();
    // No session is held past the model that made it.
    live_->bind(nullptr);
    vod_->bind(nullptr);
    // reset() empties model_ before the model is destroyed, so a session change reported meanwhile
    // meets the null tests and binds no session.
    model_.reset();
    // Sessions are made with a reference to this engine, so it goes after the model that holds
    // them.
    engine_.reset();
}

void AppModel::bindLive() {
    // While the model is made or goes, it holds no session; a session that is not a live
    // session (the model tests' own) binds as none.
    live_->bind(model_ ? std::dynamic_pointer_cast<LiveSession>(model_->parts().playback().live()) : nullptr);
}

// Decides who pauses. A film session comes first and pauses itself, as does a live session in
// archive mode; in other modes the engine is paused directly. Without a session nothing happens,
// even if there is an engine.
void AppModel::togglePause() {
    Playback& playback = model_->parts().playback();
    if (const auto& vod = playback.vod()) {
        vod->togglePause();
    } else if (const auto& live = playback.live()) {
        if (live->mode() == PlayerSession::Mode::archive) {
            live->archiveTogglePause();
        } else if (engine_) {
            engine_->togglePause();
        }
    }
}

void AppModel::toggleMute() {
    if (engine_) engine_->toggleMute();
}

// Null when no player could be made, so callers must test it.
PlayerController* AppModel::player() const {
    return engine_ ? &engine_->pc() : nullptr;
}

// A view has no way to pass a missing value in a string, so an empty key stands for no group.
void AppModel::openGroup(const QString& key) {
    model_->parts().live().openGroup(key.isEmpty() ? std::nullopt
                                                   : std::optional<std::string>(key.toStdString()));
}

void AppModel::playRow(int row) {
    const std::vector<const Channel*>& rows = model_->parts().live().visible();
    // The index comes from a view and may be out of date: with three rows, -1 and 3 are ignored.
    // The channel is copied because the list holds only pointers, and playback should not depend
    // on them.
    if (row >= 0 && static_cast<size_t>(row) < rows.size())
        model_->parts().playback().play(Channel(*rows[static_cast<size_t>(row)]));
}

void AppModel::start() {
    // Read before the start, which can move the phase on. A later call, made in another phase,
    // therefore does not signal the identity again.
    const bool wasStarting = state().phase.kind == AppPhase::Kind::starting;
    model_->core().start();
    if (wasStarting) emit identityChanged();
}

void AppModel::activate(qint64 playlistId, bool force) {
    // An id that matches no playlist is ignored. playlists() shows an entry without an id as -1,
    // but an empty id equals no number, so passing -1 back does not select that entry.
    for (const Playlist& playlist : state().playlists) {
        if (playlist.id == playlistId) {
            model_->core().activate(playlist, force);
            // Leaves the loop at once, as activating may change the list being walked.
            return;
        }
    }
}

QString AppModel::text(const QString& key) const {
    // The named copy keeps the key's characters alive until the result has been converted, as
    // text_ takes only a view of them.
    const std::string k = key.toStdString();
    return qt(text_(k));
}

QString AppModel::phase() const {
    return QString::fromLatin1(AppPhase::name(state().phase.kind));
}

QString AppModel::phaseText() const {
    return qt(state().phase.text);
}

QString AppModel::gate() const {
    return QString::fromLatin1(name(state().gate));
}

QString AppModel::deviceId() const {
    return qt(model_->core().identity().mac);
}

QString AppModel::deviceKey() const {
    return qt(model_->core().identity().key);
}

QVariantList AppModel::playlists() const {
    QVariantList out;
    for (const Playlist& p : state().playlists) {
        // Only what a screen shows: never the account's user name or password.
        out.push_back(QVariantMap{{"id", QVariant::fromValue<qint64>(p.id.value_or(-1))},
                                  {"name", qt(p.name)},
                                  {"type", qt(p.type)},
                                  {"fromPanel", p.fromPanel}});
    }
    return out;
}

QStringList AppModel::groups() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(state().groups.size()));
    for (const std::string& g : state().groups)
        out.push_back(qt(g));
    return out;
}

// No open group reads as an empty string, the same form openGroup() accepts for it.
QString AppModel::group() const {
    return state().group ? qt(*state().group) : QString();
}

QString AppModel::countrySel() const {
    return qt(state().countrySel);
}

// An empty string stands for not busy; toast() treats a missing message the same way.
QString AppModel::busy() const {
    return state().busy ? qt(*state().busy) : QString();
}

QString AppModel::themeKey() const {
    return qt(state().themeKey);
}

QString AppModel::toast() const {
    return state().toast ? qt(*state().toast) : QString();
}

QString AppModel::liveSort() const {
    return QString::fromLatin1(raw(state().liveSort));
}

void AppModel::changed(ModelState::Field field) {
    using F = ModelState::Field;
    // A new field needs a case of its own, or bindings to it keep their old value. There is no
    // default label, so compilers that check enum switches can point out the gap.
    switch (field) {
    case F::phase:
        emit phaseChanged();
        // gateShown is signalled for two fields, the phase here and the gate below.
        emit gateShownChanged();
        break;
    case F::gate:
        emit gateChanged();
        emit gateShownChanged();
        break;
    case F::channels:
        emit channelsChanged();
        break;
    case F::groups:
        emit groupsChanged();
        break;
    case F::group:
        emit groupChanged();
        break;
    case F::showGroups:
        emit showGroupsChanged();
        break;
    case F::playing:
        emit playingChanged();
        // isFav() takes no channel, so its answer can change when the playing channel does,
        // without any edit to the favourites.
        emit favouritesChanged();
        break;
    case F::countryIndex:
        emit countryIndexChanged();
        break;
    case F::countryOn:
        emit countryOnChanged();
        break;
    case F::countrySel:
        emit countrySelChanged();
        break;
    case F::playlists:
        emit playlistsChanged();
        break;
    case F::activeId:
        emit activeIdChanged();
        break;
    case F::nowTitles:
        emit nowTitlesChanged();
        break;
    case F::programs:
        emit programsChanged();
        break;
    case F::catalogVersion:
        emit catalogVersionChanged();
        break;
    case F::busy:
        emit busyChanged();
        break;
    case F::themeKey:
        emit themeKeyChanged();
        break;
    case F::fullscreen:
        emit fullscreenChanged();
        break;
    case F::hiddenGroups:
        emit hiddenGroupsChanged();
        break;
    case F::hiddenChannels:
        emit hiddenChannelsChanged();
        break;
    case F::favLists:
        emit favListsChanged();
        break;
    case F::panelChecking:
        emit panelCheckingChanged();
        break;
    case F::liveSort:
        emit liveSortChanged();
        break;
    case F::langTick:
        emit langTickChanged();
        break;
    case F::toast:
        emit toastChanged();
        break;
    }
}

// The full-window player's overlay.

QVariant AppModel::playing() const {
    return variantOf(state().playing);
}

bool AppModel::isFav() const {
    return model_->parts().favorites().isFav();
}

void AppModel::toggleFavorite() {
    model_->parts().favorites().toggleFavorite();
    // Sent whether or not the parts report a favourites change of their own.
    emit favouritesChanged();
}

void AppModel::say(const QString& text) {
    model_->parts().notices().say(text.toStdString());
}

QString AppModel::chName(const QVariantMap& channel) const {
    // The map comes from a view. One that cannot be read as a channel gives an empty name here.
    const std::optional<Channel> c = OverlayValues::channel(channel);
    return c ? qt(model_->parts().live().chName(*c)) : QString();
}

// A map that is no channel gives an invalid QVariant, which QML sees as undefined; nextEvent()
// does the same.
QVariant AppModel::nowEvent(const QVariantMap& channel) const {
    const std::optional<Channel> c = OverlayValues::channel(channel);
    return c ? variantOf(model_->parts().guide().nowEvent(*c)) : QVariant();
}

QVariant AppModel::nextEvent(const QVariantMap& channel) const {
    const std::optional<Channel> c = OverlayValues::channel(channel);
    return c ? variantOf(model_->parts().guide().nextEvent(*c)) : QVariant();
}

// Plays a row of the live session's recent channels; without a live session, as during a film, it
// does nothing.
void AppModel::playRecentRow(int row) {
    const std::shared_ptr<LiveSession>& session = live_->session();
    if (!session || row < 0) return;
    // Read again at the moment of the pick, so the index is checked against the current rows and
    // not those the view last drew. The local list also keeps the picked row alive to the end.
    const std::vector<RecentChannel> rows = session->recentRows();
    if (static_cast<size_t>(row) >= rows.size()) return;
    const RecentChannel& picked = rows[static_cast<size_t>(row)];
    // The lookup is told whether adult channels are unlocked; when it yields no channel, playback
    // stays as it is.
    if (const std::optional<Channel> channel = PanelRows::recentChannel(
            picked, session->recentChannel(picked), model_->parts().lock().adultUnlocked()))
        model_->parts().playback().play(*channel);
}

// Asks for a playlist's expiry through a worker, so the request does not hold up the caller.
// listExpiryChanged is the cue for views to ask again.
std::optional<int64_t> AppModel::listExpiry(const Playlist& playlist) {
    if (!expiries_) {
        // Made on the first question, and before expiries_, whose background callback captures a
        // bare pointer to this worker.
        expiryWorker_ = std::make_unique<WorkerPool>(1);
        expiries_ = std::make_unique<AccountExpiries>(AccountExpiries::Setup{
            .ask =
                [](const Playlist& list) {
                    return XtreamClient().accountExpiry(XtreamServer{
                        .host = list.url, .username = *list.username, .password = *list.password});
                },
            .background = [workers = expiryWorker_.get()](
                              std::function<void()> work) { workers->submit(std::move(work)); },
            .main = main_,
            .changed = [this] { emit listExpiryChanged(); }});
    }
    return expiries_->expiry(playlist);
}

} // namespace ondrel
