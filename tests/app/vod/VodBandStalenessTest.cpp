#include "app/vod/VodModelObject.h"
#include "app/vodview/VodBand.h"
#include "core/base/WorkerPool.h"
#include "tests/core/model/vod/VodFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/qt/OffscreenApp.h"

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

namespace ondrel::test {
namespace {

// An Xtream server whose answer for the first title's details waits until the test lets it go;
// every other title's details come at once.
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

// The band over the browse model of an Xtream account's films, its details fetched by the
// model's own service from a loopback server on two workers; the main queue is pumped by the
// test. The band follows the grid's first title as the tab's band does.
class VodBandStalenessTest : public VodFixture {
protected:
    VodBandStalenessTest() {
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
    ~VodBandStalenessTest() override {
        xtream.release();
        workers.waitIdle();
        main.pump();
    }

    // The id of the grid's first title, empty for an empty grid.
    std::string first() const {
        const std::vector<CatalogItem>& items = models.back()->items();
        return items.empty() ? std::string() : items.front().id;
    }
    bool until(const std::function<bool()>& done) {
        return eventually([&] {
            main.pump();
            return done();
        });
    }
    // The grid shows the category with the first title's details asked for and held back.
    void startWithTheSlowAnswer() {
        face->reload(false);
        ASSERT_TRUE(until([&] { return first() == key("101"); }));
        ASSERT_EQ(face->selected(), QStringLiteral("g:DE | Filme"));
        ASSERT_TRUE(until([&] { return xtream.slowAsked(); }));
        EXPECT_TRUE(band.itemId().isEmpty());
    }
    // The slow answer comes after the first title changed to `now`, whose details show; then
    // they are still the band's and the old title's were never shown.
    void releaseAndExpectTheBandOf(const std::string& now) {
        ASSERT_TRUE(until([&] { return band.itemId().toStdString() == key(now); }));
        xtream.release();
        workers.waitIdle();
        main.pump();
        // The slow answer did arrive: the service stored it.
        const std::optional<VodInfoRow> stored = store->vodInfoRow(key("101"));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->plot, SlowInfoServer::plot("101"));

        EXPECT_EQ(band.itemId().toStdString(), key(now));
        EXPECT_EQ(band.plot().toStdString(), SlowInfoServer::plot(now));
        EXPECT_EQ(band.backdrop().toStdString(), xtream.backdrop(now));
        for (const Shown& shown : seen) {
            EXPECT_NE(shown.itemId, key("101"));
            EXPECT_NE(shown.plot, SlowInfoServer::plot("101"));
            EXPECT_NE(shown.backdrop, xtream.backdrop("101"));
        }
    }

    struct Shown {
        std::string itemId;
        std::string plot;
        std::string backdrop;
    };

    SlowInfoServer xtream{"101"};
    WorkerPool workers{2};
    std::unique_ptr<VodModelObject> face;
    VodBand band;
    std::string followed;
    std::vector<Shown> seen;
};

TEST_F(VodBandStalenessTest, ASlowAnswerAfterTheSortChangedIsNotShown) {
    startWithTheSlowAnswer();
    if (HasFatalFailure()) return;
    face->setSort(QStringLiteral("az"));
    ASSERT_TRUE(until([&] { return first() == key("102"); }));
    releaseAndExpectTheBandOf("102");
}

TEST_F(VodBandStalenessTest, ASlowAnswerAfterTheCategoryChangedIsNotShown) {
    startWithTheSlowAnswer();
    if (HasFatalFailure()) return;
    face->select(QStringLiteral("g:TR | Filmler"));
    ASSERT_TRUE(until([&] { return first() == key("103"); }));
    releaseAndExpectTheBandOf("103");
}

} // namespace
} // namespace ondrel::test
