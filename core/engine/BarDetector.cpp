#include "core/engine/BarDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ondrel::BarDetector {
namespace {

constexpr uint32_t kLumaBright = 17;
constexpr uint32_t kWeightedBright = 17'000;
// A line with at most this share of bright values is dark: 1 - 0.98 in single precision.
constexpr float kDarkShare = 1.0f - 0.98f;
// Each bar must be at least this share of the axis.
constexpr double kMinBar = static_cast<double>(0.03f);
constexpr double kMinEdgeShare = 0.05;

inline uint32_t bright(uint8_t luma) {
    return luma >= kLumaBright ? 1u : 0u;
}

inline uint32_t bright(uint32_t pixel) {
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    return 299 * red + 587 * green + 114 * blue >= kWeightedBright ? 1u : 0u;
}

using Range = std::pair<int, int>;

// The bright share of the lines [from, to) of length `length`.
double share(const std::vector<uint32_t>& counts, int from, int to, int length) {
    uint64_t sum = 0;
    for (int line = from; line < to; ++line)
        sum += counts[static_cast<size_t>(line)];
    return static_cast<double>(sum) / (static_cast<double>(to - from) * length);
}

// The content range of one axis from the bright counts of its n lines of `length` values:
// two dark bars of nearly equal size, each at least 3 % of the axis, around content whose
// edges are bright enough to trust.
std::optional<Range> axisRange(const std::vector<uint32_t>& counts, int length) {
    const int n = static_cast<int>(counts.size());
    const auto darkLimit = static_cast<uint32_t>(static_cast<float>(length) * kDarkShare);
    int i = 0;
    while (i < n && counts[static_cast<size_t>(i)] <= darkLimit)
        ++i;
    if (i == n) return std::nullopt;
    int j = n;
    while (counts[static_cast<size_t>(j - 1)] <= darkLimit)
        --j;

    const int minBar = static_cast<int>(std::ceil(n * kMinBar));
    const int before = i;
    const int after = n - j;
    if (before < minBar || after < minBar) return std::nullopt;
    if (std::abs(before - after) > 0.25 * std::max(before, after)) return std::nullopt;
    if (j - i < 0.4 * n) return std::nullopt;
    if (share(counts, i, std::min(i + 3, n), length) < kMinEdgeShare) return std::nullopt;
    if (share(counts, std::max(j - 3, 0), j, length) < kMinEdgeShare) return std::nullopt;
    // One line of each bar goes to the content.
    return Range{i < 2 ? 0 : i - 1, std::min(j + 1, n)};
}

template <typename Value>
Sample detectIn(std::span<const Value> values, int w, int h) {
    if (w < 16 || h < 9 || values.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return {std::nullopt, true};

    // One pass: every value adds to its column's count and its row's.
    std::vector<uint32_t> columns(static_cast<size_t>(w), 0);
    std::vector<uint32_t> rows(static_cast<size_t>(h), 0);
    const Value* row = values.data();
    uint32_t* column = columns.data();
    for (int y = 0; y < h; ++y, row += w) {
        uint32_t inRow = 0;
        for (int x = 0; x < w; ++x) {
            const uint32_t lit = bright(row[x]);
            column[x] += lit;
            inRow += lit;
        }
        rows[static_cast<size_t>(y)] = inRow;
    }

    const std::optional<Range> across = axisRange(columns, h);
    const std::optional<Range> down = axisRange(rows, w);
    const auto [x0, x1] = across.value_or(Range{0, w});
    const auto [y0, y1] = down.value_or(Range{0, h});
    if (x0 == 0 && x1 == w && y0 == 0 && y1 == h) {
        // Nothing cut: a real picture reaches all four edges, a dark one cannot tell.
        const bool edgesLit =
            share(columns, 0, 3, h) >= kMinEdgeShare && share(columns, w - 3, w, h) >= kMinEdgeShare &&
            share(rows, 0, 3, w) >= kMinEdgeShare && share(rows, h - 3, h, w) >= kMinEdgeShare;
        if (edgesLit) return {std::nullopt, false};
        return {std::nullopt, true};
    }
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    return {FitMath::Bars{static_cast<float>(x0) / fw, static_cast<float>(y0) / fh,
                          static_cast<float>(x1) / fw, static_cast<float>(y1) / fh},
            false};
}

template <typename Value>
bool noneBright(std::span<const Value> values) {
    return std::none_of(values.begin(), values.end(), [](Value value) { return bright(value) != 0; });
}

} // namespace

Sample detect(std::span<const uint32_t> pixels, int w, int h) {
    return detectIn(pixels, w, h);
}

Sample detectLuma(std::span<const uint8_t> luma, int w, int h) {
    return detectIn(luma, w, h);
}

bool allBlack(std::span<const uint32_t> pixels) {
    return noneBright(pixels);
}

bool allBlackLuma(std::span<const uint8_t> luma) {
    return noneBright(luma);
}

} // namespace ondrel::BarDetector
