/*
 * Builds the program's long-lived objects around one model, loads the main window over them and
 * takes them down again. The constructor makes the model first, since the view services, settings
 * sources, search and catalogs hold references to it, and joins them with callbacks that capture
 * the application. Showing registers the QML types, publishes the objects as context properties,
 * loads the window and restores its frame; the window's first showing then starts the model.
 * Playback ends on a window close, on a signal and when the event loop quits, and the frame is
 * saved at that last point. The destructor's order mirrors these dependencies.
 */
#include "app/window/App.h"

#include "app/engine/EngineQml.h"
#include "app/engine/QtTimerSource.h"
#include "app/health/HealthQml.h"
#include "app/live/OsdState.h"
#include "app/search/SearchTab.h"
#include "app/settings/AppContentSource.h"
#include "app/settings/AppSettingsSource.h"
#include "app/settings/SettingsEnv.h"
#include "app/settings/SettingsPage.h"
#include "app/settings/SettingsQml.h"
#include "app/settings/SpeedTestRun.h"
#include "app/update/ReduceMotion.h"
#include "app/update/StartFilm.h"
#include "app/update/UpdateLaunch.h"
#include "app/update/UpdateQml.h"
#include "app/vod/VodCatalogObject.h"
#include "app/vod/VodModelObject.h"
#include "app/vod/VodQml.h"
#include "app/window/InputFilter.h"
#include "app/window/KanitWindow.h"
#include "app/window/QuitOnSignal.h"
#include "app/window/ShellState.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/model/vod/VodModel.h"
#include "core/model/window/WindowFrame.h"
#include "core/program/Kanit.h"
#include "core/program/L10n.h"
#include "core/program/SystemInfo.h"
#include "core/program/Variant.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqml.h>

