#include "core/sources/m3u/M3UFetch.h"

#include "core/sources/http/HttpHelpers.h"
#include "core/sources/http/XtreamError.h"
#include "core/sources/m3u/M3UEncoding.h"
#include "core/text/Utf8Repair.h"

namespace ondrel::M3UFetch {

namespace {

net::HttpRequest playlistRequest(std::string_view url, std::shared_ptr<net::CancelToken> cancel) {
    // Only web addresses are fetched: a playlist address comes from outside.
    if (!net::isHttpUrl(url)) throw XtreamError("Bad URL");
    net::HttpRequest request;
    request.url = std::string(url);
    request.userAgent = userAgent;
    request.timeoutSec = timeoutSec;
    request.requireSuccess = false;
    request.cancel = std::move(cancel);
    return request;
}

void checkStatus(const net::HttpResponse& response) {
    if (response.status != 0 && (response.status < 200 || response.status > 299))
        throw XtreamError("HTTP " + std::to_string(response.status));
}

} // namespace

std::shared_ptr<const M3UTextFile> getTextFile(const net::HttpClient& http, std::string_view url,
                                               std::shared_ptr<net::CancelToken> cancel) {
    net::HttpRequest request = playlistRequest(url, std::move(cancel));
    // The same bound as a text read into memory, failing the same way past it.
    net::HttpClient bounded = http;
    bounded.limits.fileBytes = http.limits.memoryBytes;
    auto [file, response] = syDownload(bounded, std::move(request));
    // Mapped and unlinked before anything else can fail.
    std::shared_ptr<const M3UTextFile> text = M3UTextFile::adopt(file);
    checkStatus(response);
    // Nearly every playlist is valid UTF-8 already: that is checked block by block, and only a
    // text that is not is converted as a whole.
    bool valid = true;
    text->walk([&](std::string_view block) { valid = valid && !text::repairUtf8(block); });
    if (valid) return text;
    std::optional<std::string> converted = m3u::playlistUtf8(text->view());
    text->release();
    return converted ? M3UTextFile::of(*converted) : text;
}

M3UCatalog checkedCatalog(std::string_view text, std::optional<int64_t> playlistId, int64_t oldRows,
                          bool manualSync, M3UShrinkStore& shrink, int64_t nowMs) {
    M3UReading reading = M3UParser::read(text, playlistId.value_or(0), true);
    checkReading(reading, playlistId, oldRows, manualSync, shrink, nowMs);
    return std::move(reading).catalog();
}

void checkReading(const M3UReading& reading, std::optional<int64_t> playlistId, int64_t oldRows,
                  bool manualSync, M3UShrinkStore& shrink, int64_t nowMs) {
    if (!reading.valid()) throw XtreamError("Invalid M3U body");
    if (playlistId)
        guardShrink(*playlistId, reading.fingerprint(), reading.total(), oldRows, manualSync, shrink, nowMs);
}

void guardShrink(int64_t playlistId, int64_t fingerprint, int64_t total, int64_t oldRows, bool manualSync,
                 M3UShrinkStore& shrink, int64_t nowMs) {
    if (M3UShrinkStore::suspicious(oldRows, total) && !manualSync) {
        if (shrink.decide(playlistId, fingerprint, nowMs) != M3UShrinkStore::Verdict::accept)
            throw XtreamError("Suspicious M3U shrink");
    } else {
        shrink.clear(playlistId);
    }
}

} // namespace ondrel::M3UFetch

