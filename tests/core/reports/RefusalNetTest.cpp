/*
 * Checks the rules that judge from flags and timestamps whether the network is up, down or
 * unproven, and what a stopped screen or a refusal card may conclude from that. Timestamp checks
 * come first, then the three-way net state, then the functions that take that state as input.
 * Time, flags and permissions are passed in as arguments or callables, so no clock or connection
 * is needed. Where a callable is passed, the tests also count its calls, because asking too early
 * counts as a failure.
 */
#include "core/reports/status/RefusalNet.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;
namespace Ev = ondrel::RefusalNetEvidence;

TEST(RefusalNetEvidence, FreshAndAuditAges) {
    // The limit is 60000 and includes its end: 100000 - 40000 is still fresh, one more is stale.
    EXPECT_TRUE(Ev::fresh(100000, 40000));
    EXPECT_FALSE(Ev::fresh(100000, 39999));
    EXPECT_FALSE(Ev::fresh(100000, -1));
    // flag, audit time, series start, now
    EXPECT_TRUE(Ev::auditNoneThisSeries(true, 50000, 50000, 110000));
    // The same 60000 limit runs from the audit time: 110000 - 50000 passes, 110001 does not.
    EXPECT_FALSE(Ev::auditNoneThisSeries(true, 50000, 50000, 110001));
    EXPECT_FALSE(Ev::auditNoneThisSeries(true, 49999, 50000, 60000)) << "before the series";
    EXPECT_FALSE(Ev::auditNoneThisSeries(false, 50000, 50000, 60000));
    // The audit lies after the series start and is just 1 old, so the negative audit time itself
    // is what rules it out.
    EXPECT_FALSE(Ev::auditNoneThisSeries(true, -1, -5, 0));
    // Aging out takes over exactly where the check above ends. An audit from before the series
    // does not age out, however late it is.
    EXPECT_TRUE(Ev::noneAgedOut(true, 50000, 50000, 110001));
    EXPECT_FALSE(Ev::noneAgedOut(true, 50000, 50000, 110000));
    EXPECT_FALSE(Ev::noneAgedOut(true, 49999, 50000, 200000));
}

TEST(RefusalNetEvidence, NetState) {
    struct Case {
        bool online;
        // Empty means there is no audit result, which is not the same as a failed audit.
        std::optional<bool> audit;
        bool httpFresh;
        Ev::Net expected;
    };
    // A cleared online flag wins over good evidence. With the flag set, a failed audit without
    // fresh HTTP gives UNVERIFIED, while a missing audit still counts as ONLINE.
    const std::vector<Case> cases{
        {false, true, true, Ev::Net::OFFLINE},        {false, std::nullopt, false, Ev::Net::OFFLINE},
        {true, std::nullopt, false, Ev::Net::ONLINE}, {true, true, false, Ev::Net::ONLINE},
        {true, false, true, Ev::Net::ONLINE},         {true, false, false, Ev::Net::UNVERIFIED},
    };
    for (const Case& c : cases) {
        const std::string row = std::to_string(c.online) + " " + (c.audit ? std::to_string(*c.audit) : "-") +
                                " " + std::to_string(c.httpFresh);
        EXPECT_EQ(Ev::name(Ev::netState(c.online, c.audit, c.httpFresh)), Ev::name(c.expected)) << row;
        // The yes/no form must agree with the three-way state, so UNVERIFIED is not online.
        EXPECT_EQ(Ev::online(c.online, c.audit, c.httpFresh), c.expected == Ev::Net::ONLINE) << row;
    }
}

