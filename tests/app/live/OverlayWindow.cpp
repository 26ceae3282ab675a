/*
 * Builds a real QML window around a piece of scene text and lets tests find, click, drag and
 * photograph what is in it. The constructor registers the types, installs the texts for the
 * language, fills the root context and only then creates the document, since its bindings read all
 * of these. Lookups go by object name, and input ends with a settle() so that a test can check the
 * result at once.
 */
#include "tests/app/live/OverlayWindow.h"

#include "app/health/HealthQml.h"
#include "app/live/LiveQml.h"
#include "app/look/LogoView.h"
#include "app/look/SimgeProvider.h"
#include "core/program/L10n.h"
#include "tests/support/qt/NamedItems.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace ondrel::test {
namespace {

// The size is passed along so that the text does not end at a zero byte. A file that cannot be
// opened gives no value, not an empty catalog.
std::optional<std::string> readTextCatalog() {
    QFile file(QStringLiteral(ONDREL_TEXTS));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

// Runs before the other members are built, because application_ is declared first: the QML engine
// needs the Qt application to exist.
OverlayWindow::Application::Application() {
    offscreenApp();
}

OverlayWindow::OverlayWindow(const std::string& lang, int width, int height, const std::string& scene) {
    registerLiveQmlTypes();
    registerHealthQmlTypes();
    // The static initialiser runs once per process, so the type is registered once however many
    // windows the tests open.
    static const bool views = [] {
        qmlRegisterType<LogoView>("Ondrel.Views", 1, 0, "LogoView");
        return true;
    }();
    (void)views;
    prefs_.set(L10n::kLanguageKey, lang);
    // The texts now hold a pointer to this window's prefs_, which is why the destructor installs
    // them again without it.
    L10n::install({.prefs = &prefs_, .systemLanguages = {}, .readCatalog = &readTextCatalog});

    // The engine takes ownership of the provider.
    engine_.addImageProvider(QStringLiteral("simge"), new SimgeProvider);
    QQmlContext* context = engine_.rootContext();
    context->setContextProperty(QStringLiteral("theme"), &theme_);
    context->setContextProperty(QStringLiteral("design"), &design_);
    context->setContextProperty(QStringLiteral("osd"), &osd_);
    context->setContextProperty(QStringLiteral("overlayRules"), &rules_);
    context->setContextProperty(QStringLiteral("rtl"), rightToLeft(lang));

    const std::string document =
        "import QtQuick\nimport QtQuick.Window\nimport \"file://" + std::string(ONDREL_QML_DIR) +
        "/live\" as Live\nWindow {\n visible: true\n width: " + std::to_string(width) +
        "\n height: " + std::to_string(height) +
        "\n color: \"#203040\"\n Item {\n  objectName: \"sceneRoot\"\n"
        "  anchors.fill: parent\n  LayoutMirroring.enabled: rtl\n"
        "  LayoutMirroring.childrenInherit: true\n" +
        scene + "\n }\n}\n";
    QQmlComponent component(&engine_);
    // The URL gives the document a place in the QML folder for resolving relative paths; the text
    // comes from memory, and no such file has to exist.
    component.setData(QByteArray::fromStdString(document),
                      QUrl::fromLocalFile(QString(ONDREL_QML_DIR) + "/overlay-test-scene.qml"));
    root_.reset(component.create());
    EXPECT_TRUE(root_) << component.errorString().toStdString();
    window_ = qobject_cast<QQuickWindow*>(root_.get());
    if (window_) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));
    }
    settle();
}

OverlayWindow::~OverlayWindow() {
    // The scene goes first, while the preferences its texts may depend on are still installed.
    root_.reset();
    L10n::install({.prefs = nullptr, .systemLanguages = {}, .readCatalog = &readTextCatalog});
}

std::vector<QQuickItem*> OverlayWindow::items(const QString& name) const {
    return namedItems(window_ ? window_->contentItem() : nullptr, name);
}

QQuickItem* OverlayWindow::item(const QString& name) const {
    return namedItem(window_ ? window_->contentItem() : nullptr, name);
}

// Visual items are searched first. Plain objects such as a scene's session are not in the visual
// tree and are found through the QObject children.
QObject* OverlayWindow::object(const QString& name) const {
    if (QQuickItem* found = item(name)) return found;
    return root_ ? root_->findChild<QObject*>(name) : nullptr;
}

QRectF OverlayWindow::sceneRect(const QQuickItem& item) {
    return test::sceneRect(item);
}

void OverlayWindow::settle() {
    // Handling one event can post another, so a single round may leave work behind.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void OverlayWindow::click(QPointF at) {
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    settle();
}

void OverlayWindow::drag(QPointF from, QPointF to) {
    QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    constexpr int kSteps = 8;
    // Intermediate moves make it a drag and not a jump: from 100 to 300 they fall on 125, 150 and
    // so on, the eighth exactly on the end point.
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(window_, (from + (to - from) * i / kSteps).toPoint());
    QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    settle();
}

void OverlayWindow::save(const std::string& name) {
    settle();
    const std::filesystem::path folder = ONDREL_SCREENS;
    std::filesystem::create_directories(folder);
    const QImage image = window_->grabWindow();
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(QString::fromStdString((folder / (name + ".png")).string()))) << name;
}

} // namespace ondrel::test