namespace ondrel {

M3UMemo::Kept M3UMemo::get(int64_t playlistId, std::string_view url, int64_t nowMs) const {
    std::lock_guard guard(lock_);
    if (!slot_ || slot_->playlistId != playlistId || slot_->url != url || nowMs - slot_->atMs >= lifetimeMs)
        return {};
    return Kept{slot_->catalog, slot_->withChannels, slot_->withFilms};
}

void M3UMemo::put(int64_t playlistId, std::string url, int64_t nowMs, std::shared_ptr<M3UCatalog> catalog) {
    std::lock_guard guard(lock_);
    slot_ = Slot{playlistId, std::move(url), nowMs, std::move(catalog)};
}

void M3UMemo::put(int64_t playlistId, std::string url, int64_t nowMs, std::shared_ptr<const M3UTextFile> text,
                  M3UReading reading) {
    auto catalog = std::make_shared<M3UCatalog>(reading.recordless());
    std::lock_guard guard(lock_);
    slot_ = Slot{playlistId, std::move(url), nowMs, std::move(catalog)};
    slot_->text = std::move(text);
    slot_->reading = std::make_unique<M3UReading>(std::move(reading));
    slot_->madeChannels = slot_->madeFilms = slot_->madeSeries = false;
}

M3UMemo::Kept M3UMemo::complete(int64_t playlistId, std::string_view url, const M3UCatalog* catalog,
                                bool channels, bool films, bool series) {
    std::lock_guard guard(lock_);
    if (!slot_ || slot_->playlistId != playlistId || slot_->url != url || slot_->catalog.get() != catalog)
        return {};
    Slot& slot = *slot_;
    const bool makeChannels = channels && slot.withChannels && !slot.madeChannels;
    const bool makeFilms = films && slot.withFilms && !slot.madeFilms;
    const bool makeSeries = series && !slot.madeSeries;
    if (makeChannels || makeFilms || makeSeries) {
        // Someone still reads the parse as it was: the parts made so far are copied, not changed
        // under them.
        if (slot.catalog.use_count() > 1) slot.catalog = std::make_shared<M3UCatalog>(*slot.catalog);
        if (makeChannels) slot.catalog->channels = slot.reading->channels();
        if (makeFilms) slot.catalog->vod = slot.reading->films();
        if (makeSeries) slot.catalog->series = slot.reading->series();
        slot.madeChannels = slot.madeChannels || makeChannels;
        slot.madeFilms = slot.madeFilms || makeFilms;
        slot.madeSeries = slot.madeSeries || makeSeries;
        // The records hold their own texts: the pages they came from need not stay resident.
        if (slot.text) slot.text->release();
        releaseSpent(slot);
    }
    return Kept{slot.catalog, slot.withChannels, slot.withFilms};
}

void M3UMemo::releaseSpent(Slot& slot) {
    if ((slot.madeChannels || !slot.withChannels) && (slot.madeFilms || !slot.withFilms) && slot.madeSeries) {
        slot.reading.reset();
        slot.text.reset();
    }
}

bool M3UMemo::streamPart(int64_t playlistId, std::string_view url, int64_t nowMs, Part part,
                         const std::function<void(M3UReading&)>& write) {
    // Held while the part is written: the sections of one sync run one after another.
    std::lock_guard guard(lock_);
    if (!slot_ || slot_->playlistId != playlistId || slot_->url != url || nowMs - slot_->atMs >= lifetimeMs ||
        !slot_->reading)
        return false;
    Slot& slot = *slot_;
    bool& made = part == Part::channels ? slot.madeChannels : slot.madeFilms;
    bool& kept = part == Part::channels ? slot.withChannels : slot.withFilms;
    if (made || !kept) return false;
    // Made records take their catch-up texts from the reading: whatever becomes of the write,
    // the part is spent, and asked for again it is downloaded again.
    made = true;
    kept = false;
    try {
        write(*slot.reading);
    } catch (...) {
        if (part == Part::channels) slot.reading->releaseChannels();
        releaseSpent(slot);
        throw;
    }
    if (slot.text) slot.text->release();
    releaseSpent(slot);
    return true;
}

bool M3UMemo::streamChannels(int64_t playlistId, std::string_view url, int64_t nowMs,
                             const std::function<void(const ChannelBatches&)>& write) {
    return streamPart(playlistId, url, nowMs, Part::channels, [&](M3UReading& reading) {
        write(
            [&](const std::function<void(std::vector<Channel>&)>& batch) { reading.channelBatches(batch); });
    });
}

bool M3UMemo::streamFilms(int64_t playlistId, std::string_view url, int64_t nowMs,
                          const std::function<void(const FilmBatches&)>& write) {
    return streamPart(playlistId, url, nowMs, Part::films, [&](M3UReading& reading) {
        write([&](const std::function<void(std::vector<Vod>&)>& batch) { reading.filmBatches(batch); });
    });
}

bool M3UMemo::drop(int64_t playlistId, Part part) {
    std::lock_guard guard(lock_);
    // Copies of the pointer are only made here, under the lock: a count of one stays one.
    if (!slot_ || slot_->playlistId != playlistId || slot_->catalog.use_count() != 1) return false;
    if (part == Part::channels) {
        std::vector<Channel>().swap(slot_->catalog->channels);
        slot_->withChannels = false;
    } else {
        std::vector<Vod>().swap(slot_->catalog->vod);
        slot_->withFilms = false;
    }
    // The compact reading stays for the films, which are streamed from it in batches rather
    // than made whole beside the list shown. Once the films are done the series are made and
    // the reading goes, so the series section finds neither the text nor its reading.
    Slot& slot = *slot_;
    if (slot.reading) {
        if (part == Part::channels) {
            slot.reading->releaseChannels();
            slot.madeChannels = true;
        } else {
            if (!slot.madeSeries) slot.catalog->series = slot.reading->series();
            slot.madeFilms = slot.madeSeries = true;
        }
    }
    if (slot.text) slot.text->release();
    releaseSpent(slot);
    return true;
}

void M3UMemo::clear() {
    std::lock_guard guard(lock_);
    slot_.reset();
}

} // namespace ondrel
