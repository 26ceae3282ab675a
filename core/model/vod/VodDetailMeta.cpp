/*
 * Builds the short facts of a detail page as separate texts in a fixed order, from air date to
 * platform. Year, genre and rating come from the item first and from the fetched detail second, so
 * the list can grow once a load has finished. A fact without a value is left out, and the list may
 * be empty.
 */
#include "core/model/vod/VodDetailModel.h"
#include "core/model/vod/VodModel.h"
#include "core/text/TextFormat.h"
#include "core/text/Utf.h"
#include "core/vod/VodFormat.h"

namespace ondrel {
namespace {

// Cuts at commas and slashes, trims each piece and drops the empty ones: "Drama, Crime//War" gives
// Drama, Crime and War.
std::vector<std::string> genres(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    const auto flush = [&] {
        const std::string trimmed = text::trim(piece);
        if (!trimmed.empty()) out.push_back(trimmed);
        piece.clear();
    };
    for (const char c : text) {
        if (c == ',' || c == '/') {
            flush();
        } else {
            piece += c;
        }
    }
    // The last piece has no separator behind it, so it needs its own flush.
    flush();
    return out;
}

} // namespace

std::vector<std::string> VodDetailModel::metaParts() const {
    std::vector<std::string> parts;
    if (auto date = VodFormat::airDate(item_.name)) parts.push_back(*date);
    if (auto number = VodFormat::episodeNumber(item_.name))
        parts.push_back(TextFormat::withIntegers(
            text(*number == 1 ? "I18n.episodeNo.one" : "I18n.episodeNo.other"), {*number}));
    const std::optional<std::string> detailYear =
        isSeries() ? (series_ ? series_->year : std::nullopt) : (vodInfo_ ? vodInfo_->year : std::nullopt);
    if (auto year = nonBlank(item_.year)) {
        parts.push_back(*year);
    } else if (auto fetched = nonBlank(detailYear)) {
        parts.push_back(*fetched);
    }
    if (isSeries()) {
        if (series_ && !series_->seasons.empty()) {
            const auto count = static_cast<int64_t>(series_->seasons.size());
            parts.push_back(TextFormat::withIntegers(
                text(count == 1 ? "I18n.seasonCountShort.one" : "I18n.seasonCountShort.other"), {count}));
        }
    } else if (vodInfo_) {
        // A runtime of 0 hours and 45 minutes picks the minutes text; both numbers are passed in
        // either case.
        if (auto runtime = VodFormat::runtime(vodInfo_->duration))
            parts.push_back(TextFormat::withIntegers(
                text(runtime->h < 1 ? "I18n.runtime.m" : "I18n.runtime.h"), {runtime->h, runtime->m}));
    }
    if (auto kinds = genre()) {
        const std::vector<std::string> pieces = genres(*kinds);
        std::string joined;
        for (const std::string& piece : pieces)
            joined += (joined.empty() ? "" : " \u2502 ") + piece;
        // A genre such as "/" is not blank, yet it yields no piece and must not add an empty part.
        if (!joined.empty()) parts.push_back(joined);
    }
    const std::optional<std::string> detailRating = isSeries() ? (series_ ? series_->rating : std::nullopt)
                                                               : (vodInfo_ ? vodInfo_->rating : std::nullopt);
    std::optional<std::string> rating = VodFormat::rating(item_.rating);
    // Also reached when the item has a rating that the formatter turns down.
    if (!rating) rating = VodFormat::rating(detailRating);
    if (rating) parts.push_back("\u2605 " + *rating);
    if (auto platform = VodFormat::platform(item_.name, item_.category)) parts.push_back(*platform);
    return parts;
}

} // namespace ondrel
