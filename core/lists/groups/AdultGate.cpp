/*
 * Tells adult groups from others by looking for marker words inside the folded title, and builds
 * the SQL condition that keeps adult rows out of a catalog query. The table overload of sqlVisible
 * collects a playlist's categories, tests them with isAdultGroup and passes the hits to the list
 * overload, which packs them with categoryList. The condition and the packed list belong together:
 * both rely on U+001F, written char(31) in the SQL, as the wrapper around a name.
 */
#include "core/lists/groups/AdultGate.h"

#include "core/db/Database.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <stdexcept>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace ondrel {

const std::vector<std::string>& AdultGate::markers() {
    static const std::vector<std::string> list = {"xxx",    "adult",  "porn",  "porno",    "+18",   "18+",
                                                  "erotic", "erotik", "fsk18", "hardcore", "hentai"};
    return list;
}

std::string AdultGate::foldForMarkers(std::string_view text) {
    std::u16string turkishFree = ondrel::text::toUtf16(text);
    // U+0131 has no decomposition, so without this step a dotless i would never meet the plain i
    // of "erotik".
    for (char16_t& unit : turkishFree)
        if (unit == u'\u0130' || unit == u'\u0131') unit = u'i';

    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    std::string decomposed;
    if (U_SUCCESS(status)) {
        // The false flag and pointer make this a read-only alias of turkishFree, not a copy, so
        // that buffer must stay alive and unchanged until normalize returns.
        icu::UnicodeString source(false, turkishFree.data(), static_cast<int32_t>(turkishFree.size()));
        icu::UnicodeString result = nfkd->normalize(source, status);
        if (U_SUCCESS(status)) result.toUTF8String(decomposed);
    }
    // Covers a failure of either ICU call: the text then goes on undecomposed instead of being
    // lost.
    if (!U_SUCCESS(status)) decomposed = ondrel::text::toUtf8(turkishFree);

    std::string withoutMarks;
    for (char32_t scalar : ondrel::text::scalars(decomposed))
        if (!ondrel::text::isNonSpacingMark(scalar)) ondrel::text::appendUtf8(withoutMarks, scalar);
    // Lowering comes last because compatibility decomposition can bring out capitals, as "™"
    // becomes "TM".
    return ondrel::text::lower(withoutMarks);
}

bool AdultGate::isAdultGroup(const std::optional<std::string>& title) {
    if (!title) return false;
    std::string subject;
    // Decomposition leaves ASCII unchanged and it holds no marks, so changing the case of A-Z is
    // enough here.
    if (ondrel::text::isAscii(*title)) {
        subject = *title;
        std::transform(subject.begin(), subject.end(), subject.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    } else {
        subject = foldForMarkers(*title);
    }
    for (const std::string& marker : markers())
        if (subject.find(marker) != std::string::npos) return true;
    return false;
}

std::string AdultGate::categoryList(std::vector<std::string> adultCategories) {
    if (adultCategories.empty()) return {};
    std::sort(adultCategories.begin(), adultCategories.end());
    // The names "b" and "a" become U+001F a U+001F b U+001F. A separator on both sides of each
    // name lets the search match whole names, so "Sport" is not found inside "Sports".
    std::string list = "\x1f";
    for (const std::string& name : adultCategories)
        list += name + "\x1f";
    return list;
}

AdultGate::Visible AdultGate::sqlVisible(const std::vector<std::string>& adultCategories) {
    // A null category is searched as two adjacent separators, which the list holds only if it
    // contains an empty name. With an empty list instr gives 0 and the adult flag alone decides.
    return Visible{"(instr(?, char(31) || ifnull(category, '') || char(31)) = 0 AND adult = 0)",
                   categoryList(adultCategories)};
}

AdultGate::Visible AdultGate::sqlVisible(db::Connection& connection, std::string_view table,
                                         int64_t playlistId) {
    // The table name is spliced into the statements below and cannot be bound, so nothing but
    // these two literals may pass.
    if (table != "vod" && table != "series") throw std::invalid_argument("not a catalog item table");
    const std::string t(table);
    // The categories one seek each through the (playlistId, category) index, where a DISTINCT
    // would read the index entry of every row; a playlist of very many categories is read in
    // that one pass instead.
    constexpr int kSeekLimit = 256;
    std::vector<std::string> adult;
    std::optional<std::string> category = connection.scalarText(
        "SELECT MIN(category) FROM `" + t + "` WHERE playlistId = ? AND category IS NOT NULL", playlistId);
    const std::string next = "SELECT MIN(category) FROM `" + t + "` WHERE playlistId = ? AND category > ?";
    for (int seeks = 0; category && seeks < kSeekLimit; ++seeks) {
        if (isAdultGroup(category)) adult.push_back(*category);
        category = connection.scalarText(next, playlistId, *category);
    }
    // A category still waiting after 256 seeks means there is at least a 257th. The hits so far
    // are dropped because the single pass reads them again.
    if (category) {
        adult.clear();
        connection.query(
            "SELECT DISTINCT category FROM `" + t + "` WHERE playlistId = ? AND category IS NOT NULL",
            [&](const db::Row& row) {
                std::optional<std::string> name = row.optTextAt(0);
                if (name && isAdultGroup(name)) adult.push_back(*name);
            },
            playlistId);
    }
    return sqlVisible(adult);
}

} // namespace ondrel
