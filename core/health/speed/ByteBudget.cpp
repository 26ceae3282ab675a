/*
 * Keeps the bytes spent by speed tests over a sliding hour and answers whether another test fits.
 * add() appends an entry, drops old ones and may set a block; the allow methods look at that block
 * first and only then prune and sum the list. Ages are measured on the uptime, while encode() and
 * decode() translate them through wall time so that the text can be read back against a different
 * uptime.
 */
#include "core/health/speed/ByteBudget.h"

#include "core/base/NumberText.h"
#include "core/base/Saturating.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <vector>

namespace ondrel {

ByteBudget::ByteBudget(const Clock& clock)
    : clock_(clock) {}

void ByteBudget::prune(int64_t now) {
    // An entry exactly one hour old still counts here; decode() already leaves it out.
    std::erase_if(list_, [now](const E& e) { return saturatingSub(now, e.at) > WINDOW_MS; });
}

int64_t ByteBudget::sum() const {
    int64_t total = 0;
    for (const E& e : list_)
        total = saturatingAdd(total, e.bytes);
    return total;
}

void ByteBudget::add(int64_t bytes) {
    if (bytes < 1) return;
    const int64_t t = clock_.uptimeMs();
    list_.push_back({t, clock_.wallMs(), bytes});
    prune(t);
    // The test that fills the hour blocks every test for an hour from now.
    if (sum() >= SELF_WINDOW) selfUntil_ = saturatingAdd(t, WINDOW_MS);
}

bool ByteBudget::allowBackground() {
    const int64_t now = clock_.uptimeMs();
    // The block can outlast the entries behind it: 550 MB at minute 0 and 60 MB at minute 50 block
    // until minute 110, although the first entry has left the list by then.
    if (now < selfUntil_) return false;
    prune(now);
    return sum() < NO_BACKGROUND;
}

bool ByteBudget::allowVerdictOrManual() {
    const int64_t now = clock_.uptimeMs();
    if (now < selfUntil_) return false;
    prune(now);
    return sum() < SELF_WINDOW;
}

int64_t ByteBudget::used() {
    prune(clock_.uptimeMs());
    return sum();
}

void ByteBudget::reset() {
    list_.clear();
    selfUntil_ = NONE;
}

std::string ByteBudget::encode() const {
    std::string out;
    for (const E& e : list_) {
        if (!out.empty()) out += ';';
        out += std::to_string(e.wallAt) + ',' + std::to_string(e.bytes);
    }
    // Written even for an empty list, which gives "|0", because decode() looks for the block end
    // after this sign.
    out += '|';
    // The remaining block time is carried over to the wall clock. A block that has already run out
    // becomes a past time, which decode() ignores.
    const int64_t blockEnd =
        selfUntil_ == NONE ? 0 : saturatingAdd(clock_.wallMs(), saturatingSub(selfUntil_, clock_.uptimeMs()));
    out += std::to_string(blockEnd);
    return out;
}

void ByteBudget::decode(std::optional<std::string_view> text) {
    reset();
    if (!text || text::trim(*text).empty()) return;
    const int64_t now = clock_.uptimeMs();
    const int64_t wallNow = clock_.wallMs();
    const auto parts = numtext::split(*text, '|');
    for (const std::string_view piece : numtext::split(parts[0], ';')) {
        const auto fields = numtext::split(piece, ',');
        if (fields.size() != 2) continue;
        const auto w = numtext::readInteger(fields[0]);
        const auto b = numtext::readInteger(fields[1]);
        // add() never records less than a byte; such an entry is damage and would loosen the budget.
        if (!w || !b || *b < 1) continue;
        const int64_t age =
            std::max<int64_t>(saturatingSub(wallNow, *w), 0); // a future entry is from just now
        if (age >= WINDOW_MS) continue;
        // The result may be negative: an entry 20 minutes old read at 5 minutes of uptime gets -15
        // minutes, and prune() still sees its true age.
        list_.push_back({now - age, *w, *b});
    }
    const int64_t blockEnd = parts.size() > 1 ? numtext::readInteger(parts[1]).value_or(0) : 0;
    // The cap keeps a wall clock that was set back from stretching the block: an end 3 hours ahead
    // blocks for one hour.
    if (wallNow < blockEnd)
        selfUntil_ = saturatingAdd(now, std::min(saturatingSub(blockEnd, wallNow), WINDOW_MS));
}

} // namespace ondrel
