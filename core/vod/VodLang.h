#pragma once

#include "core/vod/LangPrefStore.h"
#include "core/vod/LangTrack.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The audio language and subtitles remembered per film and per series, and the rule that names
// the subtitles of one audio language. Preference keys: "vlang_aud_<content key>",
// "vlang_sub_<content key>" and "subforaud_<language>"; a subtitle token is a canonical
// language ("und" without one), "|f" added for a forced track, or "off".
namespace ondrel::VodLang {

struct SubChoice {
    enum class Kind { track, untouched, off };

    Kind kind = Kind::untouched;
    int index = 0; // in the subtitle list; only for a track

    static SubChoice track(int index) { return SubChoice{Kind::track, index}; }
    static SubChoice untouched() { return SubChoice{Kind::untouched, 0}; }
    static SubChoice off() { return SubChoice{Kind::off, 0}; }

    friend bool operator==(const SubChoice&, const SubChoice&) = default;
};

struct Plan {
    std::optional<int> audio{}; // the audio track to select; none leaves the audio as it is
    SubChoice sub{};

    friend bool operator==(const Plan&, const Plan&) = default;
};

// The canonical language of a tag ("ger", "German", "de-DE" give "de"); none for an absent,
// blank or "und" tag. A tag outside the table stays as it is, lower-cased and composed.
std::optional<std::string> canon(const std::optional<std::string>& tag);

// "f:" and the film id.
std::string prefKey(std::string_view filmId);
// "s:" and the series id, shared by all its episodes; "e:" and the episode id without one.
std::string prefKey(const std::optional<std::string>& seriesId, std::string_view episodeId);
// "subforaud_" and the canonical audio language.
std::string subForAudKey(std::string_view lang);
std::string subToken(const LangTrack& track);

// The first track of the token's language and forced flag, else the first of its language.
std::optional<int> pickSub(std::string_view token, const std::vector<LangTrack>& subs);
// "off", or a token that names a track of the list.
bool resolvable(std::string_view token, const std::vector<LangTrack>& subs);

// What to select when the content opens, from what is remembered for it and the rule of its
// audio language (the remembered one, else the one playing at activeAudio).
Plan plan(std::string_view key, const std::vector<LangTrack>& audio, int activeAudio,
          const std::vector<LangTrack>& subs, const LangPrefStore& store);
// Remembers the chosen audio language and answers the subtitles its rule asks for now.
SubChoice audioChosen(std::string_view key, const std::optional<std::string>& lang,
                      const std::vector<LangTrack>& subs, LangPrefStore& store);
// Remembers the chosen subtitles; an existing rule of the playing audio takes them over.
void subtitleChosen(std::string_view key, std::string_view token,
                    const std::optional<std::string>& activeAudioLang, LangPrefStore& store);
// Removes the rule of the (canonical) audio language, or makes the current token its rule.
void toggleRule(std::string_view forAudio, std::string_view currentToken, LangPrefStore& store);

} // namespace ondrel::VodLang
