/*
 * Runs ICU regular expressions over UTF-8 or UTF-16 text. The UTF-8 calls convert and, except for
 * replaceFirst, hand over to their UTF-16 twins. Each operation wraps its text in an ICU string
 * without copying, takes the calling thread's cached matcher, sets it to that text, runs it and
 * copies the results out. A guard then turns the matcher away from the text, because the matcher
 * stays in the cache while the text does not. A pattern ICU rejects and a replacement that fails
 * throw std::invalid_argument; other ICU failures caught by check throw std::runtime_error.
 */
#include "core/text/Regex.h"

#include "core/text/Utf.h"

#include <atomic>
#include <stdexcept>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unordered_map>

namespace ondrel::text {
namespace {

constexpr size_t kNpos = std::string::npos;

// Matchers are costly to build, so each thread keeps one per pattern. An entry holds the
// pattern alive, so a matcher never outlives the pattern it points at.
struct CachedMatcher {
    // Declared before the matcher on purpose: members are destroyed in reverse order, so the
    // matcher goes before the pattern it refers to.
    std::shared_ptr<const icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

// Bounded by emptying it whole when it passes the limit.
constexpr size_t kCacheLimit = 512;

// Ids are handed out once and not reused, so a cache entry left by a destroyed Regex can't be
// picked up by a new one, as could happen with addresses as keys.
std::atomic<uint64_t> nextId{1};

// Wraps the units without copying them; the units must outlive the returned string. The false
// argument tells ICU that the buffer need not end in NUL, which a view can't promise.
icu::UnicodeString aliasOf(std::u16string_view units) {
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(units.data()),
                              static_cast<int32_t>(units.size()));
}

std::u16string unitsOf(const icu::UnicodeString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length()));
}

// The offsets count UTF-16 code units, start inclusive and end exclusive, and must lie within s.
// The result is an independent copy, so it stays valid after s is gone.
std::string utf8Between(const icu::UnicodeString& s, int32_t start, int32_t end) {
    return toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()) + start,
                                      static_cast<size_t>(end - start)));
}

void check(UErrorCode status) {
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
}

} // namespace

// The state behind a Regex: the compiled pattern, shared with the cache entries made from it, and
// the key those entries are found by. Matching changes neither, and the mutable matcher is per
// thread, which is what lets const calls run in parallel.
struct Regex::Impl {
    std::shared_ptr<const icu::RegexPattern> pattern;
    uint64_t id = 0;

    // The calling thread's matcher, set to the text. The text must outlive its use.
    icu::RegexMatcher& matcherFor(const icu::UnicodeString& input) const {
        // One cache per thread, shared by all Regex objects used on it. Entries of destroyed
        // objects stay until the cache is emptied or the thread ends.
        thread_local std::unordered_map<uint64_t, CachedMatcher> cache;
        auto it = cache.find(id);
        if (it == cache.end()) {
            // Clearing destroys the matchers of other patterns too, so a reference returned
            // earlier on this thread must no longer be in use. The operations below keep to this
            // by holding one matcher at a time.
            if (cache.size() >= kCacheLimit) cache.clear();
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(status));
            check(status);
            it = cache.emplace(id, CachedMatcher{pattern, std::move(m)}).first;
        }
        // The matcher keeps a reference to input and not a copy, so a temporary must not be passed
        // here.
        it->second.matcher->reset(input);
        return *it->second.matcher;
    }

    // Copies the matcher's current match, so the result doesn't depend on the matcher or the text.
    // Call it only after a successful find. For "(a)|(b)" on "b", group 0 is "b" at {0, 1}, group
    // 1 is nullopt with {npos, npos}, and group 2 is "b" at {0, 1}.
    RegexMatch matchOf(const icu::RegexMatcher& m, const icu::UnicodeString& input) const {
        RegexMatch match;
        const int32_t groups = m.groupCount();
        match.groups.reserve(static_cast<size_t>(groups) + 1);
        match.ranges16.reserve(static_cast<size_t>(groups) + 1);
        for (int32_t g = 0; g <= groups; ++g) {
            UErrorCode status = U_ZERO_ERROR;
            const int32_t start = m.start(g, status);
            const int32_t end = m.end(g, status);
            // One check covers both calls: ICU functions return at once when the status they are
            // given already holds a failure.
            check(status);
            // ICU reports -1 for a group that took no part, which differs from an empty match,
            // where start equals end.
            if (start < 0) {
                match.groups.emplace_back(std::nullopt);
                match.ranges16.emplace_back(kNpos, kNpos);
            } else {
                match.groups.emplace_back(utf8Between(input, start, end));
                match.ranges16.emplace_back(static_cast<size_t>(start), static_cast<size_t>(end));
            }
        }
        match.start16 = match.ranges16[0].first;
        match.end16 = match.ranges16[0].second;
        return match;
    }
};

