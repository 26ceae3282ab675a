#include "bench/gen/BenchInput.h"
#include "bench/gen/FreshProcess.h"
#include "bench/gen/RawOpen.h"
#include "bench/gen/XmltvGen.h"
#include "core/guide/EpgRunningNow.h"
#include "core/guide/EpgStore.h"
#include "core/guide/EpgSync.h"
#include "core/guide/Gzip.h"
#include "core/guide/XMLTVParser.h"
#include "core/records/EpgEvent.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <expat.h>
#include <fstream>
#include <iterator>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>
#include <zlib.h>

// Guide import, inflation and the running-programme query, each beside an outside reference
// run in the same binary: a bare expat pass that only counts, zlib inflating to nothing, and
// the same statements on the raw SQLite API.
namespace ondrel {
namespace {

namespace fs = std::filesystem;

constexpr size_t kChannels = 1'500;
constexpr size_t kProgrammesPerChannel = 180; // 7 days, about 270,000 programmes
constexpr size_t kChunk = 262'144;

struct Guide {
    fs::path file;
    uint64_t bytes = 0;
    std::unordered_set<std::string> ids; // every channel the document names
    size_t programmes = 0;
};

// One counting pass of expat over a file: the reference for the import, and the way to learn
// the channel ids of a file given with --input.
struct CountingPass {
    size_t elements = 0;
    size_t programmes = 0;
    size_t textBytes = 0;
    std::unordered_set<std::string>* ids = nullptr;

    static void start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<CountingPass*>(data);
        ++self->elements;
        if (std::strcmp(name, "programme") != 0) return;
        ++self->programmes;
        if (!self->ids) return;
        for (const XML_Char** a = attributes; *a; a += 2) {
            if (std::strcmp(a[0], "channel") == 0) self->ids->insert(a[1]);
        }
    }
    static void end(void*, const XML_Char*) {}
    static void text(void* data, const XML_Char*, int length) {
        static_cast<CountingPass*>(data)->textBytes += static_cast<size_t>(length);
    }

    void run(const fs::path& file) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &start, &end);
        XML_SetCharacterDataHandler(parser, &text);
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) throw std::runtime_error("cannot open " + file.string());
        for (;;) {
            void* buffer = XML_GetBuffer(parser, static_cast<int>(kChunk));
            size_t n = std::fread(buffer, 1, kChunk, in);
            if (XML_ParseBuffer(parser, static_cast<int>(n), n == 0) != XML_STATUS_OK) break;
            if (n == 0) break;
        }
        std::fclose(in);
        XML_ParserFree(parser);
    }
};

Guide describe(const fs::path& file, const char* what) {
    Guide guide;
    guide.file = file;
    guide.bytes = fs::file_size(file);
    CountingPass pass;
    pass.ids = &guide.ids;
    pass.run(file);
    guide.programmes = pass.programmes;
    std::printf("%s: %s, %.1f MB, %zu channels, %zu programmes\n", what, file.c_str(), guide.bytes / 1e6,
                guide.ids.size(), guide.programmes);
    std::fflush(stdout);
    return guide;
}

const Guide& plainGuide() {
    static const Guide guide = [] {
        if (bench::inputFile()) return describe(*bench::inputFile(), "input");
        return describe(bench::xmltvInput(kChannels, kProgrammesPerChannel, false), "generated guide");
    }();
    return guide;
}

const Guide& largeGuide() {
    static const Guide guide =
        describe(bench::xmltvInput(kChannels, kProgrammesPerChannel * 4, false), "generated 4x guide");
    return guide;
}

const fs::path& gzipGuide() {
    static const fs::path file = [] {
        fs::path gz = bench::xmltvInput(kChannels, kProgrammesPerChannel, true);
        std::printf("generated gzip guide: %s, %.1f MB compressed\n", gz.c_str(), fs::file_size(gz) / 1e6);
        return gz;
    }();
    return file;
}

fs::path freshDatabase(const std::string& name) {
    fs::path folder = bench::generatedFolder() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder / EpgStore::fileName;
}

int64_t importFile(const Guide& guide, const fs::path& database) {
    EpgStore store(database);
    std::ifstream input(guide.file, std::ios::binary);
    return EpgSync::importStream(input, guide.ids, 1, store);
}

