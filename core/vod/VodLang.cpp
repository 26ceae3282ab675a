/*
 * Turns remembered choices and track lists into track selections, and records new choices in the
 * store. Track tags and chosen audio languages pass through canon before they are compared or
 * stored, so "ger" and "de-DE" meet under one key. On opening, plan only reads; audioChosen,
 * subtitleChosen and toggleRule write. What they share lives in LangPrefStore: an audio and a
 * subtitle entry per content, and one rule per audio language.
 */
#include "core/vod/VodLang.h"

#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <string>
#include <unordered_map>

namespace ondrel::VodLang {
namespace {

constexpr std::string_view kAudioPrefix = "vlang_aud_";
constexpr std::string_view kSubPrefix = "vlang_sub_";
constexpr std::string_view kOff = "off";
constexpr std::string_view kUnknown = "und";

// Three-letter codes and language names to their two-letter code; keys are lower-case and
// composed, as canon looks them up.
const std::unordered_map<std::string, std::string>& iso3() {
    // Two-letter codes need no entry, because canon returns a key it does not find unchanged.
    // Languages with two three-letter codes are listed under both, such as "ger" and "deu".
    static const std::unordered_map<std::string, std::string> table{
        {"eng", "en"},        {"ger", "de"},      {"deu", "de"},     {"tur", "tr"},     {"fre", "fr"},
        {"fra", "fr"},        {"spa", "es"},      {"ita", "it"},     {"por", "pt"},     {"rus", "ru"},
        {"ara", "ar"},        {"pol", "pl"},      {"dut", "nl"},     {"nld", "nl"},     {"gre", "el"},
        {"ell", "el"},        {"swe", "sv"},      {"nor", "no"},     {"dan", "da"},     {"fin", "fi"},
        {"cze", "cs"},        {"ces", "cs"},      {"hun", "hu"},     {"rum", "ro"},     {"ron", "ro"},
        {"bul", "bg"},        {"ukr", "uk"},      {"per", "fa"},     {"fas", "fa"},     {"heb", "he"},
        {"hin", "hi"},        {"jpn", "ja"},      {"kor", "ko"},     {"chi", "zh"},     {"zho", "zh"},
        {"alb", "sq"},        {"sqi", "sq"},      {"srp", "sr"},     {"hrv", "hr"},     {"bos", "bs"},
        {"english", "en"},    {"german", "de"},   {"deutsch", "de"}, {"turkish", "tr"}, {"türkçe", "tr"},
        {"french", "fr"},     {"français", "fr"}, {"spanish", "es"}, {"español", "es"}, {"italian", "it"},
        {"italiano", "it"},   {"russian", "ru"},  {"arabic", "ar"},  {"polish", "pl"},  {"dutch", "nl"},
        {"portuguese", "pt"}, {"kur", "ku"},      {"aze", "az"},     {"slo", "sk"},     {"slk", "sk"},
        {"slv", "sl"},        {"mac", "mk"},      {"mkd", "mk"},     {"geo", "ka"},     {"kat", "ka"},
        {"arm", "hy"},        {"hye", "hy"}};
    return table;
}

std::optional<std::string> stored(const LangPrefStore& store, std::string_view prefix, std::string_view key) {
    return store.string(std::string(prefix) + std::string(key));
}

void remember(LangPrefStore& store, std::string_view prefix, std::string_view key, const std::string& value) {
    store.set(std::string(prefix) + std::string(key), value);
}

// A track without a usable tag counts as "und", so a stored "und" token can find it again.
std::string trackLanguage(const LangTrack& track) {
    return canon(track.lang).value_or(std::string(kUnknown));
}

} // namespace

std::optional<std::string> canon(const std::optional<std::string>& tag) {
    if (!tag) return std::nullopt;
    std::string lowered = text::lower(text::trimBlanks(*tag));
    if (lowered.empty() || lowered == kUnknown) return std::nullopt;
    // Region and script parts go before the lookup: "pt-BR" becomes "pt", which the table lacks
    // and which is returned as it is.
    if (const size_t cut = lowered.find_first_of("-_"); cut != std::string::npos) lowered.resize(cut);
    // Precomposed and decomposed spellings of one letter are the same key.
    std::string composed = text::nfc(lowered);
    const auto found = iso3().find(composed);
    return found != iso3().end() ? found->second : composed;
}

std::string prefKey(std::string_view filmId) {
    return "f:" + std::string(filmId);
}

std::string prefKey(const std::optional<std::string>& seriesId, std::string_view episodeId) {
    // An empty series id counts as none; otherwise unrelated episodes would share the key "s:".
    if (seriesId && !seriesId->empty()) return "s:" + *seriesId;
    return "e:" + std::string(episodeId);
}

std::string subForAudKey(std::string_view lang) {
    return "subforaud_" + std::string(lang);
}

std::string subToken(const LangTrack& track) {
    return trackLanguage(track) + (track.forced ? "|f" : "");
}

// One pass: an exact match returns at once, while the first track of the right language with the
// other flag is kept as a fallback. For "de|f" and the tracks en, de, de forced, index 1 is kept
// and index 2 returned; without the last track the answer is 1. Callers test for "off" first,
// since here it would be read as a language.
std::optional<int> pickSub(std::string_view token, const std::vector<LangTrack>& subs) {
    const std::string_view wanted = token.substr(0, token.find('|'));
    const bool forced = token.ends_with("|f");
    std::optional<int> languageOnly;
    for (size_t i = 0; i < subs.size(); ++i) {
        if (trackLanguage(subs[i]) != wanted) continue;
        if (subs[i].forced == forced) return static_cast<int>(i);
        if (!languageOnly) languageOnly = static_cast<int>(i);
    }
    return languageOnly;
}

bool resolvable(std::string_view token, const std::vector<LangTrack>& subs) {
    return token == kOff || pickSub(token, subs).has_value();
}

Plan plan(std::string_view key, const std::vector<LangTrack>& audio, int activeAudio,
          const std::vector<LangTrack>& subs, const LangPrefStore& store) {
    Plan result;
    std::optional<std::string> reference = stored(store, kAudioPrefix, key);
    if (reference) {
        for (size_t i = 0; i < audio.size(); ++i) {
            // The reference holds a value here, so a track whose tag gives none never matches. If
            // no track matches, the audio stays as it is, but the remembered language still
            // selects the rule below.
            if (canon(audio[i].lang) == reference) {
                result.audio = static_cast<int>(i);
                break;
            }
        }
    } else if (activeAudio >= 0 && static_cast<size_t>(activeAudio) < audio.size()) {
        reference = canon(audio[static_cast<size_t>(activeAudio)].lang);
    }

    std::optional<std::string> token = stored(store, kSubPrefix, key);
    // The content's own subtitle choice wins; the language rule is asked only when there is none.
    if (!token && reference) token = store.string(subForAudKey(*reference));
    if (!token) {
        result.sub = SubChoice::untouched();
    } else if (*token == kOff) {
        result.sub = SubChoice::off();
    } else {
        // Subtitles remembered for this content that it does not have: none are shown.
        const std::optional<int> index = pickSub(*token, subs);
        result.sub = index ? SubChoice::track(*index) : SubChoice::off();
    }
    return result;
}

SubChoice audioChosen(std::string_view key, const std::optional<std::string>& lang,
                      const std::vector<LangTrack>& subs, LangPrefStore& store) {
    const std::optional<std::string> language = canon(lang);
    if (!language) return SubChoice::untouched();
    remember(store, kAudioPrefix, key, *language);
    const std::optional<std::string> rule = store.string(subForAudKey(*language));
    if (!rule) return SubChoice::untouched();
    if (*rule == kOff) {
        // Copied to the content's own key, so that the next plan finds the answer there even after
        // the rule is removed.
        remember(store, kSubPrefix, key, *rule);
        return SubChoice::off();
    }
    // The rule is stored for this content only if a track satisfies it; otherwise an earlier
    // subtitle choice stays remembered.
    if (const std::optional<int> index = pickSub(*rule, subs)) {
        remember(store, kSubPrefix, key, *rule);
        return SubChoice::track(*index);
    }
    return SubChoice::untouched();
}

void subtitleChosen(std::string_view key, std::string_view token,
                    const std::optional<std::string>& activeAudioLang, LangPrefStore& store) {
    const std::string value(token);
    remember(store, kSubPrefix, key, value);
    const std::optional<std::string> audio = canon(activeAudioLang);
    if (!audio) return;
    const std::string ruleKey = subForAudKey(*audio);
    // Only replaces a rule that exists; toggleRule is what creates one.
    if (store.string(ruleKey)) store.set(ruleKey, value);
}

void toggleRule(std::string_view forAudio, std::string_view currentToken, LangPrefStore& store) {
    // The language goes into the key as given: "ger" would make a rule that audioChosen, looking
    // under "de", does not find.
    const std::string ruleKey = subForAudKey(forAudio);
    if (store.string(ruleKey)) {
        store.remove(ruleKey);
    } else {
        store.set(ruleKey, std::string(currentToken));
    }
}

} // namespace ondrel::VodLang