TEST(RefusalNetEvidence, CardsOffline) {
    // The first flag decides when the state is ONLINE, the second when it is UNVERIFIED.
    EXPECT_TRUE(Ev::cardOffline(Ev::Net::OFFLINE, false, false));
    EXPECT_TRUE(Ev::cardOffline(Ev::Net::UNVERIFIED, false, true));
    EXPECT_FALSE(Ev::cardOffline(Ev::Net::UNVERIFIED, true, false));
    EXPECT_TRUE(Ev::cardOffline(Ev::Net::ONLINE, true, false));
    EXPECT_FALSE(Ev::cardOffline(Ev::Net::ONLINE, false, true));
    EXPECT_TRUE(Ev::stallCardOffline(Ev::Net::OFFLINE, false));
    EXPECT_TRUE(Ev::stallCardOffline(Ev::Net::UNVERIFIED, true));
    EXPECT_FALSE(Ev::stallCardOffline(Ev::Net::UNVERIFIED, false));
    EXPECT_FALSE(Ev::stallCardOffline(Ev::Net::ONLINE, true));
}

TEST(RefusalNetEvidence, StallCardNeedsCheckAsksOnlyWhenUnverified) {
    int asked = 0;
    const auto allowed = [&asked] {
        ++asked;
        return true;
    };
    // The counter must stay at zero here: a settled state makes the permission question pointless.
    EXPECT_FALSE(Ev::stallCardNeedsCheck([] { return Ev::Net::ONLINE; }, allowed));
    EXPECT_FALSE(Ev::stallCardNeedsCheck([] { return Ev::Net::OFFLINE; }, allowed));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(Ev::stallCardNeedsCheck([] { return Ev::Net::UNVERIFIED; }, allowed));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Ev::stallCardNeedsCheck([] { return Ev::Net::UNVERIFIED; }, [] { return false; }));
}

TEST(RefusalNetEvidence, StoppedTick) {
    struct Case {
        const char* label;
        bool first, second;
        Ev::Net net;
        bool fourth;
        std::optional<bool> fifth;
        bool checkAllowed;
        Ev::Act expected;
        // Whether the net callable is expected to run for this row.
        bool asksNet;
    };
    // Both leading flags must be set. A set fourth flag then settles the result without the net:
    // REDRAW if the fifth is false, else NONE. Otherwise the net is asked, and offline gives
    // REDRAW even where a check is allowed.
    const std::vector<Case> cases{
        {"first flag clear", false, true, Ev::Net::ONLINE, false, true, true, Ev::Act::NONE, false},
        {"second flag clear", true, false, Ev::Net::ONLINE, true, false, true, Ev::Act::NONE, false},
        {"fourth set, fifth absent", true, true, Ev::Net::ONLINE, true, std::nullopt, true, Ev::Act::NONE,
         false},
        {"fourth set, fifth false", true, true, Ev::Net::ONLINE, true, false, true, Ev::Act::REDRAW, false},
        {"fourth set, fifth true", true, true, Ev::Net::ONLINE, true, true, true, Ev::Act::NONE, false},
        {"up and a check allowed", true, true, Ev::Net::UNVERIFIED, false, false, true, Ev::Act::CHECK, true},
        {"up, no check, fifth absent", true, true, Ev::Net::ONLINE, false, std::nullopt, false,
         Ev::Act::REDRAW, true},
        {"up, no check, fifth false", true, true, Ev::Net::ONLINE, false, false, false, Ev::Act::NONE, true},
        {"offline, fifth true", true, true, Ev::Net::OFFLINE, false, true, true, Ev::Act::REDRAW, true},
    };
    for (const Case& c : cases) {
        int netAsked = 0, checkAsked = 0;
        const auto net = [&] {
            ++netAsked;
            return c.net;
        };
        const auto check = [&] {
            ++checkAsked;
            return c.checkAllowed;
        };
        EXPECT_EQ(Ev::name(Ev::stoppedTick(c.first, c.second, net, c.fourth, c.fifth, check)),
                  Ev::name(c.expected))
            << c.label;
        EXPECT_EQ(netAsked > 0, c.asksNet) << c.label;
        if (!c.asksNet) {
            EXPECT_EQ(checkAsked, 0) << c.label;
        }
        // The overload taking a bool treats UNVERIFIED as up, so it must reach the same action in
        // each row.
        const bool online = c.net != Ev::Net::OFFLINE;
        EXPECT_EQ(Ev::name(Ev::stoppedTick(c.first, c.second, online, c.fourth, c.fifth, check)),
                  Ev::name(c.expected))
            << c.label << " (online form)";
    }
}
