/*
 * Chooses by fixed priority which single thing occupies the centre, and computes two layout sizes
 * with integer arithmetic.
 */
#include "core/session/overlay/CentreStatus.h"

#include <algorithm>

namespace ondrel::CentreStatus {

Case of(const Input& in) {
    if (in.film) return Case::film;
    if (in.archive) return Case::archive;
    // A live player without a live session falls through to the generic loading and error cases.
    if (in.playerLive && in.liveSession) return Case::cards;
    if (in.opening) return Case::loading;
    if (in.failed) return Case::error;
    return Case::none;
}

const char* name(Case c) {
    switch (c) {
    case Case::film:
        return "film";
    case Case::archive:
        return "archive";
    case Case::cards:
        return "cards";
    case Case::loading:
        return "loading";
    case Case::error:
        return "error";
    case Case::none:
        break;
    }
    return "none";
}

std::string errorKey(bool playerLive) {
    return playerLive ? "I18n.noAnswerTitle" : "I18n.playError";
}

int zapInset(int h) {
    constexpr int kTop = 110;
    constexpr int kBand = 272;
    constexpr int kRow = 120;
    // For h = 1080 this is 110 + 578 / 2 = 399; below 502 the halved rest is no longer positive
    // and the result stays 110.
    return std::max(kTop, kTop + (h - kBand - kTop - kRow) / 2);
}

int panelWidth(int w) {
    return std::min(w / 2, 760);
}

} // namespace ondrel::CentreStatus
