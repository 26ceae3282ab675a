/*
 * Writes the gate's state as text and reads it back. encode() and decode() carry the shown list
 * and the mutes, while encodeEpisode() and decodeEpisode() carry the episode keys separately.
 * Reading replaces the old content and skips malformed items one by one, so a damaged item does
 * not cost the rest. Pending refutations are not written.
 */
#include "core/base/NumberText.h"
#include "core/reports/stall/SentenceGate.h"
#include "core/text/Utf.h"

namespace ondrel {

namespace {

bool blank(const std::optional<std::string>& text) {
    return !text || text::trim(*text).empty();
}

// "C1" ... "C9", optionally followed by ":" and a decimal number with an optional minus.
bool episodeKeyShape(std::string_view item) {
    if (item.size() < 2 || item[0] != 'C' || item[1] < '1' || item[1] > '9') return false;
    // Returning here guarantees that rest below has a first character.
    if (item.size() == 2) return true;
    std::string_view rest = item.substr(2);
    if (rest.front() != ':') return false;
    rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    // Rejects "C3:" and "C3:-", while "C3:-5" passes.
    if (rest.empty()) return false;
    for (const char c : rest)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string SentenceGate::encode() const {
    std::string text;
    for (const auto& entry : shown_) {
        if (!text.empty()) text += ';';
        text += name(entry->sentence);
        text += ',' + std::to_string(entry->wallAt) + ',' + (entry->refuted ? "1" : "0");
    }
    // Written even when both lists are empty, so an empty gate encodes as "|".
    text += '|';
    bool first = true;
    for (const auto& [s, until] : mutedUntilWall_) { // the map is in sentence order
        if (!first) text += ';';
        first = false;
        text += name(s);
        text += ',' + std::to_string(until);
    }
    return text;
}

void SentenceGate::decode(const std::optional<std::string>& text) {
    shown_.clear();
    mutedUntilWall_.clear();
    // Pending entries point to the replaced Shown objects; refuting them would no longer reach
    // shown_.
    pending_.clear();
    if (blank(text)) return;
    const auto parts = numtext::split(*text, '|');
    for (const std::string_view item : numtext::split(parts[0], ';')) {
        const auto fields = numtext::split(item, ',');
        if (fields.size() != 3) continue;
        const auto s = sentenceFromName(fields[0]);
        const auto wallAt = numtext::readInteger(fields[1]);
        if (!s || !wallAt) continue;
        // Any third field other than "1" reads as not refuted.
        shown_.push_back(std::make_shared<Shown>(Shown{*s, *wallAt, fields[2] == "1"}));
    }
    // Text without a bar restores the showings and no mutes.
    const std::string_view mutes = parts.size() > 1 ? parts[1] : std::string_view();
    for (const std::string_view item : numtext::split(mutes, ';')) {
        const auto fields = numtext::split(item, ',');
        if (fields.size() != 2) continue;
        const auto s = sentenceFromName(fields[0]);
        const auto until = numtext::readInteger(fields[1]);
        if (!s || !until) continue;
        // If a sentence occurs twice, the last end time wins.
        mutedUntilWall_[*s] = *until;
    }
    // Time has passed since the text was written, so showings may have left the 30-day window.
    prune();
}

std::string SentenceGate::encodeEpisode() const {
    std::string text;
    for (const std::string& key : episodeShown_) { // a set: ascending text order
        if (!text.empty()) text += ';';
        text += key;
    }
    return text;
}

void SentenceGate::decodeEpisode(const std::optional<std::string>& text) {
    episodeShown_.clear();
    if (blank(text)) return;
    for (const std::string_view item : numtext::split(*text, ';'))
        if (episodeKeyShape(item)) episodeShown_.insert(std::string(item));
}

} // namespace ondrel