namespace ondrel {
namespace {

constexpr const char* kMainWindow = "qrc:/qt/qml/Ondrel/main/Main.qml";
constexpr const char* kTextCatalog = ":/ondrel/resources/Localizable.xcstrings";

// None when the resource cannot be opened. The bytes are copied with their length, so the text
// does not depend on a terminating zero.
std::optional<std::string> readTextCatalog() {
    QFile file(QString::fromLatin1(kTextCatalog));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Keeps the order QLocale gives, which is the user's order of preference.
std::vector<std::string> systemLanguages() {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages())
        languages.push_back(language.toStdString());
    return languages;
}

// The available geometry leaves out panels and docks where the desktop reports them, so a frame is
// checked against the space a window can really use.
std::vector<WindowFrame::Rect> screenRects() {
    std::vector<WindowFrame::Rect> rects;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        rects.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return rects;
}

// Maps each kind by name, so the two enums need not share an order. The switch has no default,
// which lets the compiler warn about a kind added later; the return after it covers a value
// outside the enumerators.
ShellTabs::CatalogRow::Kind catalogRowKind(VodRow::Kind kind) {
    using Kind = ShellTabs::CatalogRow::Kind;
    switch (kind) {
    case VodRow::Kind::group:
        return Kind::group;
    case VodRow::Kind::fav:
        return Kind::fav;
    case VodRow::Kind::recent:
        return Kind::recent;
    case VodRow::Kind::alle:
        return Kind::alle;
    case VodRow::Kind::adultRow:
        return Kind::adultRow;
    }
    return Kind::alle;
}

} // namespace

App::App(Setup setup)
    : prefs_(setup.prefs)
    , kanit_(setup.kanit)
    , clock_(setup.clock)
    , model_(std::make_unique<AppModel>(AppModel::Setup{.dataDir = std::move(setup.dataDir),
                                                        .prefs = setup.prefs,
                                                        .clock = setup.clock,
                                                        .kanit = setup.kanit,
                                                        .parts = std::move(setup.parts)})) {
    // Without timers from the caller the views run on the process's Qt timers; a caller that
    // passes its own must keep them alive as long as the views.
    views_ = std::make_unique<ViewServices>(*model_, prefs_, clock_,
                                            setup.viewTimers ? *setup.viewTimers : qtTimers());
    KanitModelTarget::Shell& kanitShell = model_->kanitShell();
    // These hooks capture the application and reach into the views, so the destructor has to empty
    // them before the views go.
    kanitShell.pokeOsd = [this] { views_->osd().poke(); };
    kanitShell.requestPanel = [this](const std::string& name) {
        views_->osd().setPanelRequest(QString::fromStdString(name));
    };
    // The engine is looked up at each turn instead of being captured, so the hook follows whatever
    // player the model has at that moment.
    kanitShell.turnWheel = [this](int32_t lines) {
        return KanitWindow::turnWheel(views_->input(), model_->engine(), lines);
    };
    kanitShell.savePicture = &KanitWindow::savePicture;
    // The language is read when the factory runs, not here: the texts are installed further down
    // in this constructor.
    speedRun_ = std::make_unique<SpeedTestRun>([this] { return SpeedTest::standard(prefs_, L10n::code()); });
    SpeedTestRun::setProcess(speedRun_.get());
    content_ = std::make_unique<AppContentSource>(*model_, prefs_);
    const KanitSwitches& switches = kanit_.switches();
    // The self-test answer has three states: no switch leaves it empty, true gives "evet" and
    // false gives "hayir". The callbacks use the model, so the updater has to go before it.
    updates_ = std::make_unique<UpdateLaunch>(Updater::Setup{
        .version = Variant::version(),
        .selfTest = kanit_.on(),
        .selfTestAnswer = switches.acceptUpdate
                              ? std::optional<std::string>(*switches.acceptUpdate ? "evet" : "hayir")
                              : std::nullopt,
        .selfTestVersionCode = switches.updateVersionCode,
        .selfTestTarget = switches.updateTarget ? std::optional<std::filesystem::path>(*switches.updateTarget)
                                                : std::nullopt,
        .text = [](std::string_view key) { return L10n::t(key); },
        .notice = [this](const std::string& text) { model_->say(QString::fromStdString(text)); },
        .progress =
            [this](const std::string& text) {
                // An empty progress text clears the busy field instead of showing an empty line:
                // "" publishes none, while any other text is published as it is.
                model_->core().publish(ModelState::Field::busy, &ModelState::busy,
                                       text.empty() ? std::nullopt : std::optional<std::string>(text));
            },
        .quit = [] { QCoreApplication::quit(); }});
    sections_ = std::make_unique<AppSettingsSource>(*model_, prefs_, &updates_->updater());
    search_ = std::make_unique<SearchTab>(*model_, prefs_, clock_);
    films_ = std::make_unique<VodCatalogObject>(CatalogKind::vod, *model_, prefs_);
    series_ = std::make_unique<VodCatalogObject>(CatalogKind::series, *model_, prefs_);
    // A film or series found by the search opens on its tab's detail page.
    search_->setOpenDetail([this](const CatalogItem& item) {
        // Anything but a series opens in the films holder. Both holders are looked up at the call,
        // so they must outlive the search tab.
        VodCatalogObject& holder = item.kind == CatalogKind::series ? *series_ : *films_;
        return holder.open(QString::fromStdString(item.id));
    });
    // Leaving a film or series tab for the search hands over its selected category.
    search_->setCatalogRowOf([this](CatalogKind kind) -> std::optional<ShellTabs::CatalogRow> {
        // A catalog without a browse model, or one with no row selected, hands over nothing.
        const VodModelObject* browse = (kind == CatalogKind::series ? *series_ : *films_).vm();
        const std::optional<VodRow> row = browse ? browse->model()->selectedRow() : std::nullopt;
        if (!row) return std::nullopt;
        return ShellTabs::CatalogRow{
            .kind = catalogRowKind(row->kind), .category = row->name, .label = row->label};
    });
    connect(model_.get(), &AppModel::langTickChanged, &LanguageTick::process(), &LanguageTick::changed);
    // A process-wide record of plain pointers into this object. It owns nothing, so the destructor
    // clears it before the objects it names are destroyed.
    SettingsEnv::process() = {.prefs = &prefs_,
                              .speedRefs = SpeedRefStore::shared().get(),
                              .say = [this](const QString& text) { model_->say(text); },
                              .content = content_.get(),
                              .sections = sections_.get(),
                              .clock = &clock_};
    L10n::install({.prefs = &prefs_, .systemLanguages = &systemLanguages, .readCatalog = &readTextCatalog});
    Kanit::log(SystemInfo::launchLine(Variant::version(), Variant::name(), SystemInfo::systemName(),
                                      SystemInfo::cpuArchitecture()));
    // Runs while the event loop is leaving, when the window still exists to be measured; playback
    // has ended by then.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        model_->endPlayback();
        saveFrame();
    });
    // The sessions end at once, as on closing the window: the loop may not get to its end.
    signals_ = std::make_unique<QuitOnSignal>([this](int) {
        model_->endPlayback();
        QCoreApplication::quit();
    });
}

