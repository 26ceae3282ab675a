#include "app/look/LogoFetch.h"
#include "app/look/LogoView.h"
#include "app/vod/VodModelObject.h"
#include "app/vodview/VodViewQml.h"
#include "bench/app/OffscreenApplication.h"
#include "bench/gen/EndOfRun.h"
#include "bench/gen/FilmCatalog.h"
#include "bench/gen/ProviderTitles.h"
#include "bench/gen/Rng.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/catalog/RepSql.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/model/vod/VodModel.h"
#include "core/prefs/Preferences.h"
#include "core/records/VodSeries.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/PngBody.h"
#include "tests/support/qt/SceneWindow.h"

#include <QCoreApplication>
#include <QIdentityProxyModel>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

// The films grid of the browsing pane over 100,000 films of a real catalog file, posters from
// a loopback server, in a 1,600 × 900 window on the offscreen platform: one screen scrolled per
// iteration and a far jump every tenth, each ending with a rendered frame. Beside it the same
// grid geometry with a plain rectangle-and-text delegate over a plain list of prepared titles.
namespace ondrel {
namespace {

constexpr int kFilms = 100'000;
constexpr int kCategories = 40;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kFrames = 400;
// The category column the pane keeps at the leading edge.
constexpr int kColumnWidth = 300;
// The hero band's height over the grid at this window size, as the films grid measures it.
constexpr int kBandHeight = 138;

const char* const kImports =
    "import QtQuick\nimport Ondrel.VodViews\nimport \"file://" ONDREL_QML_DIR "/vod\"";

// The software renderer on the offscreen platform, in one application for the whole program
// that ends before the program's own clean-up: a second application in the same process (the
// repetitions) crashes in Qt's animation timer, and one left to the static destructors (the
// scene window's own) ends after Qt's libraries, in a crash at exit.
struct SoftwareApplication {
    SoftwareApplication() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
    bench::OffscreenApplication application;
};

void startSoftwareApplication() {
    static std::unique_ptr<SoftwareApplication> application;
    if (application) return;
    application = std::make_unique<SoftwareApplication>();
    bench::atEndOfRun([] { application.reset(); });
}

void registerTypes() {
    static const bool registered = [] {
        qmlRegisterType<LogoView>("Ondrel.Views", 1, 0, "LogoView");
        registerVodViewQmlTypes();
        return true;
    }();
    (void)registered;
}

// Counts what the view reads of the model it shows.
class CountingRows final : public QIdentityProxyModel {
public:
    QVariant data(const QModelIndex& index, int role) const override {
        ++reads;
        return QIdentityProxyModel::data(index, role);
    }
    mutable int64_t reads = 0;
};

// Films as a sync writes them, each with its own poster address on the loopback server.
struct FilmCatalog : bench::FilmCatalog {
    explicit FilmCatalog(const test::HttpTestServer& posters)
        : bench::FilmCatalog(bench::providerTitles(kFilms, kCategories, 0x90573Bull),
                             [&](size_t i, Vod& film) {
                                 film.poster = posters.url("/poster/" + std::to_string(i) + ".png");
                                 film.rating = std::to_string(5 + i % 5) + "." + std::to_string(i % 10);
                                 film.year = std::to_string(1980 + i % 45);
                             }) {}
};

// Where each frame's view starts: one screen on, a far jump every tenth.
class ScrollWalk {
public:
    ScrollWalk(double screen, double end)
        : screen_(screen)
        , end_(end) {}
    double next() {
        ++step_;
        if (step_ % 10 == 0) {
            y_ = static_cast<double>(rng_.below(static_cast<uint64_t>(end_)));
        } else {
            y_ += screen_;
            if (y_ > end_) y_ = 0;
        }
        return y_;
    }

private:
    bench::Rng rng_{20261220};
    double screen_;
    double end_;
    int step_ = 0;
    double y_ = 0;
};

// One turn of the main thread's event loop as the program's running loop takes it: the
// benchmark has no loop running, and without one Qt keeps every object given to deleteLater
// queued and scans them all again on each turn.
void turnEventLoop(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents, int maxMs = 0) {
    if (maxMs > 0)
        QCoreApplication::processEvents(flags, maxMs);
    else
        QCoreApplication::processEvents(flags);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What a walk over a grid measured and counted.
struct Walked {
    std::vector<double> ms;
    std::vector<double> farMs;
    int64_t delegatesMade = 0;
    int64_t cardsIntoView = 0;
};

// Scrolls the grid frame by frame, each frame rendered; counts the delegates made (a reused one
// keeps its item) and the cards that came into the laid-out range (view plus cache buffer).
// `laidOut` hears each frame's range of laid-out rows before the frame, untimed.
template <class Frame>
Walked walk(benchmark::State& state, QQuickItem& grid, Frame&& frame,
            const std::function<void(int64_t firstRow, int64_t lastRow)>& laidOutRows = {}) {
    const double cell = grid.property("cellHeight").toDouble();
    const double columns = std::max(1.0, std::floor(grid.width() / grid.property("cellWidth").toDouble()));
    const double buffer = grid.property("cacheBuffer").toDouble();
    const double rows = std::ceil(grid.property("count").toDouble() / columns);
    const double end = std::max(0.0, rows * cell - grid.height());
    ScrollWalk scroll(grid.height(), end);
    Walked out;
    std::set<const QQuickItem*> seen;
    // A delegate that is destroyed leaves the set: a new one may take its address.
    QObject forgetting;
    const auto collect = [&] {
        for (const QQuickItem* child : grid.property("contentItem").value<QQuickItem*>()->childItems()) {
            if (!seen.insert(child).second) continue;
            ++out.delegatesMade;
            QObject::connect(child, &QObject::destroyed, &forgetting, [&seen, child] { seen.erase(child); });
        }
    };
    const auto laidOut = [&](double y) {
        const auto first = static_cast<int64_t>(std::max(0.0, std::floor((y - buffer) / cell)));
        const auto last = static_cast<int64_t>(std::floor((y + grid.height() + buffer) / cell));
        return std::pair(first, last);
    };
    collect();
    out.delegatesMade = 0;
    std::pair<int64_t, int64_t> before = laidOut(0);
    int step = 0;
    for (auto _ : state) {
        const double y = scroll.next();
        if (laidOutRows) {
            const std::pair<int64_t, int64_t> range = laidOut(y);
            laidOutRows(range.first * static_cast<int64_t>(columns),
                        (range.second + 1) * static_cast<int64_t>(columns) - 1);
        }
        const auto start = std::chrono::steady_clock::now();
        grid.setProperty("contentY",
                         y + grid.property("originY").toDouble() - grid.property("topMargin").toDouble());
        frame();
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took / 1000);
        out.ms.push_back(took);
        if (++step % 10 == 0) out.farMs.push_back(took);
        collect();
        const std::pair<int64_t, int64_t> now = laidOut(y);
        const int64_t overlap =
            std::max<int64_t>(0, std::min(now.second, before.second) - std::max(now.first, before.first) + 1);
        out.cardsIntoView += static_cast<int64_t>(columns) * (now.second - now.first + 1 - overlap);
        before = now;
    }
    return out;
}

void report(benchmark::State& state, const Walked& walked, int64_t reads) {
    const auto frames = static_cast<double>(std::max<size_t>(1, walked.ms.size()));
    state.counters["median_ms"] = median(walked.ms);
    state.counters["far_median_ms"] = median(walked.farMs);
    state.counters["max_ms"] = walked.ms.empty() ? 0 : *std::max_element(walked.ms.begin(), walked.ms.end());
    state.counters["model_reads"] = static_cast<double>(reads) / frames;
    state.counters["delegates_made"] = static_cast<double>(walked.delegatesMade) / frames;
    state.counters["cards_into_view"] = static_cast<double>(walked.cardsIntoView) / frames;
}

void BM_PosterGridScroll(benchmark::State& state) {
    startSoftwareApplication();
    registerTypes();
    test::HttpTestServer server;
    const std::string png = test::pngBody(200, 300, QColor(120, 60, 30));
    server.setFallback([&png](const test::RecordedRequest&) {
        test::TestResponse response;
        response.headers = {{"Content-Type", "image/png"}};
        response.body = png;
        return response;
    });
    FilmCatalog catalog(server);
    MemoryPreferences prefs;
    ManualMainQueue main;
    test::ManualTimerSource timers;
    bench::HandJobs jobs;
    const auto work = [&] { jobs.settle(main); };
    VodModelObject films(VodModel::make(CatalogKind::vod, *catalog.store, catalog.playlist,
                                        bench::filmModelServices(prefs, main, timers, jobs)));
    films.reload(false);
    work();
    films.select(QStringLiteral("alle"));
    work();
    if (films.items()->count() != kFilms) {
        state.SkipWithError("the catalog did not load");
        return;
    }
    LogoFetch logos;
    test::SceneWindow window(
        "de",
        test::SceneWindow::Scene{
            .imports = kImports,
            .body = "VodLook { id: look }\nBrowseColumn { x: " + std::to_string(kColumnWidth) +
                    "; width: parent.width - x; height: parent.height; vm: films; pal: theme; look: look }",
            .width = kWidth,
            .height = kHeight,
            .objects = {{"logos", QVariant::fromValue<QObject*>(&logos)},
                        {"films", QVariant::fromValue<QObject*>(&films)}}});
    QQuickItem* grid = window.item(QStringLiteral("posterGrid"));
    if (!grid) {
        state.SkipWithError("no poster grid");
        return;
    }
    // The view reads the real items model through a counter.
    CountingRows counted;
    counted.setSourceModel(films.items());
    grid->setProperty("model", QVariant::fromValue<QObject*>(&counted));
    window.window().grabWindow();
    turnEventLoop();
    // The first screen's requests stay in the log, so a cached poster always has its own.
    for (int round = 0; round < 50; ++round)
        turnEventLoop(QEventLoop::AllEvents, 10);
    const size_t firstScreen = server.requestCount();
    counted.reads = 0;
    // Posters already cached when their cards are laid out, with the requests made for each
    // by then: a request for one of them in the next frames asked again for a cached poster.
    // Checked three frames on, when the request has reached the server and an entry just used
    // cannot have been pushed out of the cache yet; a cached poster was fetched at least once,
    // though the server may log that request only after its answer was read.
    std::deque<std::map<std::string, size_t>> cachedAtLayout;
    int askedAgain = 0;
    const auto check = [&](const std::map<std::string, size_t>& marked) {
        for (const auto& [path, before] : marked)
            askedAgain +=
                static_cast<int>(std::max(server.requestCount(path), before) - std::max<size_t>(before, 1));
    };
    const auto noteCached = [&](int64_t firstRow, int64_t lastRow) {
        std::map<std::string, size_t> marked;
        for (int64_t row = firstRow; row <= std::min<int64_t>(lastRow, kFilms - 1); ++row) {
            const QString url =
                films.items()
                    ->data(films.items()->index(static_cast<int>(row)), VodItemRows::PosterRole)
                    .toString();
            if (!logos.cached(url)) continue;
            const std::string path = QUrl(url).path().toStdString();
            marked.emplace(path, server.requestCount(path));
        }
        cachedAtLayout.push_back(std::move(marked));
        if (cachedAtLayout.size() > 3) {
            check(cachedAtLayout.front());
            cachedAtLayout.pop_front();
        }
    };
    const Walked walked = walk(
        state, *grid,
        [&] {
            turnEventLoop();
            window.window().grabWindow();
        },
        noteCached);
    report(state, walked, counted.reads);
    // The walk can outrun the fetch workers: every request started reaches the server once
    // their queue has drained, which shows as a quiet server.
    for (size_t before = SIZE_MAX, quiet = 0; quiet < 10;) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < until)
            turnEventLoop(QEventLoop::AllEvents, 10);
        const size_t now = server.requestCount();
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }
    // Once the requests are answered, every card in view shows its poster.
    int inView = 0;
    int shown = 0;
    for (const QQuickItem* card : grid->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (!card->isVisible() || !card->property("loaded").isValid()) continue;
        const QRectF rect = card->mapRectToItem(grid, card->boundingRect());
        if (rect.bottom() <= 0 || rect.top() >= grid->height()) continue;
        ++inView;
        shown += card->property("loaded").toBool() ? 1 : 0;
    }
    state.counters["posters_shown"] = inView ? static_cast<double>(shown) / inView : 0;
    std::map<std::string, int> perPoster;
    for (const test::RecordedRequest& request : server.requests())
        ++perPoster[request.path];
    int repeated = 0;
    for (const auto& [path, count] : perPoster)
        repeated += count - 1;
    state.counters["image_requests"] = static_cast<double>(server.requestCount() - firstScreen) /
                                       static_cast<double>(std::max<size_t>(1, walked.ms.size()));
    state.counters["repeated_requests"] = repeated;
    for (const auto& marked : cachedAtLayout)
        check(marked);
    state.counters["cached_requests"] = askedAgain;
    // The reference places its grid at this height.
    state.counters["band_height"] = grid->y();
}
BENCHMARK(BM_PosterGridScroll)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The floor: the same grid geometry and scroll bar, a rectangle and a text per cell, over
// prepared titles.
void BM_PosterGridScroll_Reference(benchmark::State& state) {
    startSoftwareApplication();
    registerTypes();
    QStringList titles;
    titles.reserve(kFilms);
    for (const bench::ProviderTitle& title : bench::providerTitles(kFilms, kCategories, 0x90573Bull))
        titles.push_back(QString::fromStdString(title.name));
    QStringListModel plain(titles);
    CountingRows counted;
    counted.setSourceModel(&plain);
    // The band's height over the grid at this window size.
    const std::string top = std::to_string(kBandHeight);
    test::SceneWindow window(
        "de",
        test::SceneWindow::Scene{
            .imports = std::string(kImports) + "\nimport QtQuick.Controls",
            .body =
                "VodLook { id: look }\n"
                "Item { id: browse; x: " +
                std::to_string(kColumnWidth) +
                "; width: parent.width - x; height: parent.height\n"
                " readonly property var columns: look.gridColumns(width - 40)\n"
                " GridView { objectName: 'posterGrid'; y: " +
                top +
                "; height: parent.height - y\n"
                "  x: (browse.width - width) / 2; width: browse.columns.count * (browse.columns.width + 18)\n"
                "  clip: true; topMargin: 4; bottomMargin: 24; reuseItems: true\n"
                "  cellWidth: browse.columns.width + 18\n"
                "  cellHeight: browse.columns.width * 1.5 + 6 + 17 + 22\n"
                "  cacheBuffer: Math.max(0, cellHeight * 2)\n"
                "  ScrollBar.vertical: ScrollBar {}\n"
                "  model: plainTitles\n"
                "  delegate: Item { required property string display; width: GridView.view.cellWidth;"
                " height: GridView.view.cellHeight\n"
                "   Rectangle { x: 9; width: browse.columns.width; height: width * 1.5; radius: 6;"
                " color: '#333333' }\n"
                "   Text { x: 9; y: browse.columns.width * 1.5 + 6; width: browse.columns.width;"
                " text: display; elide: Text.ElideRight; color: 'white'; font.pixelSize: 13 } } } }",
            .width = kWidth,
            .height = kHeight,
            .objects = {{"plainTitles", QVariant::fromValue<QObject*>(&counted)}}});
    QQuickItem* grid = window.item(QStringLiteral("posterGrid"));
    if (!grid) {
        state.SkipWithError("no grid");
        return;
    }
    window.window().grabWindow();
    counted.reads = 0;
    const Walked walked = walk(state, *grid, [&] {
        turnEventLoop();
        window.window().grabWindow();
    });
    report(state, walked, counted.reads);
}
BENCHMARK(BM_PosterGridScroll_Reference)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
