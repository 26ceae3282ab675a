/*
 * Builds the rows of the film session's side panels from what the session currently holds. Nothing
 * is kept here: each call reads the session afresh and returns a new panel, with the current entry
 * marked on. The remembered-rule row and its click both go through activeLanguage, so they mean
 * the same language as long as the audio track has not changed in between.
 */
#include "core/session/vod/FilmPanelRows.h"

#include "core/session/vod/VodSession.h"
#include "core/text/TextFormat.h"
#include "core/vod/VodLang.h"

#include <algorithm>
#include <cctype>

namespace ondrel::PanelRows {
namespace {

// No active track and a language that canon has no answer for both end as none, which leaves out
// the rule row and makes its click do nothing.
std::optional<std::string> activeLanguage(const VodSession& session) {
    const std::optional<MediaTrack> audio = session.activeAudio();
    return audio ? VodLang::canon(audio->lang) : std::nullopt;
}

std::string upper(std::string text) {
    // toupper is undefined for negative values other than EOF, so each char goes in as unsigned.
    // The change is made byte by byte, which suits a plain language code shown for want of a name.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Both numbers are handed to either text: 5400 s gives 1 and 30, 2700 s gives 0 and 45. A length
// of 0 or less gives no second line.
std::optional<std::string> runtime(int64_t seconds, const Text& text) {
    if (seconds <= 0) return std::nullopt;
    return TextFormat::withIntegers(text(seconds < 3600 ? "I18n.runtime.m" : "I18n.runtime.h"),
                                    {seconds / 3600, (seconds / 60) % 60});
}

} // namespace

Panel filmAudio(const VodSession& session, const Text& text) {
    Panel panel{text("I18n.panelAudio"), {}};
    const std::vector<MediaTrack>& tracks = session.audioTracks();
    for (size_t i = 0; i < tracks.size(); ++i)
        panel.rows.push_back({.id = "a" + std::to_string(tracks[i].id),
                              .label = session.audioLabel(tracks[i], i),
                              .detail = VodSession::audioSubLabel(tracks[i]),
                              .on = tracks[i].id == session.audioSel(),
                              .arg = tracks[i].id});
    return panel;
}

Panel filmSubs(const VodSession& session, const Text& text) {
    Panel panel{text("I18n.panelSubtitles"), {}};
    // Any negative selection lights the off row. Its arg of -1 is shared with the rule row below,
    // so the id has to tell the two apart.
    panel.rows.push_back(
        {.id = "s-off", .label = text("I18n.toggleAus"), .on = session.subSel() < 0, .arg = -1});
    const std::vector<MediaTrack>& tracks = session.subTracks();
    for (size_t i = 0; i < tracks.size(); ++i)
        panel.rows.push_back({.id = "s" + std::to_string(tracks[i].id),
                              .label = session.subLabel(tracks[i], i),
                              .on = tracks[i].id == session.subSel(),
                              .arg = tracks[i].id});
    if (const std::optional<std::string> code = activeLanguage(session)) {
        const std::string name = session.langName(*code).value_or(upper(*code));
        panel.rows.push_back({.id = "s-rule",
                              .label = TextFormat::withArgument(text("I18n.rememberSubFor"), name),
                              .header = text("I18n.rememberSubHeader"),
                              .detail = TextFormat::withArgument(text("I18n.rememberSubHint"), name),
                              .on = session.ruleOn(),
                              .arg = -1});
    }
    return panel;
}

Panel filmList(const VodSession& session, const std::vector<CatalogItem>& films, const Text& text) {
    if (session.isSeries()) {
        Panel panel{text("I18n.panelEpisodes"), {}};
        // Without detail the panel comes back titled but empty.
        if (!session.detail) return panel;
        const std::string playing = session.episode()->id;
        // Counts on across seasons: after a first season of 10 episodes the second starts at 10. A
        // season without episodes adds no row and so no header either.
        int64_t at = 0;
        for (const SeasonRef& season : session.detail->seasons)
            for (size_t i = 0; i < season.episodes.size(); ++i, ++at) {
                const EpisodeRef& ep = season.episodes[i];
                panel.rows.push_back({.id = ep.id,
                                      .label = ep.tag() + "  " + ep.displayTitle(),
                                      .header = i == 0 ? std::optional(season.name) : std::nullopt,
                                      .detail = runtime(ep.durationSecs, text),
                                      .on = ep.id == playing,
                                      .arg = at});
            }
        return panel;
    }
    Panel panel{text("I18n.secFilme"), {}};
    for (size_t i = 0; i < films.size(); ++i)
        panel.rows.push_back({.id = films[i].id,
                              .label = filmLabel(films[i].name, films[i].year),
                              .on = films[i].id == session.item().id,
                              .arg = static_cast<int64_t>(i)});
    return panel;
}

void toggleSubRule(VodSession& session) {
    if (const std::optional<std::string> code = activeLanguage(session))
        VodLang::toggleRule(*code, session.currentSubToken(), session.prefs());
}

} // namespace ondrel::PanelRows
