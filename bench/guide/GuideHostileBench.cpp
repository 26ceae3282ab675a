#include "bench/gen/BenchInput.h"
#include "bench/gen/FreshProcess.h"
#include "core/guide/EpgStore.h"
#include "core/guide/EpgSync.h"
#include "core/guide/Gzip.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

// Peak memory of the guide import on hostile gzip bodies, each a few hundred kilobytes to a
// few megabytes on the wire: the sync's inflation and import must stay as flat as for the
// no-import floor (Arg 0), whatever the body unpacks to.
namespace ondrel {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMemberBytes = size_t{64} << 20;

// One gzip member holding `text`.
std::string gzipMember(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A body of gzip members: `head`, `count` members of 64 MiB of `fill`, then `tail`. The
// inflation reads members one after another as one document.
fs::path hostileBody(const std::string& name, const std::string& head, char fill, size_t count,
                     const std::string& tail) {
    const fs::path file = bench::generatedFolder() / ("hostile-" + name + ".xml.gz");
    if (fs::exists(file)) return file;
    std::ofstream out(file, std::ios::binary);
    out << gzipMember(head);
    const std::string filler = gzipMember(std::string(kMemberBytes, fill));
    for (size_t i = 0; i < count; ++i)
        out << filler;
    out << gzipMember(tail);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    std::printf("generated %s: %.2f MB on the wire, %.2f GB inflated\n", file.c_str(),
                fs::file_size(file) / 1e6,
                static_cast<double>(count * kMemberBytes + head.size() + tail.size()) / 1e9);
    std::fflush(stdout);
    return file;
}

const std::string kProgramme = "<tv><programme start=\"20261219060000 +0000\" stop=\"20261219070000 +0000\" "
                               "channel=\"c\">";

fs::path input(int64_t kind) {
    switch (kind) {
    case 1: // one title of 1 GiB
        return hostileBody("title", kProgramme + "<title>", 't', 16, "</title></programme></tv>");
    case 2: { // elements nested without end
        std::string open = "<tv>";
        for (int i = 0; i < 1'000'000; ++i)
            open += "<a>";
        return hostileBody("nesting", open, ' ', 0, "");
    }
    case 3: // one attribute value of 256 MiB
        return hostileBody("attribute", "<tv><programme channel=\"", 'c', 4, "\"/></tv>");
    case 4: // 3 GiB of nothing, past the inflation bound
        return hostileBody("bomb", "<tv><!--", ' ', 48, "--></tv>");
    default:
        return {};
    }
}

// The sync's steps on one body: inflate, import, remove the inflated file.
void importBody(const fs::path& body, const fs::path& database) {
    EpgStore store(database);
    std::optional<fs::path> inflated;
    try {
        inflated = Gzip::inflateIfNeeded(body);
        std::ifstream in(inflated.value_or(body), std::ios::binary);
        EpgSync::importStream(in, {"c"}, 1, store);
    } catch (const std::exception&) {
        // Refused, as it should be; only the memory it took counts here.
    }
    if (inflated) fs::remove(*inflated);
}

// In a fresh process: "<body>\n<database>", or nothing for an empty text (the floor).
[[maybe_unused]] const bool hostileCaseDefined =
    bench::fresh::define("guide-hostile", [](const std::string& text) {
        if (text.empty()) return;
        const size_t cut = text.find('\n');
        importBody(text.substr(0, cut), text.substr(cut + 1));
    });

void BM_GuideHostilePeakRss(benchmark::State& state) {
    const fs::path body = input(state.range(0));
    double peak = 0;
    for (auto _ : state) {
        const fs::path folder = bench::generatedFolder() / "guide-hostile";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path database = folder / EpgStore::fileName;
        peak = bench::fresh::peakMb("guide-hostile",
                                    body.empty() ? "" : body.string() + "\n" + database.string());
    }
    state.counters["peak_rss_MB"] = peak;
    if (!body.empty()) state.counters["wire_MB"] = static_cast<double>(fs::file_size(body)) / 1e6;
}
BENCHMARK(BM_GuideHostilePeakRss)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace ondrel
