#include "app/update/Updater.h"

#include "UpdateTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/update-standin/UpdateStandin.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrel {
namespace {

using namespace std::chrono_literals;

// An updater against the stand-in, with its timers, texts, notices and dialogs in the test's
// hands. Texts are "<key>" so that a test sees which key was shown.
struct Harness {
    // The server keeps "test-key" whatever key the updater is given, so an empty key changes the
    // updater alone.
    explicit Harness(std::string key = "test-key", std::string buildNumber = "56")
        : standin("test-key") {
        setup.build = {standin.baseUrl(), std::move(key), standin.publicKeyHex(), std::move(buildNumber)};
        setup.version = "2.0";
        setup.text = [](std::string_view key) { return "<" + std::string(key) + ">"; };
        setup.notice = [this](const std::string& text) { notices.push_back(text); };
        setup.progress = [this](const std::string& text) { progress.push_back(text); };
        setup.quit = [this] { ++quits; };
        setup.dialogs = &dialogs;
        setup.tempRoot = temp.path();
    }

    Updater& updater() {
        // The first call fixes the updater; changes to setup belong before it.
        if (!made) made = std::make_unique<Updater>(setup);
        return *made;
    }

    // Counts requests that reached the server, so a check that ends early does not add to it.
    size_t questions() { return standin.server().requestCount("/api/update/ondrel-player-linux"); }

    // Starts a check and waits for its answer to be judged.
    void check(bool manual) {
        // Counted before the check starts, because a check that cannot send anything is judged
        // inside the call and its line would otherwise be missed.
        const size_t before = trace.countPrefix("GUNCELLEME sorgu");
        updater().check(manual);
        waitForJudgement(before);
    }
    void waitForJudgement(size_t before) {
        // Waits for more lines than before, not for an exact total. A test that fires timers
        // itself passes the number of judgements already seen: 0, then 1, then 2.
        ASSERT_TRUE(test::waitUntil([&] { return trace.countPrefix("GUNCELLEME sorgu") > before; }));
    }

    tools::UpdateStandin standin;
    test::TempDir temp;
    test::TraceCapture trace;
    test::ManualTimerSource timers;
    test::FakeDialogs dialogs;
    std::vector<std::string> notices;
    std::vector<std::string> progress;
    int quits = 0;
    // Declared after the timers it refers to and before the updater, which is therefore destroyed
    // first, ahead of the callbacks' targets.
    Updater::Setup setup{.timers = timers};
    std::unique_ptr<Updater> made;
};

TEST(UpdaterTest, WithoutKeyEverythingIsOff) {
    Harness h("");
    EXPECT_FALSE(h.updater().enabled());
    h.updater().start();
    EXPECT_EQ(h.timers.pending(), 0u);
    h.updater().check(true);
    h.updater().check(false);
    // The condition never holds, so this simply runs the event loop for 200 ms and gives an
    // unwanted request time to arrive.
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(h.questions(), 0u);
    EXPECT_TRUE(h.notices.empty());
    EXPECT_TRUE(h.trace.lines().empty());
}

TEST(UpdaterTest, ScheduleThreeSecondsThenDaily) {
    Harness h;
    // Equal to the running build 56, so no offer dialog interferes with the schedule.
    h.standin.offer(56, "2.0", "https://u/p.tar.gz");
    h.updater().start();
    // The second start must add nothing; the count of two pending timers below proves it.
    h.updater().start();
    EXPECT_EQ(h.timers.pending(), 2u) << "one first check and one daily timer, once";
    h.timers.advance(2999ms);
    EXPECT_EQ(h.questions(), 0u);
    h.timers.advance(1ms);
    h.waitForJudgement(0);
    EXPECT_EQ(h.questions(), 1u);
    // The day counts from start(), not from the first check: 3000 ms have passed, and 86,396,999
    // more make 86,399,999, one short of a day. The single millisecond further down completes it.
    h.timers.advance(86'400'000ms - 3000ms - 1ms);
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(h.questions(), 1u);
    h.timers.advance(1ms);
    h.waitForJudgement(1);
    EXPECT_EQ(h.questions(), 2u);
    h.timers.advance(86'400'000ms);
    h.waitForJudgement(2);
    EXPECT_TRUE(h.notices.empty()) << "automatic checks say nothing";
    const auto sent = h.standin.server().lastRequest("/api/update/ondrel-player-linux");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->header("User-Agent"), "OndrelPlayerLinux/2.0");
    EXPECT_EQ(sent->queryParam("key"), "test-key");
}

// A port that refuses: bound, then closed again.
std::string refusingBase() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays zero from the initialiser, so the system picks a free one; getsockname then
    // reads back which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    // The port is stored in network byte order and must be converted before it is printed.
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

