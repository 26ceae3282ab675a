/*
 * Writes an array of small objects, a little over 200 MiB, to a temporary file and reads it back
 * through JsonStream::forEachObject. The reading must deliver the objects in order and raise peak
 * resident memory by less than 48 MiB. Writing comes before the peak is reset, so its own memory
 * does not count.
 */
#include "core/json/JsonStream.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

using namespace ondrel;

TEST(JsonStreamMemory, TwoHundredMegabyteArrayKeepsPeakSmall) {
    ONDREL_SKIP_UNLESS_RESIDENT_MEMORY_MEASURABLE();
    test::TempDir dir;
    const auto file = dir / "big.json";
    constexpr size_t kTarget = size_t{200} << 20;
    size_t written = 0;
    int64_t objects = 0;
    {
        std::ofstream out(file, std::ios::binary);
        out << "[";
        std::string pad(180, 'x');
        while (written < kTarget) {
            // Each object brings its own comma, so the array closes with ",]", which the reader
            // accepts.
            std::string o = R"({"num":)" + std::to_string(objects) + R"(,"name":"Film )" +
                            std::to_string(objects) + R"(","stream_id":")" +
                            std::to_string(100000 + objects) + R"(","plot":")" + pad +
                            R"(","tags":[1,2,{"x":"}"}]},)";
            out << o;
            written += o.size();
            ++objects;
        }
        out << "]";
    }
    ASSERT_TRUE(test::resetPeakRss());
    // Taken after the reset, so the difference checked below is what the reading added.
    const long before = test::peakRssKib();

    int64_t seen = 0;
    int64_t lastNum = -1;
    JsonStream::forEachObject(file, [&](int64_t n, const nlohmann::json& o) {
        ++seen;
        lastNum = o.at("num").get<int64_t>();
        EXPECT_EQ(n, lastNum);
    });
    const long peak = test::peakRssKib();

    EXPECT_EQ(seen, objects);
    EXPECT_EQ(lastNum, objects - 1);
    std::cout << "file " << (written >> 20) << " MiB, peak resident " << peak / 1024 << " MiB (at start "
              << before / 1024 << " MiB)\n";
    RecordProperty("peak_kib", static_cast<int>(peak));
    // The mapping is given back window by window, so the peak stays far below the file size.
    EXPECT_LT(peak - before, 48 * 1024);
}
