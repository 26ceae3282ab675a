/*
 * Builds the chain's context for one stall and gets the decision for it. ctx() starts from the
 * session's facts and overwrites what the witnesses, tracker, budget, log and audit know better;
 * decide() passes the result to the chain, then sends the decision through the never-played gate.
 * The step returned holds both, so the context that led to a decision can be logged with it.
 */
#include "core/health/stall/StallDecisionAssembly.h"

#include "core/base/Saturating.h"
#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/stall/NeverPlayedGate.h"
#include "core/health/stall/StallChain.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ondrel {

namespace {

constexpr double LINE_HEADROOM = 1.3;

std::optional<std::string_view> view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Any missing piece means no proof. With R = 10000 kbps a 15 Mbps verdict passes (15 / 1.3 is
// about 11.5) and a 12 Mbps one fails (about 9.2).
bool verdictLineNormal(const StallInputs& in) {
    if (!in.lastVerdict) return false;
    const StallInputs::LastVerdict& v = *in.lastVerdict;
    if (!v.cls || !v.lineMbps || !v.net || !(in.rKbps > 0)) return false;
    // Equal keys prove the same network only when both are known.
    if (!NetKey::known(view(v.net)) || !NetKey::known(view(in.netKey)) || *v.net != *in.netKey) return false;
    if (!v.cls->usual || v.cls->insufficient || !v.cls->ratio) return false;
    if (v.ageMs < 0 || v.ageMs > StallDecisionAssembly::VERDICT_FRESH_MS) return false;
    return *v.lineMbps / LINE_HEADROOM >= in.rKbps / 1000.0;
}

// printf's "%.<digits>f" without the process locale, which may use a decimal comma.
std::string fixed(double value, int digits) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
    // A number too long for the 64 characters is printed as "nan".
    return result.ec == std::errc() ? std::string(buffer.data(), result.ptr) : std::string("nan");
}

} // namespace

ChainCtx StallDecisionAssembly::ctx(StallChain& chain, ConnectivityAudit& audit, const StallInputs& in) {
    const int64_t now = in.now;
    const std::string key = in.netKey.value_or(std::string(NetKey::UNKNOWN));
    ChainCtx c = in.facts;
    c.witness = chain.witnesses.current(key, now);
    c.verdictLineNormal = verdictLineNormal(in);
    const auto lastA = chain.tracker.lastA();
    // An A trace seen in the last 60 s outranks the current one, so starvation 45 s ago still
    // steers the choice of measure.
    const int64_t sinceA = saturatingSub(now, chain.tracker.lastAAt());
    c.measureTrace = lastA && sinceA >= 0 && sinceA <= HOT_TRACE_MS ? *lastA : chain.tracker.current();
    c.budgetCeiling = !chain.budget.allowVerdictOrManual();
    c.endpointUnreachable = audit.endpointUnreachable(key);
    // frequent() may set or clear the log's latch, so building a context is not a pure read.
    c.fEstablished = chain.log.frequent(key, now);
    // A stall of 300 ms is passed on as 1000, which is the chain's T_EVENT_MS, so it always counts
    // as a stall event there.
    c.stallMs = std::max(saturatingSub(now, in.stallStartedAt), MIN_STALL_MS);
    c.otherWitness = in.facts.channelId
                         ? chain.witnesses.otherChannelWitness(key, *in.facts.channelId, in.rKbps, now)
                         : std::nullopt;
    // Whatever the facts said, rule P-1 cannot match on this path.
    c.paused = false;
    c.background = false;
    c.rKbps = in.rKbps;
    c.stallAt = in.stallStartedAt;
    return c;
}

StallStep StallDecisionAssembly::decide(StallChain& chain, ConnectivityAudit& audit,
                                        const StallInputs& inputs,
                                        const std::function<bool()>& checkAllowed) {
    ChainCtx c = ctx(chain, audit, inputs);
    const ChainDecision decided = chain.decide(c);
    // The context is moved out only after the chain has read it.
    return StallStep{std::move(c), NeverPlayedGate::apply(decided, inputs.channelDelivered, checkAllowed)};
}

// Any 2xx status is evidence, so 206 counts and 302 does not.
bool StallDecisionAssembly::callAccessEvidence(std::optional<int> httpStatus, bool flag) {
    return flag || (httpStatus && *httpStatus >= 200 && *httpStatus < 300);
}

std::string StallDecisionAssembly::traceLine(const ChainCtx& c, const ChainDecision& d, double rho) {
    std::string line = "OndrelPlayer K-105: iz=";
    line += name(c.trace);
    line += " kural=" + d.rule();
    line += " ölçüm=";
    line += name(d.measure());
    line += " kanıt=" + std::string(c.accessProof ? "1" : "0");
    line += " F=" + std::string(c.fEstablished ? "1" : "0");
    line += " R=" + fixed(c.rKbps.value_or(0), 0);
    if (c.rIsDefault) line += "(varsayılan)";
    line += " ρ=" + fixed(rho, 2);
    return line;
}

void StallDecisionAssembly::logDecision(const ChainCtx& ctx, const ChainDecision& decision, double rho) {
    trace::log(traceLine(ctx, decision, rho));
}

} // namespace ondrel
