/*
 * Holds typed values in one ordered map and converts them when read. The typed reads lock, find
 * the key and visit the stored value with one conversion per type. Changes end in store(),
 * remove() or removeAll(), which raise the revision and call persist() while still holding the
 * lock. An override of persist() must therefore work from the map it is given and call no locking
 * method of this class, as the mutex isn't recursive.
 */
#include "core/prefs/Preferences.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ondrel {
namespace {

std::string_view skipSpace(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    return s.substr(i);
}

// Casting a double outside the target's range is undefined, so NaN becomes 0 and large values are
// clamped first. The bound is 2^63, which a double holds exactly, unlike the largest int64_t.
int64_t truncate(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

int64_t leadingInteger(std::string_view s) {
    s = skipSpace(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Saturates like a desktop store does on overflow.
    uint64_t magnitude = 0;
    // The negative side reaches one further, to 2^63.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests for overflow before multiplying: with the positive limit, 922337203685477580
        // followed by 7 still fits, while 8 saturates. Once at the limit, further digits leave it
        // there.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // 2^63 has no positive int64_t to negate, so the smallest value is returned directly.
    if (negative)
        return magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min()
                                                : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

double leadingReal(std::string_view s) {
    s = skipSpace(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Only digits and a point start a number: no "inf", "nan" or hexadecimal forms.
    if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '.')) return 0.0;
    double d = 0.0;
    // Reads the longest number at the start and ignores the rest: "1.5e3x" gives 1500, while
    // "1e999" is out of range and gives 0.
    const auto result = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) return 0.0;
    if (result.ec != std::errc()) return 0.0;
    if (!std::isfinite(d)) return 0.0;
    return negative ? -d : d;
}

// A text is judged by its first telling character and not as a number: "0.5" loses its zero, stops
// at the point and reads false, while a stored double 0.5 reads true.
bool leadingFlag(std::string_view s) {
    s = skipSpace(s);
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    while (!s.empty() && s[0] == '0')
        s.remove_prefix(1);
    if (s.empty()) return false;
    const char c = s[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string decimal(double d) {
    // Without a precision, to_chars writes the shortest form, at most 24 characters for a double.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

// Joins several lambdas into one callable, so std::visit picks the one for the type held.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace

int64_t Preferences::integer(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The map's std::less<> compares the string_view directly, without building a std::string for
    // the lookup.
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    return std::visit(Overloaded{[](int64_t v) { return v; }, [](double v) { return truncate(v); },
                                 [](bool v) { return int64_t{v ? 1 : 0}; },
                                 [](const std::string& v) { return leadingInteger(v); }},
                      it->second);
}

double Preferences::real(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return 0.0;
    return std::visit(Overloaded{[](int64_t v) { return static_cast<double>(v); }, [](double v) { return v; },
                                 [](bool v) { return v ? 1.0 : 0.0; },
                                 [](const std::string& v) { return leadingReal(v); }},
                      it->second);
}

bool Preferences::flag(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    return std::visit(Overloaded{[](int64_t v) { return v != 0; }, [](double v) { return v != 0.0; },
                                 [](bool v) { return v; },
                                 [](const std::string& v) { return leadingFlag(v); }},
                      it->second);
}

std::optional<std::string> Preferences::text(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return std::visit(
        Overloaded{[](int64_t v) { return std::to_string(v); }, [](double v) { return decimal(v); },
                   [](bool v) { return std::string(v ? "1" : "0"); }, [](const std::string& v) { return v; }},
        it->second);
}

// Returns a copy in its stored type, without the conversions of the typed reads, so it stays valid
// after the lock is released.
std::optional<Preferences::Value> Preferences::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool Preferences::contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

std::vector<std::string> Preferences::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back(key);
    return out;
}

uint64_t Preferences::revision() const {
    std::lock_guard lock(mutex_);
    return revision_;
}

void Preferences::set(std::string_view key, int64_t value) {
    store(key, value);
}

void Preferences::set(std::string_view key, double value) {
    if (!std::isfinite(value)) throw std::invalid_argument("Not a finite number");
    store(key, value);
}

void Preferences::set(std::string_view key, bool value) {
    store(key, value);
}
void Preferences::set(std::string_view key, std::string value) {
    store(key, std::move(value));
}

void Preferences::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    ++revision_;
    persist(values_);
}

// Counts as a change and calls persist() even when the map was already empty.
void Preferences::removeAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    ++revision_;
    persist(values_);
}

void Preferences::store(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it != values_.end()) {
        // Equality covers the type as well: 1 over a stored 1 changes nothing, but 1.0 over it is
        // a change, with a new revision and a call to persist().
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    ++revision_;
    persist(values_);
}

} // namespace ondrel
