/*
 * Brings up the main window on top of the model and keeps its frame between launches. The
 * constructor builds the model and logs the launch line; show() then loads the QML, restores size
 * and position and shows the window, whose becoming visible starts the model. The frame is written
 * when the application is about to quit, and the destructor drops the engine before the model.
 */
#include "shell/App.h"

#include "shell/Kanit.h"
#include "shell/SystemInfo.h"
#include "shell/Variant.h"
#include "shell/WindowFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>

namespace ondrel {
namespace {

constexpr const char* kMainWindow = "qrc:/qt/qml/Ondrel/main/Main.qml";

std::vector<WindowFrame::Rect> screenRects() {
    std::vector<WindowFrame::Rect> rects;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        rects.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return rects;
}

} // namespace

App::App(Setup setup)
    : prefs_(setup.prefs)
    , model_(std::make_unique<AppModel>(AppModel::Setup{.dataDir = std::move(setup.dataDir),
                                                        .prefs = setup.prefs,
                                                        .clock = setup.clock,
                                                        .kanit = setup.kanit})) {
    Kanit::log(SystemInfo::launchLine(Variant::version(), Variant::name(), SystemInfo::systemName(),
                                      SystemInfo::cpuArchitecture()));
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { saveFrame(); });
}

App::~App() {
    // The window and its bindings go before the model they read.
    engine_.reset();
}

bool App::show() {
    // The style holds for the process; it can be chosen only before the first window loads.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        return true;
    }();
    (void)styled;
    engine_ = std::make_unique<QQmlApplicationEngine>();
    // Set before load(), since bindings in the QML may look appModel up while the window is being
    // created.
    engine_->rootContext()->setContextProperty(QStringLiteral("appModel"), model_.get());
    engine_->load(QUrl(QString::fromLatin1(kMainWindow)));
    const QList<QObject*> roots = engine_->rootObjects();
    // A QML file that fails to load leaves no root objects, and a root that is no window gives
    // null as well; show() reports false for both.
    window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!window_) return false;

    window_->setMinimumSize(QSize(WindowFrame::kMinWidth, WindowFrame::kMinHeight));
    if (const auto placement = WindowFrame::restore(prefs_, screenRects())) {
        window_->resize(placement->width, placement->height);
        // The size is applied even when no position came back; placing the window is then left to
        // the system.
        if (placement->frame) window_->setPosition(placement->frame->x, placement->frame->y);
    }
    // Every showing asks the model to start; only the first one does anything.
    connect(window_, &QWindow::visibleChanged, model_.get(), [this](bool visible) {
        if (visible) model_->start();
    });
    window_->show();
    return true;
}

void App::saveFrame() {
    // Without a loaded window there is no frame to save, and the stored one stays.
    if (!window_) return;
    const QRect frame = window_->geometry();
    WindowFrame::save(prefs_, {frame.x(), frame.y(), frame.width(), frame.height()});
}

} // namespace ondrel
