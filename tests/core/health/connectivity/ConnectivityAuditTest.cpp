/*
 * Drives the connectivity audit with scripted replies and a clock moved by hand, so that verdicts,
 * caching and request limits can be checked without a network. A typical test builds an Audit,
 * queues replies, calls run() and compares the verdict with the requests the probe recorded.
 * Replies are consumed in request order, and the audit object keeps its cached result and its
 * unreachable memory between runs, so independent cases need a new one. The last tests cover the
 * addresses built from settings and how NetWatch decides that the network has changed.
 */
#include "core/health/connectivity/ConnectivityAudit.h"

#include "core/health/connectivity/AuditEndpoint.h"
#include "core/health/netpath/NetWatch.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"

#include <deque>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

const std::string PRIMARY = "https://speed.example/__down?bytes=1000";
const std::string SECONDARY = "https://check.example/generate_204";
const std::string KEY = "wifi|-|1a2b3c4d";

using Reply = ConnectivityAudit::Reply;
std::optional<Reply> answer(int status, int64_t latencyMs = 100) {
    return Reply{latencyMs, status};
}
const std::optional<Reply> FAILED = std::nullopt;

// An audit whose probe answers from a script, one reply per request.
struct Audit {
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 50'000'000};
    std::deque<std::optional<Reply>> replies;
    std::vector<std::string> asked;
    std::function<void()> duringProbe;
    // The probe holds this, so an Audit must stay where it was built. The clock is declared
    // earlier because members are constructed in order and the audit is handed it.
    ConnectivityAudit audit{clock, PRIMARY, SECONDARY,
                            [this](const std::string& url, int64_t timeoutMs,
                                   const std::shared_ptr<SpeedProbe::Handle>&) -> std::optional<Reply> {
                                EXPECT_EQ(timeoutMs, ConnectivityAudit::TIMEOUT_MS);
                                asked.push_back(url);
                                // The hook runs before the reply is taken, which lets a test
                                // cancel or change the network while the request is still under
                                // way.
                                if (duringProbe) duringProbe();
                                if (replies.empty()) return std::nullopt;
                                auto reply = replies.front();
                                replies.pop_front();
                                return reply;
                            }};

    AuditResult run(const std::shared_ptr<SpeedProbe::Handle>& handle = nullptr) {
        return audit.run(KEY, false, handle);
    }
};

} // namespace