double processCpuSec() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The import writes on a thread of its own, so the process CPU time (all threads) is shown
// beside the wall time; on a loaded machine it is the steadier of the two.
// The time is the import's until the guide is in; the search index it then builds in the
// background is timed apart (search_index_ms), and the search walks the table meanwhile.
void BM_GuideImport(benchmark::State& state) {
    const Guide& guide = plainGuide();
    int64_t written = 0;
    double cpu = 0;
    double searchIndexMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path database = freshDatabase("guide-import");
        state.ResumeTiming();
        const double before = processCpuSec();
        auto store = std::make_unique<EpgStore>(database);
        {
            std::ifstream input(guide.file, std::ios::binary);
            written = EpgSync::importStream(input, guide.ids, 1, *store);
        }
        cpu += processCpuSec() - before;
        state.PauseTiming();
        const auto indexStart = std::chrono::steady_clock::now();
        store->waitForSearchIndex();
        searchIndexMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - indexStart).count();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["programmes"] = static_cast<double>(written);
    state.counters["process_cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["search_index_ms"] = searchIndexMs / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * guide.bytes));
}
BENCHMARK(BM_GuideImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import at a quarter, once and twice the guide (arg: programmes per channel in
// quarters of the week), each beside its bare expat pass: the time should grow with the size.
const Guide& scaledGuide(int64_t quarters) {
    static std::map<int64_t, Guide> guides;
    auto found = guides.find(quarters);
    if (found != guides.end()) return found->second;
    const size_t perChannel = kProgrammesPerChannel * static_cast<size_t>(quarters) / 4;
    return guides
        .emplace(quarters, describe(bench::xmltvInput(kChannels, perChannel, false),
                                    ("generated guide x" + std::to_string(quarters) + "/4").c_str()))
        .first->second;
}

void BM_GuideImportScaled(benchmark::State& state) {
    const Guide& guide = scaledGuide(state.range(0));
    int64_t written = 0;
    double bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path database = freshDatabase("guide-import-scaled");
        const auto started = std::chrono::steady_clock::now();
        CountingPass pass;
        pass.run(guide.file);
        bare += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.ResumeTiming();
        written = importFile(guide, database);
    }
    state.counters["programmes"] = static_cast<double>(written);
    state.counters["expat_s"] = bare / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * guide.bytes));
}
BENCHMARK(BM_GuideImportScaled)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GuideImport_Reference(benchmark::State& state) {
    const Guide& guide = plainGuide();
    size_t programmes = 0;
    for (auto _ : state) {
        CountingPass pass;
        pass.run(guide.file);
        programmes = pass.programmes;
        benchmark::DoNotOptimize(pass.textBytes);
    }
    state.counters["programmes"] = static_cast<double>(programmes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * guide.bytes));
}
BENCHMARK(BM_GuideImport_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GuideInflate(benchmark::State& state) {
    const fs::path& gz = gzipGuide();
    for (auto _ : state) {
        std::optional<fs::path> out = Gzip::inflateIfNeeded(gz);
        state.PauseTiming();
        if (out) fs::remove(*out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(gz)));
}
BENCHMARK(BM_GuideInflate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GuideInflate_Reference(benchmark::State& state) {
    const fs::path& gz = gzipGuide();
    std::vector<unsigned char> in(kChunk);
    std::vector<unsigned char> out(kChunk);
    for (auto _ : state) {
        z_stream z{};
        inflateInit2(&z, 16 + MAX_WBITS); // gzip wrapper handled by zlib itself
        std::FILE* file = std::fopen(gz.c_str(), "rb");
        uint64_t produced = 0;
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            z.avail_in = static_cast<uInt>(std::fread(in.data(), 1, kChunk, file));
            if (z.avail_in == 0) break;
            z.next_in = in.data();
            while (z.avail_in > 0 && status != Z_STREAM_END) {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(kChunk);
                status = inflate(&z, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END) throw std::runtime_error("inflate");
                produced += kChunk - z.avail_out;
            }
        }
        std::fclose(file);
        inflateEnd(&z);
        benchmark::DoNotOptimize(produced);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(gz)));
}
BENCHMARK(BM_GuideInflate_Reference)->Unit(benchmark::kMillisecond)->Iterations(5);

