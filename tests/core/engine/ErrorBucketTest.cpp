/*
 * Checks how a playback error is sorted into a bucket and what the bucket reports afterwards.
 * Classification looks at the HTTP code first and uses the first-frame flag when there is no code.
 * The resulting value carries the code along, so equality, the accessors and the text form all
 * depend on it.
 */
#include "core/engine/ErrorBucket.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(ErrorBucketTest, ClassifiesHttpCodeFirstThenFirstFrame) {
    struct Case {
        std::optional<int> code;
        bool firstFrame;
        ErrorBucket expected;
    };
    // With code 404 the flag makes no difference. Without a code, an error before the first frame
    // counts as network and one after it as unknown.
    const Case cases[] = {
        {404, false, ErrorBucket::http(404)},
        {404, true, ErrorBucket::http(404)},
        {std::nullopt, false, ErrorBucket::network()},
        {std::nullopt, true, ErrorBucket::unknown()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorBucket::classify(c.code, c.firstFrame), c.expected)
            << (c.code ? *c.code : 0) << " firstFrame=" << c.firstFrame;
    }
}

TEST(ErrorBucketTest, EqualityComparesCaseAndHttpCode) {
    EXPECT_EQ(ErrorBucket::http(403), ErrorBucket::http(403));
    // Two http buckets with different codes are different values, so 403 can be told apart from
    // 404.
    EXPECT_NE(ErrorBucket::http(403), ErrorBucket::http(404));
    EXPECT_NE(ErrorBucket::network(), ErrorBucket::unknown());
    EXPECT_EQ(ErrorBucket::audio(), ErrorBucket::audio());
}

TEST(ErrorBucketTest, AccessorsAndTextForm) {
    struct Case {
        ErrorBucket bucket;
        std::optional<int> code;
        bool is403;
        bool isAudio;
        const char* text;
    };
    // Only the http rows carry a code. The 502 row shows that is403 depends on the number and not
    // just on the http case.
    const Case cases[] = {
        {ErrorBucket::http(403), 403, true, false, "http(403)"},
        {ErrorBucket::http(502), 502, false, false, "http(502)"},
        {ErrorBucket::network(), std::nullopt, false, false, "network"},
        {ErrorBucket::format(), std::nullopt, false, false, "format"},
        {ErrorBucket::audio(), std::nullopt, false, true, "audio"},
        {ErrorBucket::unknown(), std::nullopt, false, false, "unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bucket.httpCode(), c.code) << c.text;
        EXPECT_EQ(c.bucket.is403(), c.is403) << c.text;
        EXPECT_EQ(c.bucket.isAudio(), c.isAudio) << c.text;
        EXPECT_EQ(c.bucket.text(), c.text);
    }
}

} // namespace
} // namespace ondrel
