/*
 * Builds a catalog and a guide on disk, starts the real model on them, and times reads of its rows
 * and changes to them. Screen does the untimed preparation and drives the Qt event loop until the
 * model has caught up; the benchmark bodies then time work through timedMs and hand the samples to
 * report(). The generators derive ids, titles and programmes from the channel number, so the
 * catalog, the guide, the moved programmes and the plain reference rows line up by index. Work on
 * the model is done on the thread that pumps events, since its changes are awaited there.
 */
#include "app/live/LiveRows.h"
#include "app/model/AppModel.h"
#include "app/model/LiveScreen.h"
#include "bench/app/OffscreenApplication.h"
#include "bench/gen/BenchInput.h"
#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"
#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/model/AppCore.h"
#include "core/model/ModelParts.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/settings/UpdateStrategy.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <unordered_set>

// The channel column of the live screen over 100,000 channels in the all-channels view, each
// with a running programme, one playing: what the rows in view read (every role of the row
// model and the row's drawn values) and what the view receives after the minute's refresh
// of the running programmes and after a switch to a 5,000-channel group and back. Beside
// them, the same values read from a plain vector, and a plain copy of the row ids.
namespace ondrel {
namespace {

constexpr int64_t kPlaylist = 1;
constexpr int kChannels = 100'000;
constexpr int kGroups = 3'000;
constexpr int kLargeGroup = 7;
constexpr int kLargeGroupSize = 5'000;
constexpr int kWindow = 24;
constexpr int kPlaying = 50'000;
// Read during static initialisation and used by the BENCHMARK registration further down, so it has
// to stay defined above it.
const int kRefreshIterations =
    std::getenv("ONDREL_BENCH_ROUNDS") ? std::atoi(std::getenv("ONDREL_BENCH_ROUNDS")) : 60;
// Programmes that run whenever the benchmark runs.
constexpr int64_t kProgrammeStart = 1'600'000'000;
// Larger than a signed 32-bit integer can hold (2,147,483,647), hence the 64-bit type.
constexpr int64_t kProgrammeEnd = 4'000'000'000;

std::filesystem::path benchFolder() {
    std::filesystem::path folder = bench::generatedFolder() / "app-channel-rows";
    std::filesystem::create_directories(folder);
    return folder;
}

// The number at the end keeps titles distinct when languages and group names repeat. The catalog,
// the reference rows and the group switch all build the title here, so a change reaches them
// together.
std::string groupTitle(int g) {
    const auto langs = bench::languages();
    const auto& l = langs[static_cast<size_t>(g) % langs.size()];
    return std::string(l.liveGroups[static_cast<size_t>(g) % l.liveGroups.size()]) + " " + std::to_string(g);
}

// The group of each channel: one group of 5,000, the rest spread evenly, a group's channels
// one after another.
std::vector<int> groupOfChannels() {
    std::vector<int> groups;
    groups.reserve(kChannels);
    // With the constants above this is 95,000 / 2,999 = 31 channels, rounded down. Group 7
    // therefore covers the channel indices 217 to 5,216.
    const int rest = (kChannels - kLargeGroupSize) / (kGroups - 1);
    for (int g = 0; g < kGroups && static_cast<int>(groups.size()) < kChannels; ++g) {
        const int size = g == kLargeGroup ? kLargeGroupSize : rest;
        for (int k = 0; k < size && static_cast<int>(groups.size()) < kChannels; ++k)
            groups.push_back(g);
    }
    // The rounding leaves channels over: 5,000 + 2,999 * 31 = 97,969, so the last 2,031 join the
    // last group, which ends up with 2,062. The result thus has exactly kChannels entries, which
    // the callers rely on when they index it by channel.
    while (static_cast<int>(groups.size()) < kChannels)
        groups.push_back(kGroups - 1);
    return groups;
}

// The seed is fixed so that a rebuilt catalog gets the same names as the one before. The playlist
// row goes in ahead of the channels that carry its id, and catOrder follows the group number, so
// group order and channel order agree.
void generateCatalog(CatalogStore& store) {
    bench::Rng rng(20261220);
    const auto langs = bench::languages();
    const std::vector<int> groups = groupOfChannels();
    store.pool().write([&](db::Connection& c) {
        Playlist{.id = kPlaylist,
                 .name = "Bench",
                 .type = "M3U",
                 .url = "http://127.0.0.1:9/bench.m3u",
                 .fromPanel = true,
                 .createdAt = 1}
            .insert(c);
        for (int i = 0; i < kChannels; ++i) {
            const int g = groups[static_cast<size_t>(i)];
            const auto& l = langs[static_cast<size_t>(g) % langs.size()];
            Channel{.id = "1:live:" + std::to_string(i),
                    .playlistId = kPlaylist,
                    .num = i + 1,
                    .name = std::string(l.code) + ": " + std::string(rng.pick(l.channels)) + " " +
                            std::to_string(i % 97) + std::string(rng.pick(bench::qualityTags())),
                    .grp = groupTitle(g),
                    .logo = "http://bench/logo/" + std::to_string(i) + ".png",
                    .streamUrl = "http://bench:8080/live/user/pass/" + std::to_string(i) + ".ts",
                    .epgChannelId = "ch" + std::to_string(i) + ".bench",
                    .archiveSid = i % 3 == 0 ? std::optional<std::string>(std::to_string(i)) : std::nullopt,
                    .catOrder = g,
                    .contentHash = i * 7919,
                    .archiveDays = 3}
                .insert(c);
        }
    });
}

// Variant 1 keeps the channel and the end time but changes the title and starts one second later,
// so it counts as a different programme that is still running. Titles repeat every 500 channels:
// channels 3 and 503 both get number 3. The archive flag follows the same every-third rule as
// archiveSid in the catalog.
EpgEvent programme(int channel, int variant) {
    const std::string title =
        (variant == 0 ? "Abendprogramm " : "Spätausgabe ") + std::to_string(channel % 500);
    return EpgEvent{.epgChannelId = "ch" + std::to_string(channel) + ".bench",
                    .startSec = kProgrammeStart + variant,
                    .endSec = kProgrammeEnd,
                    .title = title,
                    .titleNorm = title,
                    .desc = "Eine Sendung über den Abend.",
                    .hasArchive = channel % 3 == 0};
}

// Writes in batches of 10,000 to bound the memory held, which makes ten full batches for 100,000
// channels. The set of seen entries is shared by all the batches, so it must outlive the loop.
void generateGuide(EpgStore& epg) {
    std::unordered_set<std::string> seen;
    std::vector<EpgEvent> batch;
    for (int i = 0; i < kChannels; ++i) {
        batch.push_back(programme(i, 0));
        if (batch.size() == 10'000) {
            epg.writeBatch(batch, seen);
            batch.clear();
        }
    }
    // Needed as soon as kChannels is not a multiple of the batch size; with the present count the
    // batch is empty here.
    if (!batch.empty()) epg.writeBatch(batch, seen);
}

// Made once and kept in the generated folder for later runs.
void prepareInputs() {
    {
        // The inner scope closes this store before the guide is opened and before the model opens
        // the same folder.
        CatalogStore store(benchFolder());
        // The channel count alone decides whether the stored catalog is reused. A change to the
        // generator that keeps the count shows up only after the generated folder is emptied. With
        // any other count, such as on the first run, the old rows are deleted first so that the
        // fixed ids do not collide.
        if (store.count("channel", kPlaylist) != kChannels) {
            store.pool().write(
                [](db::Connection& c) { c.exec("DELETE FROM channel; DELETE FROM playlist"); });
            generateCatalog(store);
        }
    }
    EpgStore epg(benchFolder() / EpgStore::fileName);
    // The same rule as for the catalog: exactly one programme per channel means the guide is kept,
    // anything else means it is emptied and written again.
    if (epg.count() != kChannels) {
        epg.pool().write([](db::Connection& c) { c.exec("DELETE FROM epg_event"); });
        generateGuide(epg);
    }
}

// The program's model started on the generated catalog and guide, its list within the
// refresh interval and no panel to ask; the running programmes read and one channel playing.
struct Screen {
    Screen() {
        prepareInputs();
        // Both preferences are set before the model is made and started, because start() is where
        // they have to be found.
        prefs.set(AppCore::kPanelAnsweredKey, true);
        UpdateStrategy::stamp(kPlaylist, prefs, Clock::system().wallMs());
        model = std::make_unique<AppModel>(AppModel::Setup{
            .dataDir = benchFolder(), .prefs = prefs, .clock = Clock::system(), .kanit = kanit});
        model->start();
        // Waits for the phase, the full channel list and the end of loading together, since the
        // steps below index the list and expect it complete.
        settle([&] {
            return model->state().phase.kind == AppPhase::Kind::ready &&
                   model->state().channels.size() == static_cast<size_t>(kChannels) &&
                   !model->core().loadRunning();
        });
        // The guide is asked at once instead of waiting for its own timer. Once the reads are
        // over, events still have to be pumped until the titles have arrived in the model's state,
        // which the next settle() does.
        model->parts().guide().refreshNow();
        model->parts().guide().waitForReads();
        settle([&] { return model->state().nowTitles.size() == static_cast<size_t>(kChannels); });
        // Within range because the wait above required exactly kChannels entries. It is a copy, so
        // publishing does not depend on a reference into the state being changed.
        const Channel playing = model->state().channels[kPlaying];
        model->core().publish(ModelState::Field::playing, &ModelState::playing,
                              std::optional<Channel>(playing));
        screen.setModel(model.get());
        rows().refresh();
        if (rows().rowCount() != kChannels) throw std::runtime_error("the all-channels view is not shown");
        // The view of the list: it hears every change of the rows.
        const auto hear = [this] { ++heard; };
        // Connected after the list is filled, so heard and revisions start at zero and leave the
        // set-up out.
        QObject::connect(&rows(), &QAbstractItemModel::rowsInserted, hear);
        QObject::connect(&rows(), &QAbstractItemModel::rowsRemoved, hear);
        QObject::connect(&rows(), &QAbstractItemModel::dataChanged, hear);
        QObject::connect(&rows(), &QAbstractItemModel::modelReset, hear);
        QObject::connect(&screen, &LiveScreen::revisionChanged, [this] { ++revisions; });
        const QHash<int, QByteArray> names = rows().roleNames();
        for (auto i = names.cbegin(); i != names.cend(); ++i)
            roles.push_back(i.key());
    }

