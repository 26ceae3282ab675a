/*
 * Mirrors the engine's audio and subtitle tracks into the published lists, selects among them by
 * the remembered languages and builds their labels and the stream's chips. tick() calls
 * syncTracks(), which applies the preferences once for each open; choices made by hand go through
 * chooseAudio() and chooseSub(), which also pass them to VodLang with langStore_. The engine
 * selects by track id while VodLang answers with list positions, so a position has to be turned
 * into an id before it is used.
 */
#include "core/engine/Engine.h"
#include "core/session/vod/VodSession.h"
#include "core/text/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ondrel {
namespace {

// Drops entries with a negative id, such as the -1 that stands for subtitles off. syncTracks()
// relies on this to read an empty audio list as no tracks yet.
std::vector<MediaTrack> withoutOff(const std::vector<MediaTrack>& tracks) {
    std::vector<MediaTrack> out;
    for (const MediaTrack& t : tracks)
        if (t.id >= 0) out.push_back(t);
    return out;
}

std::string upper(std::string text) {
    // The unsigned char parameter matters: toupper() is undefined for negative values other than
    // EOF. This works byte by byte, so langName() uses ICU for its names instead.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The first non-empty comma-separated part, trimmed; empty while nothing is described.
std::string firstPart(const std::string& description) {
    // A lone en dash counts as no description; otherwise it would end up as a chip.
    if (description == "\u2013") return {};
    std::stringstream parts(description);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const size_t from = part.find_first_not_of(' ');
        // A part of spaces only is skipped: ' , h264, x' gives 'h264'.
        if (from == std::string::npos) continue;
        const size_t to = part.find_last_not_of(' ');
        return part.substr(from, to - from + 1);
    }
    return {};
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

} // namespace

// Keeps order and length, so a position VodLang returns fits the list passed in.
std::vector<LangTrack> VodSession::langTracks(const std::vector<MediaTrack>& tracks) const {
    std::vector<LangTrack> out;
    out.reserve(tracks.size());
    for (const MediaTrack& t : tracks)
        out.push_back(LangTrack{.lang = t.lang, .forced = t.forced});
    return out;
}

void VodSession::selectAudio(int id) {
    engine_->setSelectedAudioTrack(id);
}

void VodSession::selectSub(int id) {
    engine_->setSelectedSubtitleTrack(id);
}

std::string VodSession::langKey() const {
    // The series id goes along when a detail is present; without one only the episode's id is
    // given.
    if (episode())
        return VodLang::prefKey(detail ? std::optional<std::string>(detail->seriesId) : std::nullopt,
                                episode()->id);
    return VodLang::prefKey(item().id);
}

void VodSession::syncTracks() {
    const std::vector<MediaTrack> audio = withoutOff(engine_->audioTracks());
    const std::vector<MediaTrack> subs = withoutOff(engine_->subtitleTracks());
    // Compared first, so an unchanged list is not set again on every tick.
    if (audio != audioTracks()) audioTracks.set(audio);
    if (subs != subTracks()) subTracks.set(subs);
    audioSel.set(engine_->selectedAudioTrack());
    subSel.set(engine_->selectedSubtitleTrack());
    if (!langApplied_ && !audio.empty() && engine_->firstFrame()) {
        // The flag must be set before the call: applyLangPrefs() ends in apply(), which calls
        // syncTracks() again, and the two would otherwise call each other without end.
        langApplied_ = true;
        applyLangPrefs();
    }
}

void VodSession::applyLangPrefs() {
    const std::string key = langKey();
    const std::vector<MediaTrack>& audio = audioTracks();
    // Position 0 stands when no audio track matches.
    int active = 0;
    if (const std::optional<MediaTrack> playing = activeAudio())
        for (size_t i = 0; i < audio.size(); ++i)
            if (audio[i].id == playing->id) {
                active = static_cast<int>(i);
                break;
            }
    const VodLang::Plan plan =
        VodLang::plan(key, langTracks(audio), active, langTracks(subTracks()), langStore_);
    // The position is checked against the list and then turned into an id: with track ids 3 and 7,
    // position 1 selects 7.
    if (plan.audio && *plan.audio >= 0 && static_cast<size_t>(*plan.audio) < audio.size())
        selectAudio(audio[static_cast<size_t>(*plan.audio)].id);
    apply(plan.sub);
}

// A position outside the list changes nothing, and untouched leaves the engine's own selection.
void VodSession::apply(const VodLang::SubChoice& choice) {
    switch (choice.kind) {
    case VodLang::SubChoice::Kind::track:
        if (choice.index >= 0 && static_cast<size_t>(choice.index) < subTracks().size())
            selectSub(subTracks()[static_cast<size_t>(choice.index)].id);
        break;
    case VodLang::SubChoice::Kind::off:
        selectSub(-1);
        break;
    case VodLang::SubChoice::Kind::untouched:
        break;
    }
    // Reads the selection back, so the published values show what the engine reports.
    syncTracks();
}

void VodSession::chooseAudio(const MediaTrack& track) {
    selectAudio(track.id);
    const VodLang::SubChoice choice =
        VodLang::audioChosen(langKey(), track.lang, langTracks(subTracks()), langStore_);
    apply(choice);
    // Set last because apply() has just copied the engine's selection, which may not show the new
    // track yet.
    audioSel.set(track.id);
}

void VodSession::chooseSub(const std::optional<MediaTrack>& track) {
    const int id = track ? track->id : -1;
    selectSub(id);
    subSel.set(id);
    const std::string token = track
                                  ? VodLang::subToken(LangTrack{.lang = track->lang, .forced = track->forced})
                                  : std::string("off");
    // The choice is handed over with the playing audio's language, or with none if no audio track
    // is listed.
    const std::optional<MediaTrack> audio = activeAudio();
    VodLang::subtitleChosen(langKey(), token, audio ? audio->lang : std::nullopt, langStore_);
}

std::optional<MediaTrack> VodSession::activeAudio() const {
    for (const MediaTrack& t : audioTracks())
        if (t.id == audioSel()) return t;
    // Until a selection is known, audioSel is -1 and matches nothing, so the first track stands
    // in.
    if (!audioTracks().empty()) return audioTracks().front();
    return std::nullopt;
}

std::string VodSession::currentSubToken() const {
    for (const MediaTrack& t : subTracks())
        if (t.id == subSel()) return VodLang::subToken(LangTrack{.lang = t.lang, .forced = t.forced});
    // The same token chooseSub() passes on for no track.
    return "off";
}

bool VodSession::ruleOn() const {
    const std::optional<MediaTrack> audio = activeAudio();
    if (!audio) return false;
    const std::optional<std::string> lang = VodLang::canon(audio->lang);
    if (!lang) return false;
    // Only the presence of an entry for this audio language counts, not its value.
    return langStore_.string(VodLang::subForAudKey(*lang)).has_value();
}

std::optional<std::string> VodSession::langName(const std::optional<std::string>& lang) const {
    const std::optional<std::string> code = VodLang::canon(lang);
    if (!code) return std::nullopt;
    const icu::Locale language(code->c_str());
    icu::UnicodeString name;
    language.getDisplayLanguage(icu::Locale(services_.language().c_str()), name);
    std::string out;
    name.toUTF8String(out);
    // ICU answers the code itself for a language it does not know.
    if (out.empty() || out == *code || out == language.getLanguage()) return std::nullopt;
    // moveIndex32 steps by whole code points, so a first letter made of two UTF-16 units is not
    // split. Upper-casing follows the interface language: in Turkish a leading 'i' becomes a
    // dotted capital.
    icu::UnicodeString first = name.tempSubString(0, name.moveIndex32(0, 1));
    icu::UnicodeString rest = name.tempSubString(name.moveIndex32(0, 1));
    first.toUpper(icu::Locale(services_.language().c_str()));
    out.clear();
    (first + rest).toUTF8String(out);
    return out;
}

std::string VodSession::audioLabel(const MediaTrack& track, size_t index) const {
    // A lone track gets the general label, whatever its language. Otherwise an unnamed track is
    // numbered from 1, so index 1 reads as 2.
    if (audioTracks().size() < 2) return text("I18n.audioOriginal");
    if (const std::optional<std::string> name = langName(track.lang)) return *name;
    return TextFormat::withArgument(text("I18n.trackN"), std::to_string(index + 1));
}

std::string VodSession::subLabel(const MediaTrack& track, size_t index) const {
    std::string label =
        langName(track.lang)
            .value_or(TextFormat::withArgument(text("I18n.trackN"), std::to_string(index + 1)));
    if (track.forced) label += "  \u00b7  " + text("I18n.forcedTag");
    return label;
}

// Codec 'ac3' with 6 channels gives 'AC3 · 5.1'. An empty or '?' codec and channel counts not
// listed here add nothing, so the label can be empty.
std::string VodSession::audioSubLabel(const MediaTrack& track) {
    std::vector<std::string> parts;
    if (!track.codec.empty() && track.codec != "?") parts.push_back(upper(track.codec));
    switch (track.channels) {
    case 1:
        parts.emplace_back("Mono");
        break;
    case 2:
        parts.emplace_back("Stereo");
        break;
    case 6:
        parts.emplace_back("5.1");
        break;
    case 8:
        parts.emplace_back("7.1");
        break;
    default:
        break;
    }
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : " \u00b7 ") + part;
    return out;
}