// Takes things down against their dependencies: first whatever can still call in, then the window,
// then the objects it read, and the model last. Moving a line can leave a reference to something
// already destroyed.
App::~App() {
    signals_.reset();
    // The self-test run's steps no longer reach the views once they go.
    KanitModelTarget::Shell& kanitShell = model_->kanitShell();
    kanitShell.pokeOsd = {};
    kanitShell.requestPanel = {};
    kanitShell.turnWheel = {};
    kanitShell.savePicture = {};
    // The window and its bindings go before the model they read.
    engine_.reset();
    speedRun_.reset();
    // Cleared ahead of the sections and content it points to.
    SettingsEnv::process() = {};
    // Goes before the updates, because it holds a pointer to their updater.
    sections_.reset();
    updates_.reset();
    content_.reset();
    // Its callbacks look into both catalog holders, so it goes before them.
    search_.reset();
    series_.reset();
    films_.reset();
    startFilm_.reset();
    views_.reset();
    model_.reset();
    // The texts outlive the preferences they read the language from.
    L10n::install({.prefs = nullptr, .systemLanguages = &systemLanguages, .readCatalog = &readTextCatalog});
}

// Order matters throughout: style and types before the engine, context properties before the load,
// frame before the showing. Returns false when the file yields no root object or its first root is
// not a Quick window; nothing after that point runs then.
bool App::show() {
    // The style holds for the process; it can be chosen only before the first window loads.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        registerEngineQmlTypes();
        registerUpdateQmlTypes();
        registerHealthQmlTypes();
        registerSettingsQmlTypes();
        registerVodQmlTypes();
        qmlRegisterType<ShellState>("Ondrel.Shell", 1, 0, "ShellState");
        qmlRegisterUncreatableType<SearchModel>("Ondrel.Search", 1, 0, "SearchModel",
                                                QStringLiteral("made by the search tab"));
        return true;
    }();
    (void)styled;
    // The start film plays once over the first window, unless the desktop asks for less motion.
    // Without the film beside the program (a test, a broken install) nothing covers the window.
    if (!startFilm_) {
        const std::optional<std::filesystem::path> film = StartFilm::bundledFilm();
        // The desktop is asked about motion only when there is a film to play.
        const bool reduceMotion = film && ReduceMotion::fromDesktop();
        if (film && StartFilm::shownAtLaunch(kanit_.on(), kanit_.switches().film, reduceMotion))
            startFilm_ = std::make_unique<StartFilm>(StartFilm::Setup{
                .film = film, .reduceMotion = reduceMotion, .makePlayer = StartFilm::vlcPlayers(clock_)});
    }
    engine_ = std::make_unique<QQmlApplicationEngine>();
    // Set before the load, so the bindings find these names at their first evaluation. The engine
    // does not own the objects, and the start film may be null here.
    engine_->rootContext()->setContextProperty(QStringLiteral("appModel"), model_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("startFilm"), startFilm_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("searchTab"), search_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("filmCatalog"), films_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("seriesCatalog"), series_.get());
    views_->attach(*engine_);
    engine_->load(QUrl(QString::fromLatin1(kMainWindow)));
    const QList<QObject*> roots = engine_->rootObjects();
    window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!window_) return false;
    views_->attach(*window_);

    window_->setMinimumSize(QSize(WindowFrame::kMinWidth, WindowFrame::kMinHeight));
    // A placement always carries a size but not always a position; without one the window system
    // chooses where the window goes.
    if (const auto placement = WindowFrame::restore(prefs_, screenRects())) {
        window_->resize(placement->width, placement->height);
        if (placement->frame) window_->setPosition(placement->frame->x, placement->frame->y);
    }
    // Closing the window quits the program; playback ends while the window is still there.
    window_->installEventFilter(this);
    // Every showing asks the model to start; only the first one does anything.
    connect(window_, &QWindow::visibleChanged, model_.get(), [this](bool visible) {
        if (visible) model_->start();
    });
    // Comes after the frame and the visibility connection: a showing before them would use the
    // wrong size or pass without starting the model.
    window_->show();
    updates_->started();
    return true;
}

std::optional<RelaunchPlan> App::takeRelaunch() {
    return updates_ ? updates_->take() : std::nullopt;
}

// Ends playback but does not consume the close, so the window still closes. The quit that follows
// ends playback again, so ending it must stand being repeated.
bool App::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) model_->endPlayback();
    return QObject::eventFilter(watched, event);
}

// Without a window nothing is written and the stored frame stays. The geometry excludes the
// window's decorations, as does the position set on restoring, so the frame does not creep from
// run to run.
void App::saveFrame() {
    if (!window_) return;
    const QRect frame = window_->geometry();
    WindowFrame::save(prefs_, {frame.x(), frame.y(), frame.width(), frame.height()});
}

} // namespace ondrel
