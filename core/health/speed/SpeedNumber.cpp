/*
 * Writes speeds as text without regard to the process locale. format() picks the number of
 * decimals by size; javaFixed() rounds digit by digit on the shortest decimal text and leaves text
 * with an exponent or without a point to fixedPoint(). The separator is swapped in last, so all
 * rounding works with a point.
 */
#include "core/health/speed/SpeedNumber.h"

#include "core/base/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace ondrel::SpeedNumber {

namespace {

// The C library's %f follows the process locale; to_chars always writes a point.
std::string fixedPoint(double value, int decimals) {
    char buffer[400]; // the widest double in fixed notation with the few decimals asked for here
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// Adds one to the decimal digits, carrying leftwards; true when the carry leaves the first.
bool increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

} // namespace

std::string javaFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    std::string text = numtext::shortestWithPoint(value);
    if (text.find_first_of("eE") != std::string::npos || text.empty() || text.find('.') == std::string::npos)
        return fixedPoint(value, decimals);

    std::string sign;
    if (text.front() == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    const size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    const std::string fraction = text.substr(point + 1);
    const size_t n = static_cast<size_t>(decimals);

    // One digit decides, as the text is decimal: 2.675 with two decimals keeps "67", sees '5' and
    // ends in "68".
    const bool roundUp = fraction.size() > n && fraction[n] >= '5';
    std::string kept = fraction.substr(0, std::min(n, fraction.size()));
    kept.resize(n, '0');
    // With no decimals the carry goes straight to the integer part. 9.96 with one decimal turns
    // "9" into "0" twice, and the inserted '1' makes "10.0".
    if (roundUp && (n == 0 || increment(kept))) {
        if (increment(integer)) integer.insert(integer.begin(), '1');
    }
    std::string result = sign + integer;
    if (n > 0) result += "." + kept;
    return result;
}

std::string format(double mbps, char decimalSep) {
    const double v = std::isfinite(mbps) && mbps > 0 ? mbps : 0.0;
    std::string text;
    if (v < 1) {
        text = javaFixed(v, 2);
    } else if (v < 99.95) {
        text = javaFixed(v, 1);
    } else {
        // From 99.95 on, one decimal would round to "100.0"; here 99.95 gives floor(100.45), so
        // "100", while 99.94 still reads "99.9".
        text = fixedPoint(std::floor(v + 0.5), 0);
    }
    if (decimalSep != '.') {
        for (char& c : text)
            if (c == '.') c = decimalSep;
    }
    return text;
}

char sep(std::optional<std::string_view> lang) {
    return lang && *lang == "en" ? '.' : ',';
}

} // namespace ondrel::SpeedNumber
