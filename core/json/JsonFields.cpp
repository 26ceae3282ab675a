/*
 * Reads loosely typed JSON values as texts, 64-bit integers and flags, giving a fallback instead
 * of an error when the type does not fit. The keyed readers at the end find a field and pass its
 * value to the JsonRead rules, which switch on the stored JSON type. Number texts go through a
 * strict integer parse first and a floating-point parse second. An unreadable value comes back as
 * an empty optional, which the keyed integer readers turn into the caller's fallback. Nothing is
 * kept between calls.
 */
#include "core/json/JsonFields.h"

#include "core/text/Ascii.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace ondrel {

namespace JsonRead {

namespace {

// Sits a little under 2^63 (about 9.223e18); integers from here on print in the short
// floating-point form.
constexpr double kIntegerLimit = 9.2e18;
// Well inside the int64_t range, so the cast in text() is defined for every double below it.
constexpr double kPlainLimit = 1e17;
// 2^63 is exact as a double, while the largest int64_t is not and would round up to this same
// value.
constexpr double kTwo63 = 9223372036854775808.0;

// to_chars without a format picks the shortest digits that read back as the same double, and
// ignores the locale.
std::string shortest(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buf, end);
}

// Printing recurses once per level, so a hostile answer nested a million levels deep must
// not be printed.
constexpr size_t kMaxPrintDepth = 128;

// Walks with its own stack instead of recursing, so the check cannot exhaust the call stack it
// protects. The root is level 1: 128 nested levels pass, a 129th answers true.
bool tooDeep(const nlohmann::json& value) {
    std::vector<std::pair<const nlohmann::json*, size_t>> stack{{&value, 1}};
    while (!stack.empty()) {
        auto [v, depth] = stack.back();
        stack.pop_back();
        if (!v->is_structured()) continue;
        if (depth > kMaxPrintDepth) return true;
        for (const auto& child : *v)
            if (child.is_structured()) stack.emplace_back(&child, depth + 1);
    }
    return false;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with an optional sign, fraction and exponent; at least one digit in the mantissa.
bool isDecimalFloat(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." fails.
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++exp;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (exp == 0) return false;
    }
    return i == s.size();
}

} // namespace

std::optional<int64_t> truncate(double value) {
    if (std::isnan(value)) return std::nullopt;
    // Both ends are tested before the cast, because casting a double outside the int64_t range is
    // undefined. -2^63 itself fits and is cast; 1e19 gives the maximum and -2.9 gives -2.
    if (value >= kTwo63) return std::numeric_limits<int64_t>::max();
    if (value < -kTwo63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

std::optional<int64_t> parseStrictInteger(std::string_view s) {
    // from_chars takes a leading minus but no plus, so the plus is removed here. The sign check
    // after it stops "+-5" from reading as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Overflow sets ec, and trailing characters leave end short of the text, as in "12a".
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<int64_t> parseInteger(std::string_view s) {
    // The exact parse goes first because a double holds 53 bits: "9007199254740993" would lose its
    // last digit there.
    if (auto exact = parseStrictInteger(s)) return exact;
    // Keeps out "inf" and "nan", which from_chars would accept as doubles.
    if (!isDecimalFloat(s)) return std::nullopt;
    std::string_view digits = s;
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars leaves value unset here, so the answer is taken from the text: "1e999" gives the
    // maximum, "-1e999" the minimum and "1e-999" zero.
    if (ec == std::errc::result_out_of_range) {
        // Either huge (saturate by sign) or so small that it truncates to zero.
        size_t e = digits.find_first_of("eE");
        bool negativeExponent = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        if (negativeExponent) return 0;
        return digits.front() == '-' ? std::numeric_limits<int64_t>::min()
                                     : std::numeric_limits<int64_t>::max();
    }
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return truncate(value);
}

std::string text(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::string:
        return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer: {
        const int64_t i = value.get<int64_t>();
        // The conversion comes before fabs because the magnitude of the smallest int64_t has no
        // int64_t form. 9200000000000000000 is at the limit and prints as "9.2e+18".
        if (std::fabs(static_cast<double>(i)) < kIntegerLimit) return std::to_string(i);
        return shortest(static_cast<double>(i));
    }
    case nlohmann::json::value_t::number_unsigned: {
        uint64_t u = value.get<uint64_t>();
        if (static_cast<double>(u) < kIntegerLimit) return std::to_string(u);
        return shortest(static_cast<double>(u));
    }
    case nlohmann::json::value_t::number_float: {
        // 3.0 prints as "3" and 4.5 as "4.5"; 1e17 is past the plain limit and prints as "1e+17".
        double d = value.get<double>();
        // Integral values print as digits while a 17-digit description would (below 1e17).
        if (std::isfinite(d) && std::fabs(d) < kPlainLimit && d == std::trunc(d))
            return std::to_string(static_cast<int64_t>(d));
        return shortest(d);
    }
    case nlohmann::json::value_t::discarded:
        return "";
    default:
        if (tooDeep(value)) return value.is_array() ? "[...]" : "{...}";
        // The replace handler writes U+FFFD for ill-formed UTF-8, where the default handler would
        // throw.
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

std::optional<int64_t> integer(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        return value.get<int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
        uint64_t u = value.get<uint64_t>();
        // Checked before the cast, which would turn 2^63 into a negative number.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::numeric_limits<int64_t>::max();
        return static_cast<int64_t>(u);
    }
    case nlohmann::json::value_t::number_float:
        return truncate(value.get<double>());
    case nlohmann::json::value_t::string: {
        std::string_view s = text::trimSpacesTabs(value.get_ref<const std::string&>());
        if (s.empty()) return std::nullopt;
        return parseInteger(s);
    }
    // Null, Booleans, arrays and objects have no integer reading.
    default:
        return std::nullopt;
    }
}

std::optional<bool> flag(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    // Compared as a double, so 1.0 is true as well; 2 and 0.5 fall through to no flag, as does the
    // text "1".
    if (value.is_number()) {
        const double n = value.get<double>();
        if (n == 0) return false;
        if (n == 1) return true;
    }
    return std::nullopt;
}

} // namespace JsonRead

std::string optString(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return "";
    auto it = object.find(key);
    if (it == object.end()) return "";
    // A key that is present but null gives "null", unlike a missing key, which gives "".
    return JsonRead::text(*it);
}

int64_t optLong(const nlohmann::json& object, std::string_view key, int64_t fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // The fallback also covers a present but unreadable value; a saturated number counts as read.
    return JsonRead::integer(*it).value_or(fallback);
}

int64_t optInt(const nlohmann::json& object, std::string_view key, int64_t fallback) {
    // Nothing is narrowed: 3000000000 comes back whole.
    return optLong(object, key, fallback);
}

} // namespace ondrel
