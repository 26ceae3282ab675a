/*
 * Checks the settings page that measures the cache folders and empties them, first through its
 * model and then in a window. Each test gets its own temporary folders with files of known size.
 * Measuring and clearing run beside the caller, so tests wait in the event loop until the model no
 * longer reports work. Expected sizes come from the same measuring and formatting functions that
 * the code under test is compared with, in the language in use.
 */
#include "PageWindow.h"
#include "app/settings/CachePaneModel.h"
#include "core/program/L10n.h"
#include "core/settings/CacheCleaner.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, size_t bytes) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are written
    // out before anything measures them.
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
}

class CachePaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        offscreenApp();
        // The set covers a nested file, a hidden file, a plain file and an empty folder. The
        // contents add up to 1,600,000 bytes.
        writeFile(temp / "cache" / "images" / "a", 300'000);
        writeFile(temp / "cache" / ".b", 900'000);
        writeFile(temp / "tmp" / "sy_dl_1", 400'000);
        fs::create_directories(temp / "tmp" / "empty");
    }
    QStringList folders() const {
        return {QString::fromStdString((temp / "cache").string()),
                QString::fromStdString((temp / "tmp").string())};
    }
    std::vector<fs::path> paths() const { return {temp / "cache", temp / "tmp"}; }

    TempDir temp;
};

TEST_F(CachePaneTest, MeasuresOnAWorkerThenClearsAndMeasuresAgain) {
    CachePaneModel page;
    page.setFolders(folders());
    EXPECT_EQ(page.sizeText(), "…");
    EXPECT_EQ(page.freedText(), "");
    // Measured before the clear, since the folders hold nothing to compare with afterwards.
    const int64_t total = CacheCleaner::size(paths());

    page.measure();
    EXPECT_TRUE(page.working());
    // The answer is delivered through the event loop, which this wait keeps running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.working(); }));
    EXPECT_EQ(page.bytes(), total);
    EXPECT_EQ(page.sizeText(), QString::fromStdString(CacheCleaner::format(total, L10n::code())));
    EXPECT_FALSE(page.freed());

    page.clear();
    EXPECT_EQ(page.sizeText(), "…") << "the figure is stale while the folders are emptied";
    // The press must be ignored. A second run over emptied folders would find nothing and put 0 in
    // place of the freed total checked below.
    page.clear(); // a second press while one runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.working(); }));
    EXPECT_EQ(page.freed(), total);
    EXPECT_EQ(page.bytes(), 0);
    // The given folders themselves remain; what is inside goes, including the empty subfolder.
    EXPECT_TRUE(fs::is_directory(temp / "cache"));
    EXPECT_TRUE(fs::is_empty(temp / "tmp"));

    // Another clear of the empty folders frees nothing and says so.
    page.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.working(); }));
    // Zero is a result and gets a text, unlike the state before the first clear, whose text is
    // empty.
    EXPECT_EQ(page.freed(), 0);
    EXPECT_EQ(page.freedText(), QString::fromStdString(CacheCleaner::format(0, L10n::code())));
}

TEST_F(CachePaneTest, APageOpenedAgainAfterAClearShowsNoResultLine) {
    {
        CachePaneModel first;
        first.setFolders(folders());
        first.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.working(); }));
        ASSERT_TRUE(first.freed());
    }
    // The freed amount belongs to one page object, so a new page over the same folders starts
    // without it, even after measuring.
    CachePaneModel again;
    again.setFolders(folders());
    again.measure();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.working(); }));
    EXPECT_FALSE(again.freed());
    EXPECT_EQ(again.freedText(), "");
    EXPECT_EQ(again.sizeText(), "0 KB");
}

TEST_F(CachePaneTest, APageThatGoesWhileItMeasuresDropsTheAnswer) {
    auto page = std::make_unique<CachePaneModel>();
    page->setFolders(folders());
    page->measure();
    // The page is destroyed while its measurement may still be running. An answer that arrives now
    // has no page to go to, and the test passes if handling the events does not crash.
    page.reset();
    QCoreApplication::processEvents();
    SUCCEED();
}

class CachePaneWindowTest : public CachePaneTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CachePaneWindowTest, ShowsTheSizeThenTheFreedAmount) {
    const std::string lang = GetParam();
    PageWindow window(lang, "CachePane { objectName: \"page\"; width: parent.width; folders: testFolders }",
                      {{"testFolders", folders()}});
    QQuickItem* page = window.item("page");
    ASSERT_TRUE(page);
    // The pane makes its own model and starts measuring without a call from the test, so the first
    // step is to wait for it.
    auto* model = page->property("model").value<CachePaneModel*>();
    ASSERT_TRUE(model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->working(); }));
    // Taken before the click, because the same text is expected in the result line once the files
    // are gone.
    const QString total = QString::fromStdString(CacheCleaner::format(CacheCleaner::size(paths()), lang));
    EXPECT_EQ(window.item("cacheSize")->property("text").toString(), total);
    EXPECT_FALSE(window.item("cacheFreed")->isVisible()) << "no result line before the button";
    window.expectFits(*page);
    // One language for each reading direction is enough for the pictures; the checks run in all of
    // them.
    if (lang == "de" || lang == "ar") window.save("cache-page-" + lang);

    // Clicks the middle of the button as laid out, so the test also covers the path from the
    // button to the model.
    QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*window.item("cacheClear")).center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->working(); }));
    EXPECT_TRUE(window.item("cacheFreed")->isVisible());
    EXPECT_TRUE(window.item("cacheFreed")->property("text").toString().contains(total));
    EXPECT_EQ(window.item("cacheSize")->property("text").toString(), QStringLiteral("0 KB"));
    window.expectFits(*page);
    if (lang == "de" || lang == "ar") window.save("cache-page-cleared-" + lang);

    // The label stands at the leading edge: at the right in right-to-left languages.
    const bool rtl = SceneWindow::rightToLeft(lang);
    const QRectF frame = SceneWindow::sceneRect(*window.item("frame"));
    const QRectF label = SceneWindow::sceneRect(*window.item("cacheLabel"));
    const QRectF value = SceneWindow::sceneRect(*window.item("cacheSize"));
    // Half a pixel of tolerance allows for rounding in the layout.
    EXPECT_NEAR(rtl ? label.right() : label.left(), rtl ? frame.right() : frame.left(), 0.5);
    // The size stands on the other side of the label: the label's centre is further right exactly
    // when the language runs right to left.
    EXPECT_EQ(label.center().x() > value.center().x(), rtl);
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, CachePaneWindowTest, ::testing::ValuesIn(PageWindow::languages()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace ondrel::test
