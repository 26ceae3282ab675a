#include "core/net/BodyBuffer.h"
#include "core/net/Http.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ResidentMemory.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

// The low-speed floor, the client's own cancellation and the memory cap in resident memory.
namespace ondrel::net {
namespace {

using test::HttpTestServer;
using test::TestResponse;
using Seconds = std::chrono::duration<double>;

class HttpClientBoundsTest : public ::testing::Test {
protected:
    HttpRequest get(std::string_view path) const {
        HttpRequest request;
        request.url = server.url(path);
        request.timeoutSec = 30;
        return request;
    }
    // The kind of error a fetch ends with; none when it succeeds.
    std::optional<HttpError::Kind> failureOf(const HttpClient& client, std::string_view path) const {
        try {
            client.fetch(get(path));
        } catch (const HttpError& error) {
            return error.kind();
        }
        return std::nullopt;
    }
    static double secondsSince(std::chrono::steady_clock::time_point start) {
        return Seconds(std::chrono::steady_clock::now() - start).count();
    }
    // A body of `size` bytes sent in pieces, chunked, so no length is announced.
    static TestResponse chunked(size_t size) {
        TestResponse response;
        response.generator = [left = size]() mutable -> std::optional<std::string> {
            if (left == 0) return std::nullopt;
            const size_t piece = std::min<size_t>(left, 64 << 10);
            left -= piece;
            return std::string(piece, 'b');
        };
        return response;
    }

    HttpTestServer server;
};

TEST_F(HttpClientBoundsTest, ADripBelowTheFloorTimesOut) {
    TestResponse drip = TestResponse::text(std::string(1 << 20, 'd'));
    drip.dripBytes = 2;
    drip.dripIntervalMs = 200;
    server.serve("/drip", drip);
    HttpClient client;
    client.limits.lowSpeedBytesPerSec = 1024;
    client.limits.lowSpeedSec = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(client, "/drip"), HttpError::Kind::Timeout) << "the drip was taken";
    EXPECT_LT(secondsSince(start), 5.0);

    client.limits.lowSpeedBytesPerSec = 0;
    client.limits.transferSec = 2;
    EXPECT_THROW(client.fetch(get("/drip")), HttpError) << "without a floor only the transfer bound ends it";
}

TEST_F(HttpClientBoundsTest, TheFloorCountsFromTheFirstByteOfTheAnswer) {
    // A server that thinks for two seconds and then answers at once passes a floor of one second.
    server.route("GET", "/slow-start", [](const test::RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return TestResponse::text(std::string(100'000, 's'));
    });
    HttpClient client;
    client.limits.lowSpeedBytesPerSec = 1024;
    client.limits.lowSpeedSec = 1;
    EXPECT_EQ(client.fetch(get("/slow-start")).body.size(), 100'000u);
}

TEST_F(HttpClientBoundsTest, AFastBodyPassesTheFloor) {
    TestResponse steady = TestResponse::text(std::string(400'000, 'f'));
    steady.dripBytes = 20'000;
    steady.dripIntervalMs = 100;
    server.serve("/steady", steady);
    HttpClient client;
    client.limits.lowSpeedBytesPerSec = 1024;
    client.limits.lowSpeedSec = 0.5;
    EXPECT_EQ(client.fetch(get("/steady")).body.size(), 400'000u);
}

TEST_F(HttpClientBoundsTest, TheClientsCancelEndsEveryTransferOfItsCopies) {
    TestResponse stall = TestResponse::text(std::string(1000, 's'));
    stall.stallAfterBytes = 10;
    server.serve("/stall", stall);
    HttpClient client;
    client.cancel = std::make_shared<CancelToken>();
    const HttpClient copy = client;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.cancel->cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(copy, "/stall"), HttpError::Kind::Cancelled) << "no cancel";
    canceller.join();
    EXPECT_LT(secondsSince(start), 1.5);
    EXPECT_THROW(copy.fetch(get("/stall")), HttpError) << "a cancelled client starts nothing";
}

TEST(BodyBufferTest, JoinsWhatCameInBlocks) {
    BodyBuffer buffer;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const std::string piece(static_cast<size_t>(i) * 97 + 1, static_cast<char>('a' + i % 26));
        buffer.append(piece);
        expected += piece;
    }
    buffer.append(std::string(BodyBuffer::kBlockBytes * 2 + 5, 'z'));
    expected.append(BodyBuffer::kBlockBytes * 2 + 5, 'z');
    EXPECT_EQ(buffer.size(), expected.size());
    EXPECT_EQ(buffer.take(), expected);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.take(), "");
}

// Resident memory while a body arrives stays within the cap plus a small margin, for an
// endless body refused at the cap and for a body within it that is joined at the end.
constexpr long kCapMiB = 64;
constexpr long kMarginMiB = 8;

TEST_F(HttpClientBoundsTest, AnEndlessBodyKeepsResidentMemoryAtTheCap) {
    ONDREL_SKIP_UNLESS_RESIDENT_MEMORY_MEASURABLE();
    TestResponse endless;
    endless.generator = [] { return std::optional<std::string>(std::string(64 << 10, 'e')); };
    server.serve("/endless", endless);
    HttpClient client;
    client.limits.memoryBytes = uint64_t(kCapMiB) << 20;
    ASSERT_TRUE(test::resetPeakRss());
    const long before = test::peakRssKib();
    EXPECT_EQ(failureOf(client, "/endless"), HttpError::Kind::InvalidResponse)
        << "the endless body was taken";
    const long grew = (test::peakRssKib() - before) >> 10;
    RecordProperty("peak_growth_mib", static_cast<int>(grew));
    EXPECT_LE(grew, kCapMiB + kMarginMiB);
}

TEST_F(HttpClientBoundsTest, ABodyWithinTheCapIsJoinedWithoutASecondCopy) {
    ONDREL_SKIP_UNLESS_RESIDENT_MEMORY_MEASURABLE();
    constexpr size_t kBody = size_t{48} << 20;
    server.serve("/body", chunked(kBody));
    HttpClient client;
    client.limits.memoryBytes = uint64_t(kCapMiB) << 20;
    ASSERT_TRUE(test::resetPeakRss());
    const long before = test::peakRssKib();
    const HttpResponse answer = client.fetch(get("/body"));
    const long grew = (test::peakRssKib() - before) >> 10;
    EXPECT_EQ(answer.body.size(), kBody);
    RecordProperty("peak_growth_mib", static_cast<int>(grew));
    EXPECT_LE(grew, static_cast<long>(kBody >> 20) + kMarginMiB);
}

} // namespace
} // namespace ondrel::net
