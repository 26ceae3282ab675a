#include "core/base/ParallelSlices.h"
#include "core/sources/m3u/M3UBuilder.h"
#include "core/sources/m3u/M3UEncoding.h"
#include "core/sources/m3u/M3ULines.h"
#include "core/text/Utf8Repair.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace ondrel::m3u {

namespace {

// Generated and real playlists run at about 240 bytes per entry.
constexpr size_t bytesPerEntry = 240;

// Reads the pieces side by side and hands each to the builder in order as soon as it and
// the ones before it are read, so the ordered pass runs while later pieces are still read.
// Null when a piece is not valid UTF-8: then the text must be repaired first, as a whole.
std::unique_ptr<Builder> readPieces(std::string_view body, int64_t playlistId, bool heuristics, size_t pieces,
                                    size_t threads, bool checkUtf8,
                                    const std::function<void(std::string_view)>& passed) {
    const std::vector<size_t> starts = sliceStarts(body, std::max<size_t>(1, pieces));
    auto builder =
        std::make_unique<Builder>(body, playlistId, heuristics, starts.size(), body.size() / bytesPerEntry);
    std::vector<char> valid(starts.size(), 1);
    bool allValid = true;
    auto pieceOf = [&](size_t k) {
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : body.size();
        return body.substr(starts[k], end - starts[k]);
    };
    runPiecesInOrder(
        starts.size(), threads,
        [&](size_t k) {
            std::string_view piece = pieceOf(k);
            // Pieces begin and end at line breaks, so the text is valid exactly when each is.
            if (checkUtf8 && text::repairUtf8(piece)) {
                valid[k] = 0;
                return;
            }
            builder->part(k) = scanPiece(piece, k == 0);
            // Pieces are read ahead of their turn: their pages need not wait for it.
            if (passed) passed(piece);
        },
        [&](size_t k) {
            allValid = allValid && valid[k];
            if (allValid) builder->takePiece(k);
            if (passed) passed(pieceOf(k));
        });
    if (!allValid) return nullptr;
    return builder;
}

} // namespace

size_t pieceCount(size_t bytes, size_t threads) {
    if (threads <= 1) return 1;
    return std::min(threads * piecesPerThread, bytes / bytesPerPiece + 1);
}

M3UCatalog parseInPieces(std::string_view text, int64_t playlistId, bool heuristics, size_t pieces,
                         size_t threads) {
    return M3UReading(text, playlistId, heuristics, pieces, threads == 0 ? pieces : threads).catalog();
}

} // namespace ondrel::m3u

namespace ondrel {

M3UReading::M3UReading(std::string_view text, int64_t playlistId, bool heuristics, size_t pieces,
                       size_t threads, const std::function<void(std::string_view)>& passed)
    : text_(text)
    , passed_(passed)
    , threads_(std::max<size_t>(1, threads)) {
    builder_ = m3u::readPieces(text, playlistId, heuristics, pieces, threads_, true, passed);
    if (!builder_) {
        // A legacy encoding or stray bytes: the whole text is converted, and read again.
        converted_ = std::make_unique<const std::string>(m3u::playlistUtf8(text).value_or(std::string(text)));
        builder_ = m3u::readPieces(*converted_, playlistId, heuristics, pieces, threads_, false, {});
        passed_ = {};
    }
    builder_->finish(threads_);
    fingerprint_ = builder_->fingerprint();
    valid_ = builder_->valid();
    total_ = builder_->total();
    unplayable_ = builder_->unplayable();
}

M3UReading::M3UReading(M3UReading&&) noexcept = default;
M3UReading& M3UReading::operator=(M3UReading&&) noexcept = default;
M3UReading::~M3UReading() = default;

M3UCatalog M3UReading::catalog() && {
    M3UCatalog catalog = builder_->build(threads_);
    builder_.reset();
    converted_.reset();
    return catalog;
}

M3UCatalog M3UReading::recordless() const {
    M3UCatalog catalog;
    catalog.fp = fingerprint_;
    catalog.valid = valid_;
    catalog.typing = builder_->typing();
    catalog.unplayable = unplayable_;
    return catalog;
}

std::function<void()> M3UReading::batchDone() const {
    if (!passed_) return {};
    return [this] { passed_(text_); };
}

std::vector<Channel> M3UReading::channels() {
    return builder_->outputChannels(threads_, batchDone());
}

std::vector<Vod> M3UReading::films() {
    return builder_->outputFilms(threads_, batchDone());
}

void M3UReading::channelBatches(const std::function<void(std::vector<Channel>&)>& batch) {
    builder_->channelBatches(threads_, batchDone(), batch);
    builder_->releaseChannels();
}

void M3UReading::filmBatches(const std::function<void(std::vector<Vod>&)>& batch) {
    builder_->filmBatches(threads_, batchDone(), batch);
    builder_->releaseFilms();
}

void M3UReading::releaseChannels() {
    builder_->releaseChannels();
}

std::vector<M3USeries> M3UReading::series() {
    return builder_->outputSeries(threads_, batchDone());
}

} // namespace ondrel
