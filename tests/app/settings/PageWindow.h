#pragma once

#include "app/settings/SettingsQml.h"
#include "core/program/L10n.h"
#include "tests/support/qt/SceneWindow.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ondrel::test {

// The width a settings page gets beside the rail and the sidebar in the smallest main window
// (960 × 560), and the height under the page title.
inline constexpr int kPageWidth = 560;
inline constexpr int kPageHeight = 460;

// The controls' colours as the main window sets them.
inline constexpr const char* kMainPalette = R"(
    palette.window: theme.base
    palette.windowText: "#f2f2f2"
    palette.base: theme.card
    palette.alternateBase: theme.panel
    palette.text: "#f2f2f2"
    palette.button: theme.header
    palette.buttonText: "#f2f2f2"
    palette.highlight: theme.accent)";

// A scene window over the settings pages; `body` is placed in a page frame of the smallest size
// with the object name "frame".
class PageWindow : public SceneWindow {
public:
    // `windowHeight` above the smallest shows the whole of a page that scrolls in its frame.
    PageWindow(const std::string& lang, const std::string& body, const QVariantMap& objects = {},
               int windowHeight = 560)
        : SceneWindow(lang,
                      (registerSettingsQmlTypes(), Scene{.imports = "import \"qrc:/qt/qml/Ondrel/settings\"",
                                                         .body = frame(body),
                                                         .height = windowHeight,
                                                         .objects = objects})) {}

    // Every visible text under the item: none cut short, none beyond the frame; a page that
    // scrolls in its frame is held to the frame's width only.
    void expectFits(const QQuickItem& page, bool scrolls = false) {
        QRectF bounds = sceneRect(*item("frame")).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (scrolls) bounds.setBottom(1e9);
        std::vector<const QQuickItem*> texts;
        gather(&page, texts);
        for (const QQuickItem* text : texts) {
            const QString shown = text->property("text").toString();
            EXPECT_FALSE(text->property("truncated").toBool()) << shown.toStdString();
            const QRectF rect = sceneRect(*text);
            const double drawn = text->property("contentWidth").toDouble();
            EXPECT_TRUE(bounds.contains(rect)) << shown.toStdString();
            EXPECT_LE(drawn, rect.width() + 0.5) << shown.toStdString();
        }
    }

    // The 16 languages of the program.
    static std::vector<std::string> languages() { return {L10n::languages.begin(), L10n::languages.end()}; }

private:
    static std::string frame(const std::string& body) {
        return "Item {\n objectName: \"frame\"\n x: 40; y: 60; width: " + std::to_string(kPageWidth) +
               "; height: " + std::to_string(kPageHeight) + "\n" + body + "\n}";
    }
    static void gather(const QQuickItem* item, std::vector<const QQuickItem*>& texts) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickText")) texts.push_back(item);
        for (const QQuickItem* child : item->childItems())
            gather(child, texts);
    }
};

} // namespace ondrel::test
