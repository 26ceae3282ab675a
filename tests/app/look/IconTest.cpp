/*
 * Follows an icon from its key to its pixels: a key resolves to an icon name, the name to a file
 * name, the file to a cached drawing, and the drawing is rendered in a colour. The tests take
 * these steps in that order, then fetch images through the QML image provider and finally draw the
 * icons in a window. Tests that load drawings start the off-screen application first.
 */
#include "app/look/IconCache.h"
#include "app/look/IconKeys.h"
#include "app/look/Simge.h"
#include "app/look/SimgeProvider.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/OffscreenApp.h"
#include "tests/support/qt/ScreenShot.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace ondrel::test {
namespace {

// Icons the screens name directly.
const char* const kDirect[] = {"od_yukleniyor", "od_tam_ekran", "od_ayarlar"};

// What the screens rely on: every symbol names one of the program's own icons, an outlined and
// a filled symbol are two drawings where the views tell them apart, and any other key is its own
// name.
TEST(IconKeysTest, SymbolsNameTheProgramsIcons) {
    // An empty table would let the loop below pass without checking a thing.
    ASSERT_FALSE(IconKeys::aliases().empty());
    for (const IconKeys::Alias& alias : IconKeys::aliases()) {
        EXPECT_EQ(IconKeys::asset(alias.symbol), alias.name) << alias.symbol;
        EXPECT_TRUE(alias.name.starts_with("od_")) << alias.symbol;
        EXPECT_EQ(IconKeys::asset(alias.name), alias.name) << "an icon name is no alias";
    }
    EXPECT_EQ(IconKeys::asset("heart"), "od_favori_bos");
    EXPECT_EQ(IconKeys::asset("heart.fill"), "od_favori");
    EXPECT_NE(IconKeys::asset("star"), IconKeys::asset("star.fill"));
    EXPECT_NE(IconKeys::asset("circle"), IconKeys::asset("largecircle.fill.circle"));
    EXPECT_EQ(IconKeys::asset("lock"), IconKeys::asset("lock.fill"));
    // Lookup is exact: a capital letter, a trailing space or an unlisted suffix makes a key
    // unknown, and it comes back unchanged, as the empty key does.
    for (const char* key : {"od_tam_ekran", "heart.slash", "Heart", "", "chevron.left "})
        EXPECT_EQ(IconKeys::asset(key), key) << "'" << key << "' is its own name";
}

TEST(IconKeysTest, FileNames) {
    // Aliases resolve first, then a leading od_ goes and underscores become hyphens: heart to
    // od_favori_bos to favori-bos. In x_od_y the od_ is not at the start and stays.
    const std::pair<const char*, const char*> rows[] = {
        {"od_favori_bos", "favori-bos"}, {"heart", "favori-bos"},        {"od_ileri_30", "ileri-30"},
        {"goforward.10", "ileri-30"},    {"od_tam_ekran", "tam-ekran"},  {"chevron.left.circle", "geri"},
        {"arrow.left", "geri"},          {"my_own_icon", "my-own-icon"}, {"x_od_y", "x-od-y"},
    };
    for (const auto& [key, file] : rows)
        EXPECT_EQ(IconCache::fileName(key), file) << key;
}

TEST(SimgeTest, EveryIconHasItsDrawing) {
    offscreenApp();
    for (const IconKeys::Alias& alias : IconKeys::aliases()) {
        EXPECT_TRUE(Simge::ns(alias.symbol)) << alias.symbol;
        EXPECT_TRUE(Simge::ns(alias.name)) << alias.name;
    }
    for (const char* name : kDirect)
        EXPECT_TRUE(Simge::ns(name)) << name;
    EXPECT_EQ(Simge::ns("chevron.left.circle"), Simge::ns("chevron.left")) << "one cached drawing";
    EXPECT_FALSE(Simge::ns("od_gibt_es_nicht"));
    EXPECT_FALSE(Simge::cache().holds("gibt-es-nicht"));
}

TEST(IconCacheTest, AMissingIconIsLookedUpAgain) {
    offscreenApp();
    TempDir folder;
    IconCache cache(QString::fromStdString(folder.path().string()));
    EXPECT_FALSE(cache.find("od_spaeter"));
    EXPECT_FALSE(cache.holds("spaeter"));

    // A file that exists but does not parse counts as missing too, and is not remembered.
    writeFile(folder / "kaputt.svg", "<svg this is not");
    EXPECT_FALSE(cache.find("od_kaputt"));
    EXPECT_FALSE(cache.holds("kaputt"));

    writeFile(
        folder / "spaeter.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M4 4h16v16H4Z"/></svg>)");
    // The same cache object finds the file written after the first miss; had it kept the miss,
    // this would fail.
    EXPECT_TRUE(cache.find("od_spaeter"));
    EXPECT_TRUE(cache.holds("spaeter"));
}

TEST(SimgeTest, IconsAreTintedByComposition) {
    offscreenApp();
    const auto icon = Simge::ns("xmark");
    ASSERT_TRUE(icon);
    const QImage image = icon->render(QSize(48, 48), QColor(255, 0, 0));
    // Counts the pixels that are not transparent, so that a blank image, which would pass the
    // colour checks, fails at the end.
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) continue;
            ++covered;
            ASSERT_EQ(qGreen(pixel), 0) << x << "," << y;
            ASSERT_EQ(qBlue(pixel), 0) << x << "," << y;
        }
    }
    EXPECT_GT(covered, 100);
    EXPECT_EQ(qAlpha(image.pixel(24, 2)), 0) << "transparent beside the strokes";

    SimgeProvider provider;
    QSize size;
    // The id is the icon name, a slash and the colour in hex. An unknown icon still yields an
    // image of the requested size, fully transparent, not a null one.
    const QImage drawn = provider.requestImage("od_kapat/00ff00", &size, QSize(32, 32));
    EXPECT_EQ(size, QSize(32, 32));
    EXPECT_EQ(qGreen(drawn.pixel(16, 16)), 255);
    const QImage missing = provider.requestImage("od_gibt_es_nicht/00ff00", &size, QSize(20, 20));
    EXPECT_EQ(missing.size(), QSize(20, 20));
    for (int y = 0; y < missing.height(); ++y)
        for (int x = 0; x < missing.width(); ++x)
            ASSERT_EQ(qAlpha(missing.pixel(x, y)), 0);
}