namespace {

// Leaves the cached matcher pointing at a text that lives for good once a call is done.
struct Release {
    // Must be declared after the input string of the same function: it is then destroyed first, on
    // a throw as well, and the matcher lets go of the text while that still exists.
    icu::RegexMatcher& m;
    ~Release() {
        static const icu::UnicodeString empty;
        m.reset(empty);
    }
};

} // namespace

Regex::Regex(std::string_view pattern, unsigned flags)
    : impl_(std::make_unique<Impl>()) {
    uint32_t icuFlags = 0;
    if (flags & CaseInsensitive) icuFlags |= UREGEX_CASE_INSENSITIVE;
    if (flags & Multiline) icuFlags |= UREGEX_MULTILINE;
    if (flags & DotAll) icuFlags |= UREGEX_DOTALL;
    const std::u16string units = toUtf16(flags & AsciiSpace ? withAsciiSpace(pattern) : std::string(pattern));
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(aliasOf(units), icuFlags, parseError, status));
    if (U_FAILURE(status)) throw std::invalid_argument(u_errorName(status));
    impl_->pattern = std::move(compiled);
    // Relaxed order is enough, since the counter only has to give distinct values and publishes no
    // other data.
    impl_->id = nextId.fetch_add(1, std::memory_order_relaxed);
}

Regex::~Regex() = default;

std::string Regex::withAsciiSpace(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += "[ \\t\\n\\x{0B}\\f\\r]";
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::search(std::string_view text) const {
    // The converted text is a temporary that lives to the end of the full expression, so the view
    // into it holds for the whole call.
    return search(std::u16string_view(toUtf16(text)));
}

bool Regex::matchesWhole(std::string_view text) const {
    return matchesWhole(std::u16string_view(toUtf16(text)));
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    return firstMatch(std::u16string_view(toUtf16(text)));
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    return allMatches(std::u16string_view(toUtf16(text)));
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    return toUtf8(replaceAll(std::u16string_view(toUtf16(text)), std::u16string_view(toUtf16(replacement))));
}

std::string Regex::replaceFirst(std::string_view text, std::string_view replacement) const {
    const std::u16string units = toUtf16(text);
    const std::u16string replacementUnits = toUtf16(replacement);
    const icu::UnicodeString input = aliasOf(units);
    icu::RegexMatcher& m = impl_->matcherFor(input);
    Release release{m};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = m.replaceFirst(aliasOf(replacementUnits), status);
    if (U_FAILURE(status)) throw std::invalid_argument(u_errorName(status));
    return utf8Between(out, 0, out.length());
}

bool Regex::search(std::u16string_view text) const {
    const icu::UnicodeString input = aliasOf(text);
    icu::RegexMatcher& m = impl_->matcherFor(input);
    Release release{m};
    UErrorCode status = U_ZERO_ERROR;
    // find(0, ...) starts from the beginning of the text, whatever an earlier call left in the
    // cached matcher.
    const bool found = m.find(0, status);
    check(status);
    return found;
}

bool Regex::matchesWhole(std::u16string_view text) const {
    const icu::UnicodeString input = aliasOf(text);
    icu::RegexMatcher& m = impl_->matcherFor(input);
    Release release{m};
    UErrorCode status = U_ZERO_ERROR;
    const bool found = m.matches(status);
    check(status);
    return found;
}

std::optional<RegexMatch> Regex::firstMatch(std::u16string_view text) const {
    const icu::UnicodeString input = aliasOf(text);
    icu::RegexMatcher& m = impl_->matcherFor(input);
    Release release{m};
    UErrorCode status = U_ZERO_ERROR;
    const bool found = m.find(0, status);
    check(status);
    if (!found) return std::nullopt;
    return impl_->matchOf(m, input);
}

std::vector<RegexMatch> Regex::allMatches(std::u16string_view text) const {
    const icu::UnicodeString input = aliasOf(text);
    icu::RegexMatcher& m = impl_->matcherFor(input);
    Release release{m};
    std::vector<RegexMatch> out;
    // find() without a start continues after the previous match and steps over empty ones.
    while (m.find())
        out.push_back(impl_->matchOf(m, input));
    return out;
}

std::u16string Regex::replaceAll(std::u16string_view text, std::u16string_view replacement) const {
    const icu::UnicodeString input = aliasOf(text);
    icu::RegexMatcher& m = impl_->matcherFor(input);
    Release release{m};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = m.replaceAll(aliasOf(replacement), status);
    if (U_FAILURE(status)) throw std::invalid_argument(u_errorName(status));
    return unitsOf(out);
}

} // namespace ondrel::text
