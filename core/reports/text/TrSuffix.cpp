/*
 * Chooses the Turkish suffix for a number from two small tables and builds the percent text with
 * it. The suffix follows the last word of the number as it is spoken, so only the final digits
 * decide.
 */
#include "core/reports/text/TrSuffix.h"

namespace ondrel::TrSuffix {

std::string possessive(int64_t n) {
    // Leaves before the remainders below, which would be negative for such a number and useless as
    // table indexes.
    if (n < 0) return "ı";
    // Has to come before the table lookup: 100 % 100 is 0, so 100 would otherwise get the suffix
    // that TENS holds for zero.
    if (n >= 100 && n % 100 == 0) return "ü";
    const int64_t b = n % 100;
    // A last digit other than 0 decides alone: 45 reads UNITS[5] and gets "i". A round number such
    // as 40 goes on to TENS[4] and gets "ı".
    if (b % 10 != 0) return std::string(UNITS[static_cast<size_t>(b % 10)]);
    return std::string(TENS[static_cast<size_t>(b / 10)]);
}

// The percent sign stands before the number, as Turkish writes it: 45 gives "%45'i".
std::string percent(int64_t n) {
    std::string text = "%";
    text += std::to_string(n);
    text += '\'';
    text += possessive(n);
    return text;
}

} // namespace ondrel::TrSuffix