TEST(ConnectivityAudit, ProbeSequence) {
    // Each row lists its replies in request order: up to two tries for the primary, then up to two
    // for the secondary. Success on the primary's retry is SLOW however quick it was, so FAILED
    // and then 200 after 10 ms gives SLOW. From the secondary, 204 counts and 200 does not.
    const struct {
        const char* label;
        std::vector<std::optional<Reply>> replies;
        AuditResult result;
        std::vector<std::string> asked;
    } cases[] = {
        {"primary within 1,500 ms", {answer(200, 1500)}, AuditResult::FAST, {PRIMARY}},
        {"primary after 1,501 ms", {answer(200, 1501)}, AuditResult::SLOW, {PRIMARY}},
        {"primary answers on the retry", {FAILED, answer(200, 10)}, AuditResult::SLOW, {PRIMARY, PRIMARY}},
        {"only the check endpoint answers",
         {FAILED, FAILED, answer(204)},
         AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE,
         {PRIMARY, PRIMARY, SECONDARY}},
        {"check endpoint on its second try",
         {FAILED, FAILED, FAILED, answer(204)},
         AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE,
         {PRIMARY, PRIMARY, SECONDARY, SECONDARY}},
        {"nothing answers", {}, AuditResult::NONE, {PRIMARY, PRIMARY, SECONDARY, SECONDARY}},
        // The service's refusal for now is its answer, not the network's silence.
        {"service refuses with 503", {answer(503)}, AuditResult::FAST, {PRIMARY}},
        {"service refuses with 429 after 1,501 ms", {answer(429, 1501)}, AuditResult::SLOW, {PRIMARY}},
        {"service refuses on the retry", {FAILED, answer(500)}, AuditResult::SLOW, {PRIMARY, PRIMARY}},
        {"service not found",
         {answer(404), answer(404), answer(204)},
         AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE,
         {PRIMARY, PRIMARY, SECONDARY}},
        // A portal redirects the service and serves its own page for the 204 check.
        {"captive portal",
         {answer(302), answer(302), answer(200), answer(200)},
         AuditResult::NONE,
         {PRIMARY, PRIMARY, SECONDARY, SECONDARY}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new audit per row keeps one row's cached verdict from answering the next, since the
        // rows share KEY.
        Audit a;
        a.replies.assign(c.replies.begin(), c.replies.end());
        EXPECT_EQ(a.run(), c.result);
        EXPECT_EQ(a.asked, c.asked);
        // requests() counts single probes, not runs: when nothing answers, one run adds four.
        EXPECT_EQ(a.audit.requests(), static_cast<int64_t>(c.asked.size()));
        EXPECT_EQ(a.audit.endpointUnreachable(KEY),
                  c.result == AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE);
    }
}

TEST(ConnectivityAudit, AccessProofSkipsWithoutRequest) {
    Audit a;
    EXPECT_EQ(a.audit.run(KEY, true, nullptr), AuditResult::SKIPPED);
    EXPECT_EQ(a.audit.requests(), 0);
}

TEST(ConnectivityAudit, WithoutBothAddressesNothingIsSent) {
    // Each pass leaves out one address. Either gap ends the run before the first probe, so nothing
    // goes even to the address that is set.
    for (const auto& [primary, secondary] :
         {std::pair{std::string(), SECONDARY}, std::pair{PRIMARY, std::string()}}) {
        int probes = 0;
        test::ManualClock clock;
        ConnectivityAudit audit(clock, primary, secondary, [&](auto&&...) -> std::optional<Reply> {
            ++probes;
            return std::nullopt;
        });
        EXPECT_EQ(audit.run(KEY, false), AuditResult::NOT_CONFIGURED);
        EXPECT_EQ(probes, 0);
        EXPECT_FALSE(audit.endpointUnreachable(KEY));
    }
}

TEST(ConnectivityAudit, UnreachableMemoryLastsADayAndNeedsAKnownKey) {
    Audit a;
    a.replies = {FAILED, FAILED, answer(204)};
    a.run();
    a.clock.advance(ConnectivityAudit::UNREACHABLE_MS - 1);
    EXPECT_TRUE(a.audit.endpointUnreachable(KEY));
    a.clock.advance(1);
    EXPECT_FALSE(a.audit.endpointUnreachable(KEY));

    Audit unknown;
    unknown.replies = {FAILED, FAILED, answer(204)};
    // An unknown key gets the full verdict but leaves no mark, which would otherwise carry over to
    // another network that is also unknown.
    EXPECT_EQ(unknown.audit.run("?", false), AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE);
    EXPECT_FALSE(unknown.audit.endpointUnreachable("?"));
}

TEST(ConnectivityAudit, ResultIsCachedFor15Seconds) {
    Audit a;
    // The replies differ so that the verdict tells its source: FAST after 14,999 ms comes from the
    // cache, SLOW at 15,000 ms from a second request.
    a.replies = {answer(200), answer(200, 2000)};
    EXPECT_EQ(a.run(), AuditResult::FAST);
    a.clock.advance(14'999);
    EXPECT_EQ(a.run(), AuditResult::FAST);
    EXPECT_EQ(a.audit.requests(), 1);
    a.clock.advance(1);
    EXPECT_EQ(a.run(), AuditResult::SLOW);
    EXPECT_EQ(a.audit.requests(), 2);
}

TEST(ConnectivityAudit, SixtyRunsAnHour) {
    Audit a;
    for (int i = 0; i < 60; ++i) {
        // Only the sixtieth reply is slow, at 1,600 ms. The SLOW after the limit must therefore be
        // the stored last result, as the unused 100 ms reply would have given FAST.
        a.replies.push_back(answer(200, i == 59 ? 1600 : 10));
        a.run();
        a.clock.advance(ConnectivityAudit::CACHE_MS);
    }
    EXPECT_EQ(a.audit.requests(), 60);
    a.replies.push_back(answer(200));
    EXPECT_EQ(a.run(), AuditResult::SLOW) << "the last result, without a request";
    EXPECT_EQ(a.audit.requests(), 60);
}

TEST(ConnectivityAudit, NetworkChangeDuringARunIsNotCached) {
    Audit a;
    a.replies = {answer(200), answer(200)};
    a.duringProbe = [&a] {
        a.duringProbe = nullptr;
        a.audit.onNetworkChanged();
    };
    // Either reply alone would give FAST. The first is discarded because the network changed while
    // it was awaited, yet it still counts as a request. The clock stands still, so a cached result
    // would have kept the count at 1.
    EXPECT_EQ(a.run(), AuditResult::SKIPPED);
    EXPECT_EQ(a.run(), AuditResult::FAST) << "asked again";
    EXPECT_EQ(a.audit.requests(), 2);
}

TEST(ConnectivityAudit, CancelledRunAnswersSkippedAndDropsTheCache) {
    Audit a;
    auto handle = std::make_shared<SpeedProbe::Handle>();
    a.replies = {answer(200), answer(200)};
    a.duringProbe = [&] {
        EXPECT_EQ(a.audit.currentHandle(), handle);
        // The probe still returns its 200 after this, so SKIPPED shows that a cancelled run throws
        // away even a good reply.
        handle->cancel();
    };
    EXPECT_EQ(a.run(handle), AuditResult::SKIPPED);
    EXPECT_EQ(a.audit.currentHandle(), nullptr);
    // The hook has to go before the second run, which passes no handle and would fail the
    // comparison inside it.
    a.duringProbe = nullptr;
    EXPECT_EQ(a.run(), AuditResult::FAST);
}

TEST(ConnectivityAudit, CheckRunnerMapsToConnectivity) {
    // Only SLOW raises the time, from 300 to 2,000. Silence keeps 300 but turns the first field
    // false, while an unreachable service with a working check endpoint still counts as true.
    const struct {
        std::vector<std::optional<Reply>> replies;
        Connectivity expected;
    } cases[] = {
        {{answer(200)}, {true, 300}},
        {{answer(200, 1501)}, {true, 2000}},
        {{}, {false, 300}},
        {{FAILED, FAILED, answer(204)}, {true, 300}},
    };
    for (const auto& c : cases) {
        auto clock = std::make_shared<test::ManualClock>();
        std::deque<std::optional<Reply>> replies(c.replies.begin(), c.replies.end());
        auto audit = std::make_shared<ConnectivityAudit>(*clock, PRIMARY, SECONDARY,
                                                         [&](auto&&...) -> std::optional<Reply> {
                                                             if (replies.empty()) return std::nullopt;
                                                             auto r = replies.front();
                                                             replies.pop_front();
                                                             return r;
                                                         });
        const auto check = ConnectivityAudit::checkRunner(audit, [] { return std::optional<std::string>(); });
        EXPECT_EQ(check(std::make_shared<SpeedProbe::Handle>()), c.expected);
    }
}

TEST(ConnectivityAudit, AddressesComeFromTheSettings) {
    MemoryPreferences preferences;
    // With no host the address is empty, which makes run() answer NOT_CONFIGURED. A host alone is
    // enough: the scheme is then https and no port is written.
    EXPECT_EQ(ConnectivityAudit::secondaryUrl(AuditEndpoint::read(preferences)), "");
    preferences.set(AuditEndpoint::HOST_KEY, "check.example");
    EXPECT_EQ(ConnectivityAudit::secondaryUrl(AuditEndpoint::read(preferences)),
              "https://check.example/generate_204");
    preferences.set(AuditEndpoint::SCHEME_KEY, "http");
    preferences.set(AuditEndpoint::PORT_KEY, "8080");
    EXPECT_EQ(ConnectivityAudit::secondaryUrl(AuditEndpoint::read(preferences)),
              "http://check.example:8080/generate_204");

    preferences.set(SpeedTestEndpoint::HOST_KEY, "speed.example");
    EXPECT_EQ(ConnectivityAudit::primaryUrl(SpeedTestEndpoint::read(preferences)),
              "https://speed.example/__down?bytes=1000");
}

TEST(NetWatch, OnlyAChangeBetweenKnownKeysCounts) {
    NetWatch watch;
    // The steps share one watch, so each is judged against what the earlier ones left. An unknown
    // or missing key neither counts as a change nor replaces the kept key, which is why wifi in
    // the fourth step is still the same network.
    const struct {
        std::optional<std::string> key;
        std::optional<std::string> fallback;
        bool changed;
        std::optional<std::string> kept;
    } steps[] = {
        {"wifi|-|aaaaaaaa", std::nullopt, false, "wifi|-|aaaaaaaa"},
        {"?", std::nullopt, false, "wifi|-|aaaaaaaa"},
        {std::nullopt, std::nullopt, false, "wifi|-|aaaaaaaa"},
        {"wifi|-|aaaaaaaa", std::nullopt, false, "wifi|-|aaaaaaaa"},
        {"eth|-|bbbbbbbb", std::nullopt, true, "eth|-|bbbbbbbb"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(watch.observe(s.key, s.fallback), s.changed) << s.key.value_or("(none)");
        EXPECT_EQ(watch.key(), s.kept);
    }
}

TEST(NetWatch, FirstKeyIsComparedWithTheEpisodeKey) {
    // These watches hold no key yet, so the first key is compared with the second argument: a
    // different one counts as a change, an equal one does not.
    NetWatch changed;
    EXPECT_TRUE(changed.observe("eth|-|bbbbbbbb", "wifi|-|aaaaaaaa"));
    NetWatch same;
    EXPECT_FALSE(same.observe("wifi|-|aaaaaaaa", "wifi|-|aaaaaaaa"));
    NetWatch unknownFirst;
    EXPECT_FALSE(unknownFirst.observe("?", "wifi|-|aaaaaaaa"));
    EXPECT_EQ(unknownFirst.key(), "wifi|-|aaaaaaaa") << "the episode's key stands in";
    NetWatch seeded;
    // Seeding ignores an unknown key, and once a known one is kept a later seed does not replace
    // it.
    seeded.seed("?");
    EXPECT_FALSE(seeded.key());
    seeded.seed("wifi|-|aaaaaaaa");
    seeded.seed("eth|-|bbbbbbbb");
    EXPECT_EQ(seeded.key(), "wifi|-|aaaaaaaa");
}
