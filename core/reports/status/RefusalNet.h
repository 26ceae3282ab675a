#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// How sure the refusal and stall cards are that the network is up, and what a card stopped on
// refusals does at a tick.
namespace ondrel::RefusalNetEvidence {

// An audit answer or an HTTP status older than this proves nothing about the network now.
inline constexpr int64_t MAX_AGE_MS = 60000;

enum class Act { NONE, REDRAW, CHECK };
enum class Net { OFFLINE, UNVERIFIED, ONLINE };

std::string_view name(Act act);
std::string_view name(Net net);

bool fresh(int64_t nowMs, int64_t atMs);
// The audit found nothing, within this series and within the age limit.
bool auditNoneThisSeries(bool flag, int64_t auditAtMs, int64_t seriesStartMs, int64_t nowMs);
// The same, past the age limit.
bool noneAgedOut(bool flag, int64_t auditAtMs, int64_t seriesStartMs, int64_t nowMs);

Net netState(bool online, std::optional<bool> auditAnswer, bool httpFresh);
bool online(bool online, std::optional<bool> auditAnswer, bool httpFresh);

bool cardOffline(Net net, bool whenOnline, bool whenUnverified);
bool stallCardOffline(Net net, bool whenUnverified);
// Asks `checkAllowed` only when the network is unverified.
bool stallCardNeedsCheck(const std::function<Net()>& net, const std::function<bool()>& checkAllowed);

// First match: not both `first` and `second`: NONE; `fourth`: REDRAW when `fifth` is false,
// else NONE; the network up and a check allowed: CHECK; else REDRAW unless `fifth` is false.
// The callbacks are asked only at the third step.
Act stoppedTick(bool first, bool second, bool online, bool fourth, std::optional<bool> fifth,
                const std::function<bool()>& checkAllowed);
// The network counts as up unless the callback answers OFFLINE.
Act stoppedTick(bool first, bool second, const std::function<Net()>& net, bool fourth,
                std::optional<bool> fifth, const std::function<bool()>& checkAllowed);

} // namespace ondrel::RefusalNetEvidence
