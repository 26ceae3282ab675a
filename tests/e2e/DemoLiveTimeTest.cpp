#include "core/net/Http.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoFaultOrders.h"
#include "tools/demo/DemoFaults.h"
#include "tools/demo/DemoMedia.h"
#include "tools/demo/DemoServices.h"
#include "tools/demo/DemoTsTime.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

using demo::DemoTsTime;

constexpr int kPid = 0x100;
constexpr int64_t kSecond = DemoTsTime::kTicksPerSecond;

void putStamp(std::string& p, size_t at, int prefix, int64_t stamp) {
    p[at] = static_cast<char>(prefix << 4 | ((stamp >> 29) & 0x0E) | 1);
    p[at + 1] = static_cast<char>((stamp >> 22) & 0xFF);
    p[at + 2] = static_cast<char>(((stamp >> 14) & 0xFE) | 1);
    p[at + 3] = static_cast<char>((stamp >> 7) & 0xFF);
    p[at + 4] = static_cast<char>(((stamp << 1) & 0xFE) | 1);
}

// One transport packet of the video stream: with a PCR and the start of a picture carrying its
// PTS and DTS, or (without payload) only an adaptation field.
std::string packet(int counter, int64_t pts, bool payload = true) {
    std::string p(DemoTsTime::kPacketBytes, '\xFF');
    p[0] = 0x47;
    p[1] = static_cast<char>((payload ? 0x40 : 0) | kPid >> 8);
    p[2] = static_cast<char>(kPid & 0xFF);
    p[3] = static_cast<char>((payload ? 0x30 : 0x20) | counter);
    const int length = payload ? 7 : 183;
    p[4] = static_cast<char>(length);
    p[5] = 0x10; // a PCR follows
    const int64_t pcr = pts - kSecond / 10;
    p[6] = static_cast<char>(pcr >> 25);
    p[7] = static_cast<char>(pcr >> 17);
    p[8] = static_cast<char>(pcr >> 9);
    p[9] = static_cast<char>(pcr >> 1);
    p[10] = static_cast<char>((pcr & 1) << 7 | 0x7E);
    p[11] = 0;
    if (!payload) return p;
    const size_t pes = 12;
    p.replace(pes, 6, std::string("\x00\x00\x01\xE0\x00\x00", 6));
    p[pes + 6] = static_cast<char>(0x80);
    p[pes + 7] = static_cast<char>(0xC0); // PTS and DTS
    p[pes + 8] = 10;
    putStamp(p, pes + 9, 3, pts);
    putStamp(p, pes + 14, 1, pts - kSecond / 25);
    return p;
}

int counterOf(const std::string& p) {
    return static_cast<uint8_t>(p[3]) & 0x0F;
}

std::vector<std::string> packetsOf(const std::string& bytes) {
    std::vector<std::string> out;
    for (size_t at = 0; at + DemoTsTime::kPacketBytes <= bytes.size(); at += DemoTsTime::kPacketBytes)
        out.push_back(bytes.substr(at, DemoTsTime::kPacketBytes));
    return out;
}

TEST(DemoTsTimeTest, ALoopSentAgainRunsOnInTimeAndCounters) {
    // The loop: two pictures and a packet without payload between them, counters 14, 14, 15.
    const std::string loop =
        packet(14, 2 * kSecond) + packet(14, 2 * kSecond + kSecond / 2, false) + packet(15, 3 * kSecond);
    DemoTsTime time;
    std::vector<std::string> sent;
    for (int pass = 0; pass < 3; ++pass) {
        std::string piece = loop;
        time.shift(piece, pass * 10 * kSecond);
        for (std::string& p : packetsOf(piece))
            sent.push_back(std::move(p));
    }
    ASSERT_EQ(sent.size(), 9u);
    const std::vector<int> counters{14, 14, 15, 0, 0, 1, 2, 2, 3};
    const std::vector<int64_t> pts{2, -1, 3, 12, -1, 13, 22, -1, 23};
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(counterOf(sent[i]), counters[i]);
        EXPECT_EQ(DemoTsTime::ptsOf(sent[i]), pts[i] < 0 ? -1 : pts[i] * kSecond);
    }
    // The PCR moves with the pictures, also on a packet without payload.
    EXPECT_EQ(DemoTsTime::pcrOf(sent[4]), 12 * kSecond + kSecond / 2 - kSecond / 10);
    EXPECT_EQ(DemoTsTime::pcrOf(sent[5]), 13 * kSecond - kSecond / 10);
}

