/*
 * Holds the rules behind the content pages as functions without state: picking a group's channels,
 * wording labels and times, and running the refresh steps in order. Callers supply the data and
 * the actions.
 */
#include "core/settings/ContentPages.h"

#include <memory>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace ondrel::ContentPages {

// The results are indexes into the given vector, not copies, so they hold only as long as that
// list stays unchanged. A channel without a group matches no name, not even "".
std::vector<size_t> channelsOf(const std::vector<Channel>& channels, std::string_view group) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < channels.size(); ++i) {
        const Channel& channel = channels[i];
        if (!channel.isSeparator && channel.grp && *channel.grp == group) rows.push_back(i);
    }
    return rows;
}

std::string channelLabel(const Channel& channel, std::string_view displayName) {
    return std::to_string(channel.num) + "  " + std::string(displayName);
}

std::string firstGroup(const std::vector<std::string>& groups) {
    return groups.empty() ? std::string() : groups.front();
}

std::string stamp(int64_t ms) {
    UErrorCode status = U_ZERO_ERROR;
    // A fixed pattern with Western digits in every language; the zone is read at each call,
    // so a change of the time-zone setting shows at once.
    icu::SimpleDateFormat format(icu::UnicodeString("dd.MM.yyyy HH:mm"), icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return {};
    // createDefault hands over a new copy of the default zone, which the formatter then owns.
    format.adoptTimeZone(icu::TimeZone::createDefault());
    icu::UnicodeString text;
    format.format(static_cast<UDate>(ms), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Runs the steps one after another on the caller's thread, skipping those left empty. The playlist
// goes first because the guide step works on the active one.
void refresh(bool playlistActive, const Refresh& steps) {
    if (playlistActive && steps.activateForced) steps.activateForced();
    if (steps.checkPanel) steps.checkPanel();
    if (steps.syncEpgForced) steps.syncEpgForced();
}

} // namespace ondrel::ContentPages
