/*
 * Turns the collected rows into finished channel, film and series records. The fill functions read
 * row.texts, which compact() sets from the entries, so compact() has to run first. Results are
 * sized beforehand and written by index, which lets several threads fill them without locks and
 * keeps playlist order. The output functions return whole lists, while channelBatches and
 * filmBatches pass on one reused batch at a time. Filling a channel moves its catch-up source out
 * of the row, so channels can be produced in full only once.
 */
#include "core/base/Hex.h"
#include "core/base/ParallelSlices.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/sources/m3u/M3UBuilder.h"
#include "core/sources/m3u/M3UPatterns.h"
#include "core/text/Trim.h"

#include <algorithm>
#include <functional>

namespace ondrel::m3u {

namespace {

// One allocation of exactly the joined size.
std::string joined(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
}

// [begin, end) of part k of n items cut into count parts.
std::pair<size_t, size_t> partOf(size_t n, size_t k, size_t count) {
    // 10 items in 4 parts give [0,2), [2,5), [5,7) and [7,10): no gap and no overlap. With fewer
    // items than parts some parts are empty.
    return {n * k / count, n * (k + 1) / count};
}

// More parts than threads, each thread taking the next part as it ends one: no thread waits on a
// slow one. The records' texts are most of the parse's allocations: they are made side by side,
// each record's texts on one thread.
size_t outputParts(size_t& threads) {
    // threads is a reference: a caller's 0 becomes 1 for its later use too.
    threads = std::max<size_t>(1, threads);
    return threads == 1 ? 1 : threads * piecesPerThread;
}

// Records made between two calls of `between`: the text pages they read may be dropped then.
constexpr size_t rowsPerBatch = 8192;

// fill(i) for every i of [0, n), in batches of rowsPerBatch with `between` after each; within a
// batch the parts side by side, each part's items in order.
void fillInParts(size_t n, size_t threads, const std::function<void(size_t)>& fill,
                 const std::function<void()>& between) {
    const size_t parts = outputParts(threads);
    for (size_t begin = 0; begin < n; begin += rowsPerBatch) {
        // 20000 items run as batches of 8192, 8192 and 3616.
        const size_t count = std::min(rowsPerBatch, n - begin);
        runPiecesInOrder(parts, threads,
                         [&](size_t k) {
                             auto [from, to] = partOf(count, k, parts);
                             for (size_t i = begin + from; i < begin + to; ++i)
                                 fill(i);
                         },
                         {});
        if (between) between();
    }
}

} // namespace

M3UCatalog Builder::output(size_t threads) {
    M3UCatalog catalog;
    catalog.channels = outputChannels(threads);
    catalog.vod = outputFilms(threads);
    catalog.series = outputSeries(threads);
    return catalog;
}

std::vector<Channel> Builder::outputChannels(size_t threads, const std::function<void()>& between) {
    // Indexes of the rows to output, gathered first so that the result can be sized and each
    // thread knows its target.
    std::vector<size_t> kept;
    kept.reserve(live_.size());
    for (size_t i = 0; i < live_.size(); ++i)
        if (!live_[i].dropped) kept.push_back(i);
    std::vector<Channel> channels(kept.size());
    fillInParts(
        kept.size(), threads,
        [&](size_t i) { fillChannel(channels[i], live_[kept[i]], static_cast<int64_t>(kept[i]) + 1); },
        between);
    return channels;
}

std::vector<Vod> Builder::outputFilms(size_t threads, const std::function<void()>& between) {
    std::vector<Vod> films(vod_.size());
    fillInParts(
        vod_.size(), threads, [&](size_t i) { fillFilm(films[i], vod_[i], static_cast<int64_t>(i) + 1); },
        between);
    return films;
}

// Gives the same records as outputChannels but holds only one batch of them. The vector is reused,
// so the callback must consume or move its contents before it returns.
void Builder::channelBatches(size_t threads, const std::function<void()>& between,
                             const std::function<void(std::vector<Channel>&)>& batch) {
    std::vector<size_t> kept;
    for (size_t i = 0; i < live_.size(); ++i)
        if (!live_[i].dropped) kept.push_back(i);
    std::vector<Channel> channels;
    for (size_t begin = 0; begin < kept.size(); begin += rowsPerBatch) {
        // Clearing before the resize makes every record fresh; otherwise fields that are set only
        // conditionally, such as the logo, would survive from the previous batch.
        channels.clear();
        channels.resize(std::min(rowsPerBatch, kept.size() - begin));
        fillInParts(channels.size(), threads,
                    [&](size_t i) {
                        const size_t row = kept[begin + i];
                        fillChannel(channels[i], live_[row], static_cast<int64_t>(row) + 1);
                    },
                    {});
        // The records own copies of their texts by now, so pages may be dropped before the batch
        // is consumed.
        if (between) between();
        batch(channels);
    }
}

// Positions run on across batches through begin + i. Without films the callback is not called at
// all.
void Builder::filmBatches(size_t threads, const std::function<void()>& between,
                          const std::function<void(std::vector<Vod>&)>& batch) {
    std::vector<Vod> films;
    for (size_t begin = 0; begin < vod_.size(); begin += rowsPerBatch) {
        films.clear();
        films.resize(std::min(rowsPerBatch, vod_.size() - begin));
        fillInParts(
            films.size(), threads,
            [&](size_t i) { fillFilm(films[i], vod_[begin + i], static_cast<int64_t>(begin + i) + 1); }, {});
        if (between) between();
        batch(films);
    }
}

std::vector<M3USeries> Builder::outputSeries(size_t threads, const std::function<void()>& between) {
    std::vector<M3USeries> series(seriesOrder_.size());
    const size_t parts = outputParts(threads);
    // Series are cut by their episodes, which are most of their texts: batches of about
    // rowsPerBatch episodes, each cut into parts.
    for (size_t first = 0; first < seriesOrder_.size();) {
        size_t last = first;
        size_t episodes = 0;
        // The extra 1 per series makes those without episodes count as well. A series is never
        // split, so the last one may push the batch past the limit.
        while (last < seriesOrder_.size() && episodes < rowsPerBatch)
            episodes += seriesOrder_[last++]->eps.size() + 1;
        std::vector<size_t> seriesStarts{first};
        for (size_t s = first, sum = 0; s < last; ++s) {
            sum += seriesOrder_[s]->eps.size() + 1;
            // Cuts after the series that reaches the next equal share. With 2 parts and weights 5,
            // 1, 1, 1 the total is 8: the first series already passes half, giving starts 0, 1
            // and, after padding, 4.
            if (seriesStarts.size() < parts && sum * parts >= episodes * seriesStarts.size())
                seriesStarts.push_back(s + 1);
        }
        // The workers read seriesStarts[k + 1] for the last part as well, so parts + 1 bounds are
        // needed; the padded parts are empty.
        while (seriesStarts.size() <= parts)
            seriesStarts.push_back(last);
        runPiecesInOrder(parts, threads,
                         [&](size_t k) {
                             for (size_t s = seriesStarts[k]; s < seriesStarts[k + 1]; ++s)
                                 fillSeries(series[s], *seriesOrder_[s]);
                         },
                         {});
        if (between) between();
        first = last;
    }
    return series;
}

// The row is not const because its catch-up source is moved into the channel.
void Builder::fillChannel(Channel& channel, Row& row, int64_t position) const {
    const EntryTexts e = textsOf(row.texts);
    // A suffixed index of 0 or more picks a ready id from suffixedIds_; a negative one means
    // prefix plus address.
    channel.id =
        row.suffixed >= 0 ? suffixedIds_[static_cast<size_t>(row.suffixed)] : joined(livePrefix_, e.url);
    channel.playlistId = pl_;
    channel.num = row.num;
    if (row.separator) {
        channel.name = ChannelNaming::separatorLabel(e.name);
    } else {
        channel.name = text::isBlank(e.name) ? "Kanal " + std::to_string(position) : std::string(e.name);
    }
    channel.grp = groupValue(row.group);
    if (e.bits & HasLogo) channel.logo = std::string(e.logo);
    channel.streamUrl = std::string(e.url);
    if (e.bits & HasEpg) channel.epgChannelId = std::string(e.epg);
    if (row.catchup) {
        channel.archiveDays = row.catchup->days;
        channel.archiveSource = std::move(row.catchup->source);
        // Days of -1, which M3UCatchup::parse gives for an unknown span, still count as an
        // archive; only 0 means none.
        if (row.catchup->days != 0) channel.archiveSid = channel.id;
    }
    channel.isSeparator = row.separator;
    channel.catOrder = row.rank;
}

void Builder::fillFilm(Vod& film, const Row& row, int64_t position) const {
    const EntryTexts e = textsOf(row.texts);
    film.id = row.suffixed >= 0 ? suffixedIds_[static_cast<size_t>(row.suffixed)] : joined(vodPrefix_, e.url);
    film.playlistId = pl_;
    film.num = position;
    film.name = text::isBlank(e.name) ? "Film " + std::to_string(position) : std::string(e.name);
    // Normalized from the final name, so a blank title is searchable under its substitute, such as
    // "Film 7".
    film.nameNorm = SearchNorm::normalize(film.name);
    if (maybeYear(film.name))
        if (auto year = lastYear(film.name)) film.year = std::string(*year);
    film.category = groupValue(row.group);
    if (e.bits & HasLogo) film.poster = std::string(e.logo);
    film.streamUrl = std::string(e.url);
    film.catOrder = row.rank;
}

void Builder::fillSeries(M3USeries& out, const SeriesAcc& acc) const {
    Series& series = out.series;
    // Hashes the key of group and folded title, not the position, so the id survives reordering
    // but changes with the group's name.
    series.id = std::to_string(pl_) + ":series:m" + M3UParser::fnv64(acc.key);
    series.playlistId = pl_;
    series.num = acc.num;
    series.name = std::string(acc.title);
    series.nameNorm = SearchNorm::normalize(acc.title);
    series.category = groupValue(acc.group);
    if (acc.poster) series.poster = std::string(*acc.poster);
    series.catOrder = acc.rank;
    out.episodes.resize(acc.eps.size());
    for (size_t i = 0; i < acc.eps.size(); ++i) {
        const EpisodeRow& row = acc.eps[i];
        const EntryTexts e = textsOf(row.texts);
        XtreamSeriesEp& ep = out.episodes[i];
        // Room for the 4 characters of the prefix and 16 more. The id depends on the address
        // alone, not on the series.
        ep.id.reserve(20);
        ep.id = "m3u:";
        appendHex(ep.id, row.address);
        ep.season = row.season;
        ep.episode = row.episode;
        ep.title = text::isBlank(e.name) ? "Folge " + std::to_string(row.episode) : std::string(e.name);
        if (e.bits & HasLogo) ep.poster = std::string(e.logo);
        ep.streamUrl = std::string(e.url);
    }
}

} // namespace ondrel::m3u
