#include "app/vod/VodModelObject.h"
#include "app/vodview/VodBand.h"
#include "core/base/WorkerPool.h"
#include "tests/app/vod/VodPiecesWindow.h"
#include "tests/core/model/vod/VodFixture.h"

#include <QQuickItem>
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

namespace ondrel::test {
namespace {

// An Xtream server whose answer for one title's details waits until the test lets it go; every
// other title's details come at once. Each title's backdrop is a picture of its own colour.
class SlowInfoServer {
public:
    explicit SlowInfoServer(std::string slowId)
        : slowId_(std::move(slowId)) {
        server.route("GET", "/player_api.php", [this](const RecordedRequest& request) {
            if (request.queryParam("action") != "get_vod_info") return TestResponse::text("[]");
            const std::string id = request.queryParam("vod_id").value_or("");
            if (id == slowId_) {
                std::unique_lock lock(mutex_);
                asked_ = true;
                released_.wait(lock, [&] { return !held_; });
            }
            return TestResponse::text(info(id));
        });
        server.serve("/backdrop/101.jpg", pngAnswer(pngBody(320, 180, QColor(200, 40, 160))));
        server.serve("/backdrop/102.jpg", pngAnswer(pngBody(320, 180, QColor(30, 200, 190))));
        server.serve("/backdrop/103.jpg", pngAnswer(pngBody(320, 180, QColor(230, 150, 20))));
    }
    ~SlowInfoServer() { release(); }

    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    bool slowAsked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    std::string backdrop(const std::string& id) const { return server.url("/backdrop/" + id + ".jpg"); }
    static std::string plot(const std::string& id) { return "Die Handlung von " + id; }

    HttpTestServer server;

private:
    std::string info(const std::string& id) const {
        return nlohmann::json{{"info",
                               {{"plot", plot(id)},
                                {"backdrop_path", nlohmann::json::array({backdrop(id)})},
                                {"genre", "Drama"}}},
                              {"movie_data", {{"stream_id", id}, {"name", id}}}}
            .dump();
    }

    const std::string slowId_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = true;
    bool asked_ = false;
};

// The browse model of an Xtream account's films, the details fetched by the model's own service
// from a loopback server on two workers, the main queue pumped by the test. The first title's
// details are held back by the server; the test's parameter says how the first title changes
// meanwhile: by the sort or by the category.
class SlowBandFixture : public VodFixture, public ::testing::WithParamInterface<std::string> {
protected:
    SlowBandFixture() {
        offscreenApp();
        playlist = store->addPlaylist(Playlist{.name = "X",
                                               .type = "XTREAM",
                                               .url = xtream.server.url(""),
                                               .username = "demo",
                                               .password = "s3cret",
                                               .createdAt = 1});
        films({{"101", "DE | Filme", "Zeitreise"},
               {"102", "DE | Filme", "Abendrot"},
               {"103", "TR | Filmler", "Mondlicht"}});
        VodModel::Services setup = services();
        setup.background = [this](std::function<void()> job) { workers.submit(std::move(job)); };
        models.push_back(VodModel::make(CatalogKind::vod, *store, playlist, setup));
        face = std::make_unique<VodModelObject>(models.back());
    }
    ~SlowBandFixture() override {
        xtream.release();
        workers.waitIdle();
        main.pump();
    }

    // The id of the grid's first title, empty for an empty grid.
    std::string first() const {
        const std::vector<CatalogItem>& items = models.back()->items();
        return items.empty() ? std::string() : items.front().id;
    }
    // Turns the event loop and the main queue until the condition holds, at most ten seconds.
    bool until(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                main.pump();
                return done();
            },
            10'000);
    }
    // The grid shows its category with the first title's details asked for and held back.
    void startWithTheSlowAnswer() {
        face->reload(false);
        ASSERT_TRUE(until([&] { return first() == key("101"); }));
        ASSERT_EQ(face->selected(), QStringLiteral("g:DE | Filme"));
        ASSERT_TRUE(until([&] { return xtream.slowAsked(); }));
    }
    // The sort or the category changes; answers the grid's new first title.
    std::string changeTheFirstTitle() {
        const bool bySort = GetParam() == "sort";
        if (bySort) {
            face->setSort(QStringLiteral("az"));
        } else {
            face->select(QStringLiteral("g:TR | Filmler"));
        }
        const std::string now = bySort ? "102" : "103";
        EXPECT_TRUE(until([&] { return first() == key(now); }));
        return now;
    }
    // The held answer goes out and has been taken in by the service and the main queue.
    void releaseTheSlowAnswer() {
        xtream.release();
        workers.waitIdle();
        main.pump();
        QTest::qWait(0);
        const std::optional<VodInfoRow> stored = store->vodInfoRow(key("101"));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->plot, SlowInfoServer::plot("101"));
    }

    SlowInfoServer xtream{"101"};
    WorkerPool workers{2};
    std::unique_ptr<VodModelObject> face;
};