TEST(SimgeTest, AllIconsInTheViews) {
    offscreenApp();
    QQmlEngine engine;
    // The engine takes ownership of the provider.
    engine.addImageProvider("simge", new SimgeProvider);
    QStringList keys;
    for (const IconKeys::Alias& alias : IconKeys::aliases()) {
        const QString name = QString::fromUtf8(alias.name.data(), static_cast<qsizetype>(alias.name.size()));
        if (!keys.contains(name)) keys << name;
    }
    for (const char* name : kDirect)
        keys << name;
    engine.rootContext()->setContextProperty("iconKeys", keys);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import "qrc:/qt/qml/Ondrel/common"
        Window {
            width: 8 * 72; height: 6 * 72; visible: true; color: "#161C24"
            Grid {
                anchors.fill: parent; anchors.margins: 12; columns: 8; spacing: 24
                Repeater {
                    model: iconKeys
                    AppIcon { key: modelData; size: 48; color: index % 2 ? "#8FBEEA" : "#F2F2F2" }
                }
            }
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    const QImage shot = window->grabWindow();
    saveShot(shot);
    // The first icon (an outlined heart in white) left marks in its cell.
    int marked = 0;
    // With a margin of 12 and 48-pixel icons, the first cell spans 12 to 59. Index 0 is drawn in
    // #F2F2F2, red 242, over a background of red 22, so a threshold of 200 picks out the strokes.
    for (int y = 12; y < 60; ++y)
        for (int x = 12; x < 60; ++x)
            if (qRed(shot.pixel(x, y)) > 200) ++marked;
    EXPECT_GT(marked, 50);
}

} // namespace
} // namespace ondrel::test