TEST(DemoTsTimeTest, StampsWrapAtThirtyThreeBitsAndOtherBytesStay) {
    std::string piece = packet(0, DemoTsTime::kWrap - kSecond) + "tail";
    const std::string before = piece;
    DemoTsTime().shift(piece, 2 * kSecond);
    EXPECT_EQ(DemoTsTime::ptsOf(piece.substr(0, DemoTsTime::kPacketBytes)), kSecond);
    EXPECT_EQ(piece.substr(DemoTsTime::kPacketBytes), "tail");
    // A packet without its sync byte is no packet.
    std::string garbage(DemoTsTime::kPacketBytes, 'x');
    DemoTsTime().shift(garbage, kSecond);
    EXPECT_EQ(garbage, std::string(DemoTsTime::kPacketBytes, 'x'));
    EXPECT_NE(piece, before);
}

// The demo's live streams over its servers, made of one picture per segment: its time runs on
// from pass to pass, and starts again at every pass while a "reset" is in force.
class DemoLiveTimeTest : public ::testing::Test {
protected:
    DemoLiveTimeTest() {
        for (int language = 0; language < demo::DemoCatalog::languageCount(); ++language) {
            const auto live = folder / ("live-" + demo::DemoCatalog::languageCode(language));
            std::filesystem::create_directories(live);
            for (int i = 0; i < demo::DemoMedia::kSegments; ++i)
                writeFile(live / (std::to_string(i) + ".ts"),
                          packet(i, (i * demo::DemoMedia::kSegmentSeconds + 1) * kSecond));
        }
        services =
            std::make_unique<demo::DemoServices>(demo::DemoServices::Options{.mediaFolder = folder.path()});
    }

    // The PTS of the first `count` pictures of a live address, in seconds.
    std::vector<int64_t> times(const std::string& url, size_t count) const {
        net::HttpRequest request;
        request.url = url;
        request.maxBytes = count * DemoTsTime::kPacketBytes;
        request.requireSuccess = false;
        const net::HttpResponse response = http.fetch(request);
        std::vector<int64_t> out;
        for (const std::string& p : packetsOf(response.body))
            if (out.size() < count) out.push_back(DemoTsTime::ptsOf(p) / kSecond);
        return out;
    }

    // A control request to the Xtream server's address; its status.
    long order(const std::string& query) const {
        net::HttpRequest request;
        request.url = services->xtream().baseUrl() + std::string(demo::kFaultPath) + "?" + query;
        request.requireSuccess = false;
        return http.fetch(request).status;
    }

    TempDir folder;
    const net::HttpClient http;
    std::unique_ptr<demo::DemoServices> services;
};

TEST_F(DemoLiveTimeTest, TheLiveLoopRunsOnAndAResetStartsItsTimeAgainAtEveryPass) {
    const std::string xtream = services->xtream().baseUrl() + "/live/demo/demo/1001.ts";
    const std::vector<int64_t> runsOn{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23};
    EXPECT_EQ(times(xtream, runsOn.size()), runsOn);
    ASSERT_EQ(order("stream=1001&kind=reset"), 200);
    const std::vector<int64_t> restarts{1, 3, 5, 7, 9, 1, 3, 5, 7, 9, 1, 3};
    EXPECT_EQ(times(xtream, restarts.size()), restarts);
    // Only that stream; cleared, it runs on again.
    EXPECT_EQ(times(services->xtream().baseUrl() + "/live/demo/demo/1002.ts", runsOn.size()), runsOn);
    ASSERT_EQ(order("stream=1001&kind=none"), 200);
    EXPECT_EQ(times(xtream, runsOn.size()), runsOn);
}

TEST_F(DemoLiveTimeTest, HlsSegmentsAreNamedByTheirSequenceAndCarryItsTime) {
    const std::string base = services->xtream().baseUrl() + "/hls/0/1001/";
    EXPECT_EQ(times(base + "7.ts", 1), (std::vector<int64_t>{15})); // the second pass's third segment
    services->faults().set(1001, demo::DemoFaults::Kind::reset);
    EXPECT_EQ(times(base + "7.ts", 1), (std::vector<int64_t>{5}));
}

} // namespace
} // namespace ondrel::test