// Trace: video 'h264 1920×1080, 25 fps' is cut to 'h264 1920×1080' and audio 'aac, stereo' to
// 'aac', which gives '1080p', 'H264' and 'AAC' in that order.
std::vector<std::string> VodSession::chipsFor(const std::string& video, const std::string& audio,
                                              bool settled) {
    const std::string v = firstPart(video);
    const std::string a = firstPart(audio);
    // Before the first picture both descriptions are needed, so the chips do not appear piece by
    // piece. After it, whatever is known is shown.
    if (!settled && (v.empty() || a.empty())) return {};
    static const std::string times = "\u00d7";
    std::vector<std::string> chips;
    const std::vector<std::string> vw = words(v);
    for (const std::string& word : vw) {
        const size_t at = word.rfind(times);
        if (at == std::string::npos) continue;
        const std::string height = word.substr(at + times.size());
        // These tests must precede stol(), which throws on empty or non-numeric text and on
        // overflow; nine digits always fit. A height of 0 gives no chip.
        if (!height.empty() &&
            std::all_of(height.begin(), height.end(), [](unsigned char c) { return std::isdigit(c); }) &&
            height.size() < 10 && std::stol(height) >= 1)
            chips.push_back(std::to_string(std::stol(height)) + "p");
        // Only the first word with the sign is considered, even if its height is unusable.
        break;
    }
    // If the description starts with the size, it names no codec in front and gets no codec chip.
    if (!vw.empty() && vw.front().find(times) == std::string::npos) chips.push_back(upper(vw.front()));
    const std::vector<std::string> aw = words(a);
    if (!aw.empty()) chips.push_back(upper(aw.front()));
    return chips;
}

} // namespace ondrel