// Inflation and import together, as a sync of a gzip answer runs them.
void BM_GuideImportGzip(benchmark::State& state) {
    const fs::path& gz = gzipGuide();
    const Guide& guide = plainGuide();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path database = freshDatabase("guide-import-gz");
        state.ResumeTiming();
        std::optional<fs::path> inflated = Gzip::inflateIfNeeded(gz);
        Guide copy{*inflated, guide.bytes, guide.ids, guide.programmes};
        benchmark::DoNotOptimize(importFile(copy, database));
        fs::remove(*inflated);
    }
}
BENCHMARK(BM_GuideImportGzip)->Unit(benchmark::kMillisecond)->Iterations(2);

// In a fresh process: the import of the guide into the database, "<guide>\n<database>", or
// nothing for an empty text (the floor of the process).
[[maybe_unused]] const bool importCaseDefined =
    bench::fresh::define("guide-import", [](const std::string& text) {
        if (text.empty()) return;
        const size_t cut = text.find('\n');
        importFile(describe(text.substr(0, cut), "guide"), text.substr(cut + 1));
    });

// Peak resident memory of one import, each in a fresh process of this program so earlier
// benchmarks and the parent's own allocations do not count. Arg 0: the 70 MB guide, 1: the
// 280 MB guide, 2: a process that imports nothing (the floor).
void BM_GuideImportPeakRss(benchmark::State& state) {
    const Guide* guide = state.range(0) == 0 ? &plainGuide() : state.range(0) == 1 ? &largeGuide() : nullptr;
    double peak = 0;
    for (auto _ : state) {
        const fs::path database = freshDatabase("guide-rss");
        peak = bench::fresh::peakMb("guide-import",
                                    guide ? guide->file.string() + "\n" + database.string() : "");
    }
    state.counters["peak_rss_MB"] = peak;
    if (guide) state.counters["input_MB"] = guide->bytes / 1e6;
}
BENCHMARK(BM_GuideImportPeakRss)->Arg(2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The running programmes of 10,000 channels over an imported guide of 10,000 channels
// (about as many programmes as the 70 MB guide).
struct NowGuide {
    fs::path database;
    std::vector<std::string> ids;
    int64_t now = 0;
};

const NowGuide& nowGuide() {
    static const NowGuide prepared = [] {
        NowGuide g;
        Guide guide = describe(bench::xmltvInput(10'000, 27, false), "generated 10,000-channel guide");
        g.database = freshDatabase("guide-now");
        importFile(guide, g.database);
        g.ids.assign(guide.ids.begin(), guide.ids.end());
        g.now = bench::XmltvGenOptions{}.startSec + 12 * 3'600;
        return g;
    }();
    return prepared;
}

void BM_NowEvents(benchmark::State& state) {
    const NowGuide& g = nowGuide();
    EpgStore store(g.database);
    size_t found = 0;
    for (auto _ : state) {
        auto running = store.nowEvents(g.ids, g.now);
        found = running.size();
        benchmark::DoNotOptimize(running);
    }
    state.counters["ids"] = static_cast<double>(g.ids.size());
    state.counters["running"] = static_cast<double>(found);
}
BENCHMARK(BM_NowEvents)->Unit(benchmark::kMillisecond);

// The floor: the rows the window holds, read by the same two index ranges (programmes started
// within the last two hours, and the longer ones still running) with prepared statements
// straight into a plain vector of records, without asking which channels they are for. As the
// store does, the rows are read on as many connections side by side: the window's seconds cut
// into as many even spans, each connection taking the next as it ends one, the longer
// programmes last.
void BM_NowEvents_Reference(benchmark::State& state) {
    const NowGuide& g = nowGuide();
    constexpr const char* columns =
        "SELECT epgChannelId, startSec, endSec, title, titleNorm, desc, hasArchive "
        "FROM epg_event ";
    struct Reader {
        sqlite3* db = nullptr;
        sqlite3_stmt* recent = nullptr;
        sqlite3_stmt* longer = nullptr;
        std::vector<EpgEvent> rows;
    };
    const auto text = [](sqlite3_stmt* row, int column) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(row, column)))
                    : std::string();
    };
    const auto read = [&](sqlite3_stmt* statement, std::vector<EpgEvent>& rows) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            EpgEvent event{.epgChannelId = text(statement, 0),
                           .startSec = sqlite3_column_int64(statement, 1),
                           .endSec = sqlite3_column_int64(statement, 2),
                           .title = text(statement, 3),
                           .titleNorm = text(statement, 4),
                           .desc = std::nullopt,
                           .hasArchive = sqlite3_column_int64(statement, 6) != 0};
            if (sqlite3_column_type(statement, 5) != SQLITE_NULL) event.desc = text(statement, 5);
            rows.push_back(std::move(event));
        }
        sqlite3_reset(statement);
    };
    const size_t threads = EpgRunningNow::threadsFor(g.ids.size());
    std::vector<Reader> readers(threads);
    for (Reader& reader : readers) {
        sqlite3_open_v2(g.database.c_str(), &reader.db, bench::kRawReadOnly, nullptr);
        bench::useGuideReaderCache(reader.db);
        const auto prepare = [&](const char* condition, sqlite3_stmt** statement) {
            sqlite3_prepare_v2(reader.db, (std::string(columns) + condition).c_str(), -1, statement, nullptr);
        };
        prepare("INDEXED BY index_epg_event_startSec WHERE startSec >= ? AND startSec <= ? AND endSec > ? "
                "AND endSec - startSec <= 7200",
                &reader.recent);
        prepare(
            "INDEXED BY index_epg_event_long WHERE endSec - startSec > 7200 AND startSec <= ? AND endSec > ?",
            &reader.longer);
    }
    constexpr int64_t window = 7'200;
    const size_t spans = threads * EpgRunningNow::kSpansPerThread;
    const auto spanStart = [&](size_t k) {
        return g.now - window + 1 + window * static_cast<int64_t>(k) / static_cast<int64_t>(spans);
    };
    std::atomic<size_t> next{0};
    const auto readSpans = [&](Reader& reader) {
        reader.rows.clear();
        for (size_t span; (span = next++) <= spans;) {
            sqlite3_exec(reader.db, "BEGIN", nullptr, nullptr, nullptr);
            if (span == spans) {
                sqlite3_bind_int64(reader.longer, 1, g.now);
                sqlite3_bind_int64(reader.longer, 2, g.now);
                read(reader.longer, reader.rows);
            } else {
                sqlite3_bind_int64(reader.recent, 1, spanStart(span));
                sqlite3_bind_int64(reader.recent, 2, spanStart(span + 1) - 1);
                sqlite3_bind_int64(reader.recent, 3, g.now);
                read(reader.recent, reader.rows);
            }
            sqlite3_exec(reader.db, "COMMIT", nullptr, nullptr, nullptr);
        }
    };
    size_t found = 0;
    for (auto _ : state) {
        next = 0;
        std::vector<std::thread> helpers;
        for (size_t k = 1; k < readers.size(); ++k)
            helpers.emplace_back([&, k] { readSpans(readers[k]); });
        readSpans(readers[0]);
        for (std::thread& helper : helpers)
            helper.join();
        std::vector<EpgEvent> rows;
        if (readers.size() == 1) {
            rows = std::move(readers[0].rows);
        } else {
            size_t total = 0;
            for (const Reader& reader : readers)
                total += reader.rows.size();
            rows.reserve(total);
            for (Reader& reader : readers)
                std::move(reader.rows.begin(), reader.rows.end(), std::back_inserter(rows));
        }
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    for (Reader& reader : readers) {
        sqlite3_finalize(reader.recent);
        sqlite3_finalize(reader.longer);
        sqlite3_close(reader.db);
    }
    state.counters["rows"] = static_cast<double>(found);
    state.counters["threads"] = static_cast<double>(threads);
}
BENCHMARK(BM_NowEvents_Reference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel

namespace ondrel {
namespace {
// The reader alone, its batches thrown away: what the import costs before the database.
void BM_GuideReaderOnly(benchmark::State& state) {
    const Guide& guide = plainGuide();
    size_t kept = 0;
    for (auto _ : state) {
        kept = 0;
        XMLTVParser parser(guide.ids, 5'000, [&](std::vector<EpgEvent>&& batch) { kept += batch.size(); });
        std::ifstream input(guide.file, std::ios::binary);
        parser.parse(input);
    }
    state.counters["programmes"] = static_cast<double>(kept);
}
BENCHMARK(BM_GuideReaderOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
} // namespace ondrel
