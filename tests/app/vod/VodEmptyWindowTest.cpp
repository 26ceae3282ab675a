#include "core/program/L10n.h"
#include "tests/app/vod/AppStandIn.h"
#include "tests/app/vod/VodPiecesWindow.h"

#include <QQuickItem>

namespace ondrel::test {
namespace {

// The films or series tab before any browse model: a holder without one, the application's
// progress text in a stand-in for the application model.
class VodEmptyWindowTest : public VodPiecesTest {
protected:
    // The kind is pasted into a single-quoted QML literal, so it must not contain a quote. The
    // scene is handed plain pointers to the fixture's members, so the returned window has to go
    // before the fixture does, as a local in the test body does.
    std::unique_ptr<SceneWindow> tab(const std::string& kind) {
        return std::make_unique<SceneWindow>(
            GetParam(),
            SceneWindow::Scene{.imports = "import \"file://" ONDREL_QML_DIR "/vod\"",
                               .body =
                                   "QtObject { id: holder; property var vm: null; property var detail: null; "
                                   "property string kind: '" +
                                   kind + "' }\nVodView { anchors.fill: parent; cat: holder; pal: theme }",
                               .objects = {{"logos", QVariant::fromValue<QObject*>(&logos)},
                                           {"appModel", QVariant::fromValue<QObject*>(&app)}}});
    }
    AppStandIn app;
};

TEST_P(VodEmptyWindowTest, WithoutPlaylistEachTabShowsItsEmptyTextAlone) {
    auto films = tab("vod");
    ASSERT_TRUE(films->item("vodEmptyText"));
    EXPECT_EQ(films->item("vodEmptyText")->property("text").toString().toStdString(),
              L10n::t("Empty.SETS.title"));
    EXPECT_FALSE(films->item("vodEmptyIcon")->isVisible());
    shot(*films);
    // Closes the films window first, so the two scenes never exist side by side.
    films.reset();
    auto series = tab("series");
    EXPECT_EQ(series->item("vodEmptyText")->property("text").toString().toStdString(),
              L10n::t("Empty.SETS.s1"));
}

TEST_P(VodEmptyWindowTest, LoadingShowsTheIconOverEachNewProgressTextThenTheEmptyTextAgain) {
    auto window = tab("vod");
    app.setBusy(QStringLiteral("Filme werden geladen … 40 %"));
    // Lets the event loop run so the scene can take up the new text before it is read.
    QTest::qWait(20);
    QQuickItem* text = window->item("vodEmptyText");
    EXPECT_TRUE(window->item("vodEmptyIcon")->isVisible());
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Filme werden geladen … 40 %"));
    shot(*window);
    app.setBusy(QStringLiteral("Filme werden geladen … 80 %"));
    QTest::qWait(20);
    // The same item must still be there: new progress changes the text in place, and the pointer
    // taken above stays usable for the checks below.
    EXPECT_EQ(window->item("vodEmptyText"), text);
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Filme werden geladen … 80 %"));
    app.setBusy(QString());
    QTest::qWait(20);
    EXPECT_FALSE(window->item("vodEmptyIcon")->isVisible());
    EXPECT_EQ(text->property("text").toString().toStdString(), L10n::t("Empty.SETS.title"));
}

// The empty texts of every language stay inside the tab at the window's minimum size.
TEST_P(VodEmptyWindowTest, EmptyTextFitsTheMinimumWindowInEveryLanguage) {
    // Each window gets its language from this loop, not from GetParam().
    for (const std::string_view lang : L10n::languages) {
        SceneWindow window(
            std::string(lang),
            SceneWindow::Scene{.imports = "import \"file://" ONDREL_QML_DIR "/vod\"",
                               .body = "QtObject { id: holder; property var vm: null; property var "
                                       "detail: null; property string kind: 'series' }\n"
                                       "VodView { anchors.fill: parent; anchors.leftMargin: 76; "
                                       "cat: holder; pal: theme }",
                               .objects = {{"logos", QVariant::fromValue<QObject*>(&logos)},
                                           {"appModel", QVariant::fromValue<QObject*>(&app)}}});
        const QRectF text = SceneWindow::sceneRect(*window.item("vodEmptyText"));
        EXPECT_GE(text.left(), 76) << lang;
        EXPECT_LE(text.right(), 960) << lang;
        // A text without width could pass both edge checks, so this one makes sure something is
        // laid out. The edges are in scene coordinates, where the view's left margin of 76 is
        // where the tab begins.
        EXPECT_GT(text.width(), 0) << lang;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, VodEmptyWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
