#pragma once

#include "core/session/overlay/PanelRows.h"
#include "core/vod/CatalogItem.h"

#include <vector>

namespace ondrel {
class VodSession;
} // namespace ondrel

// The side panels of a film session: its audio tracks, its subtitles with the switch-off row
// and the remembered rule of the playing audio language, and its list of episodes or films.
namespace ondrel::PanelRows {

// "a<id>" per audio track with its codec and channels as the second line.
Panel filmAudio(const VodSession& session, const Text& text);
// "s-off", then "s<id>" per subtitle track, then "s-rule" while the playing audio's language
// is known.
Panel filmSubs(const VodSession& session, const Text& text);
// A series: its episodes season by season, each season's name above its first episode, the
// running time as the second line. A film: the films given, the playing one on. A row's arg is
// its position in that list.
Panel filmList(const VodSession& session, const std::vector<CatalogItem>& films, const Text& text);
// What a click on the rule row does: the playing audio language's rule is made from the
// current subtitles, or removed. Nothing while that language is unknown.
void toggleSubRule(VodSession& session);

} // namespace ondrel::PanelRows
