/*
 * Wraps a test's QML fragments in a window, then finds items in it by name and saves pictures of
 * it. The constructor installs the texts and context properties before it creates the component,
 * because bindings are first evaluated during creation. If creation fails, the test is marked
 * failed but construction goes on with a null window.
 */
#include "tests/support/qt/SceneWindow.h"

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

std::optional<std::string> readTextCatalog() {
    QFile file(QStringLiteral(":/ondrel/resources/Localizable.xcstrings"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

SceneWindow::Application::Application() {
    // The QML engine and windows need an application to exist first.
    offscreenApp();
}

SceneWindow::SceneWindow(const std::string& lang, const Scene& scene) {
    prefs_.set(L10n::kLanguageKey, lang);
    L10n::install({.prefs = &prefs_, .systemLanguages = {}, .readCatalog = &readTextCatalog});

    // The engine takes ownership of the provider.
    engine_.addImageProvider(QStringLiteral("simge"), new SimgeProvider);
    QQmlContext* context = engine_.rootContext();
    context->setContextProperty(QStringLiteral("theme"), &theme_);
    context->setContextProperty(QStringLiteral("uiLang"), QString::fromStdString(lang));
    context->setContextProperty(QStringLiteral("rtl"), rightToLeft(lang));
    // These come after the built-in properties, so a scene object named "theme" replaces the
    // default one.
    for (auto it = scene.objects.begin(); it != scene.objects.end(); ++it)
        context->setContextProperty(it.key(), it.value());

    // The scene's imports must precede the Window, its window text becomes members of the Window,
    // and its body goes inside sceneRoot. Mirroring set there is inherited by the whole body, so a
    // right-to-left language flips every layout in it without the scene's help.
    const std::string document = "import QtQuick\nimport QtQuick.Window\n" + scene.imports +
                                 "\nWindow {\n visible: true\n width: " + std::to_string(scene.width) +
                                 "\n height: " + std::to_string(scene.height) + "\n color: theme.base\n" +
                                 scene.window +
                                 "\n Item {\n  objectName: \"sceneRoot\"\n"
                                 "  anchors.fill: parent\n  LayoutMirroring.enabled: rtl\n"
                                 "  LayoutMirroring.childrenInherit: true\n" +
                                 scene.body + "\n }\n}\n";
    QQmlComponent component(&engine_);
    // The URL names the document in error messages and is the base for its relative paths.
    component.setData(QByteArray::fromStdString(document), QUrl(QStringLiteral("qrc:/test-scene.qml")));
    root_.reset(component.create());
    EXPECT_TRUE(root_) << component.errorString().toStdString();
    window_ = qobject_cast<QQuickWindow*>(root_.get());
    if (window_) {
        // Showing a window is asynchronous; waiting here lets tests start with one that is on
        // screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));
    }
}

SceneWindow::~SceneWindow() {
    // The QML tree goes first, while the engine, theme and preferences its bindings may read are
    // still alive.
    root_.reset();
    // The texts outlive the preferences they read the language from.
    L10n::install({.prefs = nullptr, .systemLanguages = {}, .readCatalog = &readTextCatalog});
}

std::vector<QQuickItem*> SceneWindow::items(const QString& name) const {
    // Without a window the search gets a null root and finds nothing.
    return namedItems(window_ ? window_->contentItem() : nullptr, name);
}

QQuickItem* SceneWindow::item(const QString& name) const {
    return namedItem(window_ ? window_->contentItem() : nullptr, name);
}

QRectF SceneWindow::sceneRect(const QQuickItem& item) {
    // The qualifier selects the free function; an unqualified call would find this member and
    // recurse.
    return test::sceneRect(item);
}

// Needs a scene that loaded, since the window is used directly. The name gets ".png" appended, so
// "main" writes main.png, replacing an earlier picture of that name.
QImage SceneWindow::save(const std::string& name) {
    const std::filesystem::path folder = ONDREL_SCREENS;
    std::filesystem::create_directories(folder);
    const QImage image = window_->grabWindow();
    EXPECT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(QString::fromStdString((folder / (name + ".png")).string()))) << name;
    return image;
}

} // namespace ondrel::test