    // Pumps the event loop until done() holds, and throws after 30 seconds. The condition is
    // tested first, so one that already holds returns without handling any event. processEvents
    // does not sleep when nothing is pending; the loop spins, which keeps the timed waits free of
    // sleep intervals.
    template <class Done>
    void settle(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                throw std::runtime_error("the model never settled (rows " +
                                         std::to_string(model->visibleRows()->rowCount()) + ")");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    ChannelRows& rows() { return *model->visibleRows(); }

    // What the rows in view read: every role, and the values the row draws.
    void readWindow(int first) {
        // No bounds are checked here: the caller must pass a first row with at least kWindow rows
        // from it on.
        for (int row = first; row < first + kWindow; ++row) {
            const QModelIndex index = rows().index(row);
            for (const int role : roles) {
                // The value is handed to DoNotOptimize so that the compiler cannot drop a read
                // whose result is not used.
                QVariant value = rows().data(index, role);
                benchmark::DoNotOptimize(value);
            }
            QVariantMap info = screen.rowInfo(row);
            benchmark::DoNotOptimize(info);
        }
    }

    // Members are built in this order and destroyed in reverse: the screen goes before the model
    // it shows, the model before the preferences and Kanit it was set up with, and the temporary
    // folder last, after the preferences file inside it is done with.
    test::TempDir home;
    FilePreferences prefs{home.path() / "preferences.json"};
    Kanit kanit{Kanit::Env{}};
    std::unique_ptr<AppModel> model;
    LiveScreen screen;
    std::vector<int> roles;
    int heard = 0;
    int revisions = 0;
};

// The first rows of the windows: one window on per iteration, a far jump every tenth.
class WindowWalk {
public:
    // Starting at -24, the first call gives 0, then 24, 48 and so on, up to 192 on the ninth; the
    // tenth jumps to a random row and the walk goes on from there. The last allowed first row is
    // 99,976, and a step beyond it wraps to 0, so a window always fits the list. The seed is
    // fixed, so the benchmark and its reference visit the same windows.
    int next() {
        ++step_;
        if (step_ % 10 == 0) {
            first_ = static_cast<int>(rng_.below(static_cast<uint64_t>(kChannels - kWindow)));
        } else {
            first_ += kWindow;
            if (first_ > kChannels - kWindow) first_ = 0;
        }
        return first_;
    }

private:
    bench::Rng rng_{20261220};
    int step_ = 0;
    int first_ = -kWindow;
};

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values,
// not their mean: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Work>
double timedMs(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Counters keep the spread that the mean of the iteration times hides; without samples, as after
// an early stop, both are 0.
void report(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["median_ms"] = median(ms);
    state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

void BM_ChannelRowWindow(benchmark::State& state) {
    // Declared before the screen so that the Qt application exists when its objects are made and
    // is still there when they are destroyed.
    bench::OffscreenApplication application;
    Screen screen;
    WindowWalk walk;
    std::vector<double> ms;
    for (auto _ : state) {
        const int first = walk.next();
        const double took = timedMs([&] { screen.readWindow(first); });
        // SetIterationTime expects seconds, while timedMs returns milliseconds.
        state.SetIterationTime(took / 1000);
        ms.push_back(took);
    }
    report(state, ms);
}
BENCHMARK(BM_ChannelRowWindow)->UseManualTime()->Iterations(2'000)->Unit(benchmark::kMillisecond);

// The values a row shows, made ready beforehand.
struct Prepared {
    QString id, title, name, group, logo;
    qint64 num = 0;
    bool separator = false;
    bool highlighted = false;
    bool archive = false;
    QString now, epgChannelId, eventTitle, titleNorm;
    QVariant desc;
    qint64 startSec = 0, endSec = 0;
    bool hasArchive = false;
};

QString qt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Uses the same channel numbers, group titles and programmes as the generators. The description
// can be dereferenced without a check because programme() fills it for every channel.
std::vector<Prepared> preparedRows() {
    const std::vector<int> groups = groupOfChannels();
    std::vector<Prepared> rows;
    rows.reserve(kChannels);
    for (int i = 0; i < kChannels; ++i) {
        const EpgEvent e = programme(i, 0);
        const QString name = QStringLiteral("DE: Kanal ") + QString::number(i);
        rows.push_back(Prepared{.id = QStringLiteral("1:live:") + QString::number(i),
                                .title = name,
                                .name = name,
                                .group = qt(groupTitle(groups[static_cast<size_t>(i)])),
                                .logo = QStringLiteral("http://bench/logo/") + QString::number(i) + ".png",
                                .num = i + 1,
                                .highlighted = i == kPlaying,
                                .archive = i % 3 == 0,
                                .now = qt(e.title),
                                .epgChannelId = qt(e.epgChannelId),
                                .eventTitle = qt(e.title),
                                .titleNorm = qt(e.titleNorm),
                                .desc = qt(*e.desc),
                                .startSec = e.startSec,
                                .endSec = e.endSec,
                                .hasArchive = e.hasArchive});
    }
    return rows;
}

// The floor: the same values in the same shapes, read from a plain vector.
void BM_ChannelRowWindow_Reference(benchmark::State& state) {
    // Built before the loop, so the conversions to QString are not part of the measured time.
    const std::vector<Prepared> rows = preparedRows();
    WindowWalk walk;
    std::vector<double> ms;
    for (auto _ : state) {
        const int first = walk.next();
        const double took = timedMs([&] {
            for (int row = first; row < first + kWindow; ++row) {
                const Prepared& p = rows[static_cast<size_t>(row)];
                // Stands in for the role reads: each value is wrapped in a QVariant, as
                // QAbstractItemModel::data() returns it.
                for (QVariant value :
                     {QVariant(p.id), QVariant(p.title), QVariant(p.name), QVariant(p.group),
                      QVariant(p.logo), QVariant::fromValue<qint64>(p.num), QVariant(p.separator)})
                    benchmark::DoNotOptimize(value);
                // Stands in for rowInfo(). If the keys or nesting there change, this map has to
                // follow, or the two benchmarks no longer build the same thing.
                QVariantMap info{{"highlighted", p.highlighted},
                                 {"archive", p.archive},
                                 {"id", p.id},
                                 {"num", QVariant::fromValue<qint64>(p.num)},
                                 {"logo", p.logo},
                                 {"separator", p.separator},
                                 {"name", p.title}};
                info["now"] = p.now;
                info["event"] = QVariantMap{{"epgChannelId", p.epgChannelId},
                                            {"startSec", QVariant::fromValue<qint64>(p.startSec)},
                                            {"endSec", QVariant::fromValue<qint64>(p.endSec)},
                                            {"title", p.eventTitle},
                                            {"titleNorm", p.titleNorm},
                                            {"desc", p.desc},
                                            {"hasArchive", p.hasArchive}};
                benchmark::DoNotOptimize(info);
            }
        });
        state.SetIterationTime(took / 1000);
        ms.push_back(took);
    }
    report(state, ms);
}
BENCHMARK(BM_ChannelRowWindow_Reference)->UseManualTime()->Iterations(2'000)->Unit(benchmark::kMillisecond);

// What the view receives: the model's signals and, when told, the rows in view read again.
enum class Update { minute, toGroup, back };

void BM_ChannelRowRefresh(benchmark::State& state) {
    const auto update = static_cast<Update>(state.range(0));
    bench::OffscreenApplication application;
    Screen screen;
    AppModel& model = *screen.model;
    // The minute's answers of the guide reader: every thirtieth channel's programme moves on.
    const RunningEvents first = model.state().nowTitles;
    std::vector<EpgEvent> moved(first.begin(), first.end());
    // The position in the list is taken as the channel number. Indices 0, 30, up to 99,990 are
    // replaced, 3,334 programmes in all, and the others stay equal to those in first.
    for (size_t i = 0; i < moved.size(); i += 30)
        moved[i] = programme(static_cast<int>(i), 1);
    const RunningEvents second{std::move(moved)};
    const std::string largeGroup = groupTitle(kLargeGroup);

    const auto viewReads = [&] {
        // A list shorter than a window is not read, since readWindow() does not check its range.
        if (screen.rows().rowCount() >= kWindow) screen.readWindow(0);
    };
    const auto waitForRows = [&](size_t count) {
        screen.settle([&] { return static_cast<size_t>(screen.rows().rowCount()) == count; });
    };
    std::vector<double> ms;
    std::vector<double> publishMs;
    std::vector<double> eventsMs;
    int turn = 0;
    for (auto _ : state) {
        double took = 0;
        switch (update) {
        case Update::minute: {
            // Alternates the two answers, second on odd turns and first on even ones, so each
            // publish differs from the one before in the same 3,334 programmes. Sending one answer
            // twice would leave nothing to refresh. The copy is made outside the timers and then
            // moved in.
            RunningEvents answer = ++turn % 2 ? second : first;
            const int before = screen.revisions;
            const double publish = timedMs([&] { model.core().publishNowTitles(std::move(answer)); });
            // Runs what publishing left queued in the event loop, timed apart from the publish
            // call itself.
            const double events = timedMs([&] { QCoreApplication::processEvents(); });
            const double reads = timedMs([&] {
                // The rows are read again only if the screen raised its revision during the
                // publish or the events; otherwise this part costs next to nothing.
                if (screen.revisions != before) viewReads();
            });
            took = publish + events + reads;
            publishMs.push_back(publish);
            eventsMs.push_back(events);
            break;
        }
        case Update::toGroup:
            // The measured span runs from the request to the rows being there and read, including
            // the event handling in between.
            took = timedMs([&] {
                model.openGroup(qt(largeGroup));
                waitForRows(kLargeGroupSize);
                viewReads();
            });
            // Going back to all channels is not timed; it gives the next iteration the same
            // starting view.
            model.openGroup(QString());
            waitForRows(kChannels);
            break;
        case Update::back:
            // The mirror image of the case above: entering the group is the untimed preparation,
            // and the return to 100,000 rows is what is measured.
            model.openGroup(qt(largeGroup));
            waitForRows(kLargeGroupSize);
            took = timedMs([&] {
                model.openGroup(QString());
                waitForRows(kChannels);
                viewReads();
            });
            break;
        }
        state.SetIterationTime(took / 1000);
        ms.push_back(took);
    }
    // A total over the whole run, not per iteration; for the group cases it includes the signals
    // of the untimed switch as well.
    state.counters["heard"] = screen.heard;
    // Filled by the minute case alone, so the group cases do not report these two counters.
    if (!publishMs.empty()) {
        state.counters["publish_ms"] = median(publishMs);
        state.counters["events_ms"] = median(eventsMs);
    }
    report(state, ms);
}
BENCHMARK(BM_ChannelRowRefresh)
    ->ArgName("update")
    ->Arg(static_cast<int>(Update::minute))
    ->Arg(static_cast<int>(Update::toGroup))
    ->Arg(static_cast<int>(Update::back))
    ->UseManualTime()
    ->Iterations(kRefreshIterations)
    ->Unit(benchmark::kMillisecond);

// The floor: a plain copy of the 100,000 row ids.
void BM_ChannelRowRefresh_Reference(benchmark::State& state) {
    std::vector<std::string> ids;
    ids.reserve(kChannels);
    for (int i = 0; i < kChannels; ++i)
        ids.push_back("1:live:" + std::to_string(i));
    std::vector<double> ms;
    for (auto _ : state) {
        // The copy is destroyed inside the lambda, so freeing it counts towards the time as well
        // as making it.
        const double took = timedMs([&] {
            std::vector<std::string> copy = ids;
            benchmark::DoNotOptimize(copy.data());
        });
        state.SetIterationTime(took / 1000);
        ms.push_back(took);
    }
    report(state, ms);
}
BENCHMARK(BM_ChannelRowRefresh_Reference)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
