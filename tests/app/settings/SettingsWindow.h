#pragma once

#include "app/settings/SettingsPage.h"
#include "app/settings/SettingsQml.h"
#include "tests/support/qt/SceneWindow.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace ondrel::test {

// The tab's content area in the smallest main window: beside the 76 wide rail.
constexpr int kViewWidth = 960 - 76;
constexpr int kViewHeight = 560;

// The settings screen in the tab's content area of the smallest main window.
class SettingsWindow : public SceneWindow {
public:
    explicit SettingsWindow(const std::string& lang)
        : SceneWindow(lang, (registerSettingsQmlTypes(),
                             Scene{.imports = "import \"qrc:/qt/qml/Ondrel/settings\"",
                                   .body = "SettingsView { objectName: \"settings\"; anchors.fill: parent }",
                                   .width = kViewWidth,
                                   .height = kViewHeight,
                                   .objects = {{"appModel", QVariant::fromValue<QObject*>(&texts())}}})) {}

    // The prompts look their buttons up through the program's model; here through a page's texts.
    static SettingsPage& texts() {
        static SettingsPage page;
        return page;
    }

    QString tab() { return item("settings")->property("tab").toString(); }
    QString title() { return item("settingsTitle")->property("text").toString(); }
    void pick(const std::string& id) {
        QQuickItem* row = item(QString::fromStdString("sideRow_" + id));
        ASSERT_TRUE(row) << id;
        const QPointF centre = sceneRect(*row).center();
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Every visible text inside the window and none cut short, but the ones a page scrolls.
    void expectFits(const QQuickItem& root, const std::string& where) {
        const QRectF bounds(-0.5, -0.5, kViewWidth + 1, kViewHeight + 1);
        check(&root, bounds, where);
    }

private:
    void check(const QQuickItem* item, const QRectF& bounds, const std::string& where) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickText")) {
            const std::string shown = item->property("text").toString().toStdString();
            EXPECT_FALSE(item->property("truncated").toBool()) << where << ": " << shown;
            const QRectF rect = sceneRect(*item);
            EXPECT_GE(rect.left(), bounds.left()) << where << ": " << shown;
            EXPECT_LE(rect.right(), bounds.right()) << where << ": " << shown;
            EXPECT_LE(item->property("contentWidth").toDouble(), rect.width() + 0.5)
                << where << ": " << shown;
        }
        for (const QQuickItem* child : item->childItems())
            check(child, bounds, where);
    }
};

} // namespace ondrel::test
