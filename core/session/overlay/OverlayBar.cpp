/*
 * Builds the ordered button list from what plays, and steps and names the picture-fit mode. The
 * item ids are the strings that OverlayCommands::command takes, so a renamed id must change in
 * both places.
 */
#include "core/session/overlay/OverlayBar.h"

#include <algorithm>
#include <array>

namespace ondrel::OverlayBar {
namespace {

int modulo3(int mode) {
    // The remainder of a negative number is negative in C++, so 3 is added before the second
    // modulo: -1 gives -1, then 2.
    return ((mode % 3) + 3) % 3;
}

Item fav(bool on) {
    return {"fav", on ? "sy_favori" : "sy_favori_bos", "I18n.favoriten"};
}

} // namespace

std::vector<Item> items(const Input& in) {
    const Item fit{"fit", "sy_bildformat", "PictureFormat.title"};
    const Item full{"full", "sy_tam_ekran", "PhoneList.fullscreen"};
    const Item cc{"cc", "sy_altyazi", "I18n.panelSubtitles"};
    if (in.film)
        return {fit,
                fav(in.filmFav),
                {"audio", "sy_ses", "I18n.panelAudio"},
                cc,
                {"list", "sy_yayin_akisi", in.series ? "I18n.panelEpisodes" : "I18n.secFilme"},
                full};
    // With neither a film, a replay nor a live stream there is nothing to list or mark as
    // favourite.
    if (!in.archive && !in.playerLive) return {fit, full};
    std::vector<Item> out{fit, fav(in.channelFav)};
    // A list that holds only the negative switch-off entry adds no subtitle button.
    if (std::ranges::any_of(in.subtitleIds, [](int id) { return id >= 0; })) out.push_back(cc);
    if (in.archive) {
        out.push_back({"list", "sy_yayin_akisi", "I18n.badgeArchiv"});
    } else {
        out.push_back({"list", "sy_yayin_akisi", "I18n.itKanalliste"});
        out.push_back({"recent", "sy_arsiv", "I18n.zuletztGesehen"});
    }
    out.push_back(full);
    return out;
}

int nextFit(int mode) {
    // Reducing the mode before adding 1 keeps the sum from overflowing, even for the largest int.
    return modulo3(modulo3(mode) + 1);
}

std::string fitLabelKey(int mode) {
    static constexpr std::array<const char*, 3> keys{"I18n.fitModeFit", "I18n.fitModeZoom",
                                                     "I18n.fitModeFill"};
    return keys[static_cast<size_t>(modulo3(mode))];
}

} // namespace ondrel::OverlayBar
