#include "tests/support/qt/ScreenShot.h"
#include "app/look/IconCache.h"
#include "app/look/IconKeys.h"
#include "app/look/Simge.h"
#include "app/look/SimgeProvider.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/OffscreenApp.h"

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

// Every symbol name of the alias table with its icon name.
const std::pair<const char*, const char*> kAliases[] = {
    {"heart", "od_favori_bos"},
    {"heart.fill", "od_favori"},
    {"star", "od_yildiz_bos"},
    {"star.fill", "od_yildiz"},
    {"lock", "od_kilit"},
    {"lock.fill", "od_kilit"},
    {"lock.open", "od_kilit_acik"},
    {"lock.open.fill", "od_kilit_acik"},
    {"circle", "od_secim_bos"},
    {"largecircle.fill.circle", "od_secim_dolu"},
    {"chevron.left", "od_geri"},
    {"chevron.left.circle", "od_geri"},
    {"arrow.left", "od_geri"},
    {"chevron.right", "od_ileri"},
    {"chevron.right.circle", "od_ileri"},
    {"chevron.down", "od_asagi"},
    {"play.fill", "od_oynat"},
    {"play.circle", "od_oynat"},
    {"pause.fill", "od_duraklat"},
    {"arrow.up.left.and.arrow.down.right", "od_bildformat"},
    {"checkmark.circle.fill", "od_daire_tik"},
    {"checkmark", "od_tik"},
    {"tv", "od_canli_tv"},
    {"film", "od_filmler"},
    {"speaker.wave.2", "od_ses"},
    {"speaker.wave.2.fill", "od_ses"},
    {"speaker.slash.fill", "od_ses_kapali"},
    {"xmark", "od_kapat"},
    {"xmark.circle.fill", "od_daire_carpi"},
    {"square", "od_kutu_bos"},
    {"checkmark.square.fill", "od_kutu_dolu"},
    {"info.circle", "od_bilgi"},
    {"goforward.30", "od_ileri_30"},
    {"goforward.10", "od_ileri_30"},
    {"gobackward.30", "od_geri_30"},
    {"gobackward.10", "od_geri_30"},
    {"backward.end.fill", "od_onceki"},
    {"forward.end.fill", "od_sonraki"},
    {"exclamationmark.triangle", "od_uyari"},
    {"captions.bubble", "od_altyazi"},
    {"arrow.up.arrow.down", "od_yukari_asagi"},
    {"pip.enter", "od_pip"},
    {"pip.exit", "od_pip"},
    {"clock.arrow.circlepath", "od_arsiv"},
    {"list.bullet", "od_yayin_akisi"},
    {"list.bullet.rectangle", "od_yayin_akisi"},
    {"server.rack", "od_sunucu"},
    {"plus.circle", "od_ekle"},
    {"globe", "od_dunya"},
    {"play.rectangle.on.rectangle", "od_uygulama"},
};

// Icons the screens name directly.
const char* const kDirect[] = {"od_yukleniyor", "od_tam_ekran", "od_ayarlar"};

TEST(IconKeysTest, TheAliasTable) {
    ASSERT_EQ(std::size(kAliases), 50u);
    std::set<std::string> names;
    for (const auto& [symbol, name] : kAliases) {
        EXPECT_EQ(IconKeys::asset(symbol), name) << symbol;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 39u);
    for (const char* key : {"od_tam_ekran", "heart.slash", "Heart", "", "chevron.left "})
        EXPECT_EQ(IconKeys::asset(key), key) << "'" << key << "' is its own name";
}

TEST(IconKeysTest, FileNames) {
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
    for (const auto& [symbol, name] : kAliases) {
        EXPECT_TRUE(Simge::ns(symbol)) << symbol;
        EXPECT_TRUE(Simge::ns(name)) << name;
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

    writeFile(folder / "kaputt.svg", "<svg this is not");
    EXPECT_FALSE(cache.find("od_kaputt"));
    EXPECT_FALSE(cache.holds("kaputt"));

    writeFile(
        folder / "spaeter.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M4 4h16v16H4Z"/></svg>)");
    EXPECT_TRUE(cache.find("od_spaeter"));
    EXPECT_TRUE(cache.holds("spaeter"));
}

TEST(SimgeTest, IconsAreTintedByComposition) {
    offscreenApp();
    const auto icon = Simge::ns("xmark");
    ASSERT_TRUE(icon);
    const QImage image = icon->render(QSize(48, 48), QColor(255, 0, 0));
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
    engine.addImageProvider("simge", new SimgeProvider);
    QStringList keys;
    for (const auto& [symbol, name] : kAliases)
        if (!keys.contains(name)) keys << name;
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
    for (int y = 12; y < 60; ++y)
        for (int x = 12; x < 60; ++x)
            if (qRed(shot.pixel(x, y)) > 200) ++marked;
    EXPECT_GT(marked, 50);
}

} // namespace
} // namespace ondrel::test