// The band's details alone, following the grid's first title as the tab's band does.
class VodBandStalenessTest : public SlowBandFixture {
protected:
    struct Shown {
        std::string itemId;
        std::string plot;
        std::string backdrop;
    };

    VodBandStalenessTest() {
        band.setVm(face.get());
        QObject::connect(face.get(), &VodModelObject::itemsChanged, &band, [this] {
            const std::string now = first();
            if (now == followed) return;
            followed = now;
            band.follow();
        });
        QObject::connect(&band, &VodBand::changed, &band, [this] {
            seen.push_back(
                {band.itemId().toStdString(), band.plot().toStdString(), band.backdrop().toStdString()});
        });
    }

    VodBand band;
    std::string followed;
    std::vector<Shown> seen;
};

TEST_P(VodBandStalenessTest, ASlowAnswerForATitleNoLongerFirstIsNotShown) {
    startWithTheSlowAnswer();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(band.itemId().isEmpty());
    const std::string now = changeTheFirstTitle();
    ASSERT_TRUE(until([&] { return band.itemId().toStdString() == key(now); }));
    releaseTheSlowAnswer();

    EXPECT_EQ(band.itemId().toStdString(), key(now));
    EXPECT_EQ(band.plot().toStdString(), SlowInfoServer::plot(now));
    EXPECT_EQ(band.backdrop().toStdString(), xtream.backdrop(now));
    for (const Shown& shown : seen) {
        EXPECT_NE(shown.itemId, key("101"));
        EXPECT_NE(shown.plot, SlowInfoServer::plot("101"));
        EXPECT_NE(shown.backdrop, xtream.backdrop("101"));
    }
}

// The tab's band in a window over the same model: every plot and picture it took on is kept.
class HeroBandStalenessWindowTest : public SlowBandFixture {
protected:
    HeroBandStalenessWindowTest() { registerVodPieces(); }

    std::unique_ptr<SceneWindow> show() {
        return std::make_unique<SceneWindow>(
            "de",
            SceneWindow::Scene{.imports = "import Ondrel.VodViews\nimport \"file://" ONDREL_QML_DIR "/vod\"",
                               .body = "VodLook { id: look }\n"
                                       "HeroBand {\n"
                                       "  width: parent.width; vm: bandVm; pal: theme; look: look\n"
                                       "  property string plotsTaken: ''\n"
                                       "  property string picturesTaken: ''\n"
                                       "  onPlotChanged: plotsTaken += plot + '\\n'\n"
                                       "  onPictureChanged: picturesTaken += picture + '\\n'\n"
                                       "}",
                               .width = 720,
                               .height = 200,
                               .objects = {{"logos", QVariant::fromValue<QObject*>(&logos)},
                                           {"bandVm", QVariant::fromValue<QObject*>(face.get())}}});
    }

    LogoFetch logos;
};

TEST_P(HeroBandStalenessWindowTest, ASlowAnswerForATitleNoLongerFirstIsNeverDrawn) {
    auto window = show();
    QQuickItem* band = window->item(QStringLiteral("heroBand"));
    ASSERT_NE(band, nullptr);
    startWithTheSlowAnswer();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(band->property("detailed").toBool());
    const std::string now = changeTheFirstTitle();
    const auto firstShown = [&] {
        return band->property("first").toMap().value("itemId").toString().toStdString();
    };
    ASSERT_TRUE(until([&] { return firstShown() == key(now) && band->property("detailed").toBool(); }));
    releaseTheSlowAnswer();

    EXPECT_EQ(firstShown(), key(now));
    EXPECT_TRUE(band->property("detailed").toBool());
    EXPECT_EQ(window->item(QStringLiteral("bandPlot"))->property("text").toString().toStdString(),
              SlowInfoServer::plot(now));
    EXPECT_EQ(band->property("picture").toString().toStdString(), xtream.backdrop(now));
    const std::string plots = band->property("plotsTaken").toString().toStdString();
    const std::string pictures = band->property("picturesTaken").toString().toStdString();
    EXPECT_EQ(plots.find(SlowInfoServer::plot("101")), std::string::npos) << plots;
    EXPECT_EQ(pictures.find(xtream.backdrop("101")), std::string::npos) << pictures;
    // The new title's backdrop drawn, for a person to look at.
    EXPECT_TRUE(until([&] {
        const std::vector<QQuickItem*> pictures = window->items(QStringLiteral("remoteImage"));
        return !pictures.empty() && pictures.front()->property("loaded").toBool();
    }));
    shotOf(*window);
}

INSTANTIATE_TEST_SUITE_P(FirstTitleChanges, VodBandStalenessTest, ::testing::Values("sort", "category"),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(FirstTitleChanges, HeroBandStalenessWindowTest,
                         ::testing::Values("sort", "category"), [](const auto& info) { return info.param; });

} // namespace
} // namespace ondrel::test