TEST(UpdaterTest, AnswerTable) {
    struct Case {
        const char* label;
        std::string body;
        int status;
        bool manual;
        std::string traced;
        std::vector<std::string> notices; // after "<I18n.updateChecking>" for manual checks
        size_t offers;
    };
    const std::string newer = R"({"versionCode":57,"versionName":"2.1","url":"https://u/p.tar.gz"})";
    // The rows show three rules. A body that decodes is used whatever the HTTP status, so a 500
    // still leads to an offer. A version code sent as text does not decode and is traced as
    // "uzak=-". Outcomes without an offer are told to the user only for manual checks; automatic
    // ones just leave the trace line.
    const Case cases[] = {
        {"newer without size", newer, 200, false, "http=200 uzak=2.1/57 yerel=56", {}, 1},
        {"newer with null size",
         R"({"versionCode":57,"versionName":"2.1","sizeBytes":null,"url":"https://u"})",
         200,
         false,
         "http=200 uzak=2.1/57 yerel=56",
         {},
         1},
        {"decodable 500 is used", newer, 500, false, "http=500 uzak=2.1/57 yerel=56", {}, 1},
        {"code as text, automatic",
         R"({"versionCode":"57","versionName":"2.1","url":"https://u"})",
         200,
         false,
         "http=200 uzak=- yerel=56",
         {},
         0},
        {"code as text, manual",
         R"({"versionCode":"57","versionName":"2.1","url":"https://u"})",
         200,
         true,
         "http=200 uzak=- yerel=56",
         {"<I18n.updateError>"},
         0},
        {"error page, manual", "<html/>", 502, true, "http=502 uzak=- yerel=56", {"<I18n.updateError>"}, 0},
        {"equal, manual",
         R"({"versionCode":56,"versionName":"2.0","url":"https://u"})",
         200,
         true,
         "http=200 uzak=2.0/56 yerel=56",
         {"<I18n.updateUpToDate>"},
         0},
        {"equal, automatic",
         R"({"versionCode":56,"versionName":"2.0","url":"https://u"})",
         200,
         false,
         "http=200 uzak=2.0/56 yerel=56",
         {},
         0},
    };
    for (const auto& c : cases) {
        // A new harness for each row, because a declined version is remembered and would suppress
        // the offer in a later automatic row.
        Harness h;
        h.standin.answer(c.body, c.status);
        h.check(c.manual);
        EXPECT_EQ(h.trace.count("GUNCELLEME sorgu " + c.traced), 1u) << c.label;
        std::vector<std::string> notices = c.notices;
        // A manual check announces itself before the answer is known, so this text comes first.
        if (c.manual) notices.insert(notices.begin(), "<I18n.updateChecking>");
        EXPECT_EQ(h.notices, notices) << c.label;
        EXPECT_EQ(h.dialogs.offers.size(), c.offers) << c.label;
    }
}

TEST(UpdaterTest, NoHttpResponse) {
    Harness h;
    // Set before the first updater() call, so the updater is built with the refusing address.
    h.setup.build.baseUrl = refusingBase();
    h.check(true);
    EXPECT_EQ(h.trace.count("GUNCELLEME sorgu http=0 uzak=- yerel=56"), 1u);
    EXPECT_EQ(h.notices, (std::vector<std::string>{"<I18n.updateChecking>", "<I18n.updateError>"}));
}

TEST(UpdaterTest, BaseThatIsNoAddressSendsNothing) {
    Harness h;
    h.setup.build.baseUrl = "http://updates.example.com";
    // Called directly instead of through h.check: the address is rejected inside the call, so the
    // trace line and both notices are there without running the event loop.
    h.updater().check(true);
    EXPECT_EQ(h.trace.count("GUNCELLEME sorgu http=0 uzak=- yerel=56"), 1u);
    EXPECT_EQ(h.notices, (std::vector<std::string>{"<I18n.updateChecking>", "<I18n.updateError>"}));
}

TEST(UpdaterTest, TheOfferDialog) {
    Harness h;
    h.standin.offer(57, "2.1", "https://u/p.tar.gz");
    h.check(false);
    ASSERT_EQ(h.dialogs.offers.size(), 1u);
    const auto& offer = h.dialogs.offers.front();
    EXPECT_EQ(offer.message, "<I18n.updateModalTitle>");
    EXPECT_EQ(offer.informative,
              "<I18n.updateNewVersion>: 2.1  (<I18n.updateInstalled>: 2.0)\n\n<UpdateAsk.title>");
    EXPECT_EQ(offer.accept, "<I18n.ja>");
    EXPECT_EQ(offer.decline, "<I18n.nein>");
}

