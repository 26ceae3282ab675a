/*
 * Gives QML its view of the core: getters convert the core's state to Qt types on each read, and
 * changed() turns a field the core reports into that property's signal. The converted values are
 * not cached, so a binding that gets its signal reads the current state. Calls the other way,
 * start() and activate(), go on to core_, and text() looks a key up through the function given at
 * construction.
 */
#include "shell/AppModel.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace ondrel {
namespace {

QString qt(std::string_view text) {
    // The size is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

AppModel::AppModel(Setup setup, QObject* parent)
    : QObject(parent)
    , text_(setup.text)
    , main_(this) {
    core_ = std::make_unique<AppCore>(AppCore::Environment{
        .dataDir = std::move(setup.dataDir),
        .prefs = setup.prefs,
        .clock = setup.clock,
        .main = main_,
        .events = events_,
        .kanit = setup.kanit,
        .atQuit =
            [this](std::function<void()> work) {
                // This object is the connection's context, so the work is dropped if the model
                // goes before the application quits.
                connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, std::move(work));
            },
        .text = setup.text,
    });
    // Set once the core is built, so changes from here on, those of start() included, reach
    // changed().
    core_->setObserver([this](ModelState::Field field) { changed(field); });
}

AppModel::~AppModel() = default;

void AppModel::start() {
    // Read before the call, as start() leaves the starting phase. The identity is resolved only in
    // that first start, so later calls emit nothing here.
    const bool wasStarting = state().phase.kind == AppPhase::Kind::starting;
    core_->start();
    if (wasStarting) emit identityChanged();
}

void AppModel::activate(qint64 playlistId, bool force) {
    // The view knows playlists by id only. An id that is not in the list, such as one from a view
    // not redrawn yet, is ignored.
    for (const Playlist& playlist : state().playlists) {
        if (playlist.id == playlistId) {
            core_->activate(playlist, force);
            return;
        }
    }
}

QString AppModel::text(const QString& key) const {
    const std::string k = key.toStdString();
    return qt(text_ ? text_(k) : k);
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
    // Resolved in start(); identityChanged() then tells the view to read it again.
    return qt(core_->identity().mac);
}

QString AppModel::deviceKey() const {
    return qt(core_->identity().key);
}

QVariantList AppModel::playlists() const {
    QVariantList out;
    // A playlist without an id is given out as -1; activate(-1) does not match it, since an empty
    // optional equals no number.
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

QString AppModel::group() const {
    return state().group ? qt(*state().group) : QString();
}

QString AppModel::countrySel() const {
    return qt(state().countrySel);
}

QString AppModel::busy() const {
    return state().busy ? qt(*state().busy) : QString();
}

QString AppModel::themeKey() const {
    return qt(state().themeKey);
}

QString AppModel::liveSort() const {
    return QString::fromLatin1(raw(state().liveSort));
}

void AppModel::changed(ModelState::Field field) {
    using F = ModelState::Field;
    // Without a default case, compilers that check enum switches can point out a new field that
    // has no signal yet.
    switch (field) {
    case F::phase:
        emit phaseChanged();
        // Sent for phase and gate alike, so the shown gate is read again when either moves.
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
    }
}

} // namespace ondrel
