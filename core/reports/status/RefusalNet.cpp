/*
 * Grades the network as offline, unverified or online from the link state, the last audit answer
 * and the freshness of an HTTP status, and derives card states and tick actions from that grade.
 * The functions keep no state: times and callbacks are passed in.
 */
#include "core/reports/status/RefusalNet.h"

namespace ondrel::RefusalNetEvidence {

namespace {

// The part shared by the two audit checks below, which split on age alone, so at most one of them
// holds. A negative audit time never counts, even if the series start is negative too.
bool auditNoneSince(bool flag, int64_t auditAtMs, int64_t seriesStartMs) {
    return flag && auditAtMs >= seriesStartMs && auditAtMs >= 0;
}

} // namespace

std::string_view name(Act act) {
    switch (act) {
    case Act::NONE:
        return "NONE";
    case Act::REDRAW:
        return "REDRAW";
    case Act::CHECK:
        return "CHECK";
    }
    return "NONE";
}

std::string_view name(Net net) {
    switch (net) {
    case Net::OFFLINE:
        return "OFFLINE";
    case Net::UNVERIFIED:
        return "UNVERIFIED";
    case Net::ONLINE:
        return "ONLINE";
    }
    return "OFFLINE";
}

// The limit is inclusive: with now at 100000, a time of 40000 is still fresh and 39999 isn't. A
// negative time means not fresh.
bool fresh(int64_t nowMs, int64_t atMs) {
    return atMs >= 0 && nowMs - atMs <= MAX_AGE_MS;
}

bool auditNoneThisSeries(bool flag, int64_t auditAtMs, int64_t seriesStartMs, int64_t nowMs) {
    return auditNoneSince(flag, auditAtMs, seriesStartMs) && nowMs - auditAtMs <= MAX_AGE_MS;
}

bool noneAgedOut(bool flag, int64_t auditAtMs, int64_t seriesStartMs, int64_t nowMs) {
    return auditNoneSince(flag, auditAtMs, seriesStartMs) && nowMs - auditAtMs > MAX_AGE_MS;
}

// A missing audit answer counts as positive, so UNVERIFIED needs an explicit false and no fresh
// HTTP status.
Net netState(bool online, std::optional<bool> auditAnswer, bool httpFresh) {
    if (!online) return Net::OFFLINE;
    if (auditAnswer.value_or(true) || httpFresh) return Net::ONLINE;
    return Net::UNVERIFIED;
}

bool online(bool online, std::optional<bool> auditAnswer, bool httpFresh) {
    return netState(online, auditAnswer, httpFresh) == Net::ONLINE;
}

bool cardOffline(Net net, bool whenOnline, bool whenUnverified) {
    switch (net) {
    case Net::OFFLINE:
        return true;
    case Net::UNVERIFIED:
        return whenUnverified;
    case Net::ONLINE:
        return whenOnline;
    }
    return true;
}

bool stallCardOffline(Net net, bool whenUnverified) {
    return cardOffline(net, false, whenUnverified);
}

bool stallCardNeedsCheck(const std::function<Net()>& net, const std::function<bool()>& checkAllowed) {
    return net() == Net::UNVERIFIED && checkAllowed();
}

Act stoppedTick(bool first, bool second, bool online, bool fourth, std::optional<bool> fifth,
                const std::function<bool()>& checkAllowed) {
    // Wraps the plain flag as a callback, which can never yield UNVERIFIED.
    return stoppedTick(
        first, second, [online] { return online ? Net::ONLINE : Net::OFFLINE; }, fourth, fifth, checkAllowed);
}

Act stoppedTick(bool first, bool second, const std::function<Net()>& net, bool fourth,
                std::optional<bool> fifth, const std::function<bool()>& checkAllowed) {
    if (!(first && second)) return Act::NONE;
    if (fourth) return fifth == false ? Act::REDRAW : Act::NONE;
    // The network is asked first, so an offline one never reaches checkAllowed.
    if (net() != Net::OFFLINE && checkAllowed()) return Act::CHECK;
    return fifth == false ? Act::NONE : Act::REDRAW;
}

} // namespace ondrel::RefusalNetEvidence