TEST(UpdaterTest, DeclinedOfferIsNotRepeatedAutomatically) {
    Harness h;
    h.standin.offer(57, "2.1", "https://u/p.tar.gz");
    h.check(false);
    // This check is still sent and judged; only the dialog is held back, since 57 was already
    // declined.
    h.check(false);
    EXPECT_EQ(h.dialogs.offers.size(), 1u);
    h.check(true);
    EXPECT_EQ(h.dialogs.offers.size(), 2u) << "a manual check offers again";
    h.standin.offer(58, "2.2", "https://u/p.tar.gz");
    h.check(false);
    EXPECT_EQ(h.dialogs.offers.size(), 3u) << "a still newer version is offered";
    // 57 was offered twice but is held once, as the codes form a set.
    EXPECT_EQ(h.updater().offers().asked(), (std::set<int64_t>{57, 58}));
}

TEST(UpdaterTest, NoSecondCheckWhileTheOfferIsOpen) {
    Harness h;
    h.standin.offer(57, "2.1", "https://u/p.tar.gz");
    // FakeDialogs calls this from within offer(), after recording it and before answering, so both
    // triggers fall while the first check is unfinished.
    h.dialogs.whileOpen = [&] {
        // The daily timer and the settings' button, fired from inside the modal loop.
        h.timers.advance(86'400'000ms);
        h.updater().check(true);
    };
    h.updater().start();
    h.timers.advance(3000ms);
    h.waitForJudgement(0);
    // Leaves 300 ms for a second request to reach the server before the counts are read.
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(h.questions(), 1u);
    EXPECT_EQ(h.dialogs.offers.size(), 1u);
}

TEST(UpdaterTest, BuildNumberThatDoesNotReadIsZero) {
    // The whole text has to be a number: "56 " with its trailing space gives 0, not 56.
    for (const char* number : {"", "abc", "56 "}) {
        Harness h("test-key", number);
        EXPECT_EQ(h.updater().currentCode(), 0) << number;
    }
}

TEST(UpdaterTest, SelfTestSwitches) {
    struct Case {
        const char* label;
        bool selfTest;
        std::optional<int64_t> code;
        std::optional<std::string> answer;
        int64_t current;
        size_t dialogs;
        std::optional<std::string> answerLine;
        bool installs;
    };
    // The answer switch is compared exactly: "evet" accepts, while "Evet" and "hayir" decline, and
    // each is traced as it was given. A code of -3 replaces the build's 56 as the current one.
    // Without an answer, or outside the self-test, the dialog is asked, and it declines by
    // default.
    const Case cases[] = {
        {"negative code makes any version newer", true, -3, "hayir", -3, 0, "GUNCELLEME soru cevap=hayir",
         false},
        {"evet accepts without a dialog", true, std::nullopt, "evet", 56, 0, "GUNCELLEME soru cevap=evet",
         true},
        {"Evet declines", true, std::nullopt, "Evet", 56, 0, "GUNCELLEME soru cevap=Evet", false},
        {"no answer switch: the dialog", true, std::nullopt, std::nullopt, 56, 1, std::nullopt, false},
        {"outside the self-test both are ignored", false, -3, "evet", 56, 1, std::nullopt, false},
    };
    for (const auto& c : cases) {
        Harness h;
        h.setup.selfTest = c.selfTest;
        h.setup.selfTestVersionCode = c.code;
        h.setup.selfTestAnswer = c.answer;
        h.setup.selfTestTarget = h.temp / "target";
        // The package does not exist, so an accepted offer shows itself by starting a download and
        // then ends in a 404 without installing anything.
        h.standin.offer(57, "2.1", h.standin.baseUrl() + "/pkg/missing.tar.gz");
        EXPECT_EQ(h.updater().currentCode(), c.current) << c.label;
        h.check(false);
        EXPECT_EQ(h.dialogs.offers.size(), c.dialogs) << c.label;
        if (c.answerLine) {
            EXPECT_EQ(h.trace.count(*c.answerLine), 1u) << c.label;
        }
        // Declining rows must not start a download, so the line is expected once or not at all.
        EXPECT_EQ(h.trace.count("GUNCELLEME indir 2.1"), c.installs ? 1u : 0u) << c.label;
        if (c.installs) {
            // The download finishes after check() has returned, so its failure needs a wait of its
            // own.
            ASSERT_TRUE(test::waitUntil([&] { return h.trace.countPrefix("GUNCELLEME hata=") > 0; }))
                << c.label;
            EXPECT_EQ(h.trace.count("GUNCELLEME hata=indirme http 404"), 1u) << c.label;
            EXPECT_TRUE(h.dialogs.warnings.empty()) << c.label << ": no alert in the self-test mode";
        }
    }
}

} // namespace
} // namespace ondrel
