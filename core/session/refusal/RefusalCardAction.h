#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the no-answer card does when the user activates it.
namespace ondrel::RefusalCardAction {

enum class Do { RETRY, OPEN_LIST };

std::string_view name(Do action);

// Stopped on refusals: retry the channel; else the card opens the channel list.
Do onActivate(bool stopped);
// Selecting the stopped channel again retries it.
bool retryOnReselect(bool stopped, const std::optional<std::string>& stoppedChannelId,
                     const std::optional<std::string>& selectedChannelId);

} // namespace ondrel::RefusalCardAction
