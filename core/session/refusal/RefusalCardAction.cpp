/*
 * Maps the stopped state to what activating the card does, and decides whether selecting a channel
 * again counts as a retry.
 */
#include "core/session/refusal/RefusalCardAction.h"

namespace ondrel::RefusalCardAction {

std::string_view name(Do action) {
    return action == Do::RETRY ? "RETRY" : "OPEN_LIST";
}

Do onActivate(bool stopped) {
    return stopped ? Do::RETRY : Do::OPEN_LIST;
}

bool retryOnReselect(bool stopped, const std::optional<std::string>& stoppedChannelId,
                     const std::optional<std::string>& selectedChannelId) {
    // Two absent ids do not count as the same channel.
    return stopped && stoppedChannelId && selectedChannelId && *stoppedChannelId == *selectedChannelId;
}

} // namespace ondrel::RefusalCardAction
