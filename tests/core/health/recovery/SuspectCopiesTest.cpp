/*
 * Checks a set of temporary marks on pairs of scope and URL, kept as text lines under one key of a
 * key-value store. Marking hashes the URL, escapes the scope and writes the live lines back with
 * an expiry; asking looks for a line whose expiry still lies ahead of the clock. The tests move a
 * hand-set clock and look at both the answers and the exact stored text. Several sets may share a
 * key, so the store holds the truth and a set has to notice writes made elsewhere.
 */
#include "core/health/recovery/SuspectCopies.h"

#include "core/base/KvStore.h"
#include "core/net/UrlCoding.h"
#include "core/prefs/DefaultsKv.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace ondrel;

namespace {

constexpr int64_t T = 1'767'225'600'000;
constexpr int64_t DAY = SuspectCopies::COPIES_TTL_MS;
const std::string KEY(SuspectCopies::COPIES_KEY);

// Builds one stored mark. The scope goes in as given, so a test whose scope needs escaping has to
// pass the escaped form.
std::string line(std::string_view scope, std::string_view url, int64_t expiry) {
    return std::string(scope) + '\x01' + SuspectCopies::urlHash(url) + '\x01' + std::to_string(expiry);
}

// Sorts so that comparisons don't depend on the order in which marks are written. An absent text
// gives no lines, while a present one gives at least one, so a stray newline at either end shows
// up as an empty line.
std::vector<std::string> sortedLines(const std::optional<std::string>& text) {
    std::vector<std::string> lines;
    if (!text) return lines;
    size_t start = 0;
    while (true) {
        const size_t end = text->find('\n', start);
        lines.push_back(text->substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Counts the reads of the text and may hide its revision, as a store that cannot tell would.
class CountingKv final : public KvStore {
public:
    explicit CountingKv(bool tellsRevision)
        : tellsRevision_(tellsRevision) {}
    std::optional<std::string> getString(std::string_view key) override {
        ++reads;
        return inner.getString(key);
    }
    void putString(std::string_view key, std::string value) override {
        inner.putString(key, std::move(value));
    }
    std::optional<uint64_t> revision() override { return tellsRevision_ ? inner.revision() : std::nullopt; }

    MemoryKv inner;
    int reads = 0;

private:
    bool tellsRevision_;
};

// Member order matters: set is built from kv and clock, so both must be declared before it.
struct SuspectFixture : ::testing::Test {
    std::shared_ptr<MemoryKv> kv = std::make_shared<MemoryKv>();
    test::ManualClock clock{T};
    SuspectCopies set{kv, clock, DAY, KEY};
};

} // namespace

TEST(SuspectCopiesHash, JavaHashOfTheUtf16CodeUnits) {
    struct Case {
        std::string url;
        int32_t hash;
        std::string text;
    };
    // The hash is h = 31 * h + unit over UTF-16 units, wrapping at 32 bits. For abc that is (97 *
    // 31 + 98) * 31 + 99 = 96354, or 17862 in hex; the text adds the length, 3, in decimal. The
    // surrogate pair D83D DE00 gives 55357 * 31 + 56832 = 1772899 and has length 2.
    const std::vector<Case> cases = {
        {"", 0, "0:0"},
        {"abc", 96354, "17862:3"},
        {"\xC3\xBC", 252, "fc:1"},                        // ü
        {"\xF0\x9F\x98\x80", 1772899, "1b0d63:2"},        // one scalar, two code units
        {"polygenelubricants", INT32_MIN, "80000000:18"}, // negative, read as unsigned
        {"\xFF", 0xFFFD, "fffd:1"},                       // a broken byte counts as U+FFFD
        {"http://a/1", 0x940b6b1, "940b6b1:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SuspectCopies::javaHashCode(c.url), c.hash);
        EXPECT_EQ(SuspectCopies::urlHash(c.url), c.text);
    }
}

TEST_F(SuspectFixture, StoredInTheLineForm) {
    const test::ManualClock zero{0};
    SuspectCopies short_(kv, zero, 500, KEY);
    short_.mark("42", "abc");
    // The literal is cut after each \x01 because a hex escape takes in all hex digits that follow,
    // so the hash would otherwise become part of the escape.
    EXPECT_EQ(kv->getString(KEY), std::string("42\x01"
                                              "17862:3\x01"
                                              "500"));
}

TEST_F(SuspectFixture, SuspectUntilTheMarkExpires) {
    EXPECT_FALSE(set.isSuspect("42", "http://a/1"));
    set.mark("42", "http://a/1");
    EXPECT_TRUE(set.isSuspect("42", "http://a/1"));
    EXPECT_FALSE(set.isSuspect("43", "http://a/1"));
    EXPECT_FALSE(set.isSuspect("42", "http://a/2"));
    // The expiry itself lies outside the lifetime: a mark set at T counts up to T + DAY - 1 and is
    // gone at T + DAY.
    clock.setWallMs(T + DAY - 1);
    EXPECT_TRUE(set.isSuspect("42", "http://a/1"));
    clock.setWallMs(T + DAY);
    EXPECT_FALSE(set.isSuspect("42", "http://a/1"));
}

TEST_F(SuspectFixture, AGivenLifetimeOverridesTheDefault) {
    set.mark("42", "u", 1'000);
    clock.setWallMs(T + 999);
    EXPECT_TRUE(set.isSuspect("42", "u"));
    clock.setWallMs(T + 1'000);
    EXPECT_FALSE(set.isSuspect("42", "u"));
}

TEST_F(SuspectFixture, ANewMarkReplacesTheOld) {
    set.mark("42", "u", 10 * DAY);
    // The later mark wins although it ends sooner, and the pair keeps a single line.
    set.mark("42", "u", 1'000);
    EXPECT_EQ(kv->getString(KEY), line("42", "u", T + 1'000));
}

// Aa gives 65 * 31 + 97 = 2112 and BB gives 66 * 31 + 66 = 2112, both with length 2, so both are
// stored as 840:2. Either URL finds, and clears, the mark of the other.
TEST_F(SuspectFixture, UrlsWithTheSameHashAndLengthShareOneMark) {
    set.mark("42", "Aa");
    EXPECT_TRUE(set.isSuspect("42", "BB"));
    set.clear("42", "BB");
    EXPECT_FALSE(set.isSuspect("42", "Aa"));
}

TEST_F(SuspectFixture, ExpiredMarksLeaveWithTheNextWrite) {
    set.mark("1", "u", 100);
    set.mark("2", "u", 10'000);
    // At T + 100 the first mark has just run out. Marking scope 3 rewrites the text without it and
    // leaves the second mark's expiry as it was.
    clock.setWallMs(T + 100);
    set.mark("3", "u", 10'000);
    EXPECT_EQ(sortedLines(kv->getString(KEY)),
              (std::vector<std::string>{line("2", "u", T + 10'000), line("3", "u", T + 10'100)}));
}

TEST_F(SuspectFixture, MalformedLinesAreSkippedOneByOne) {
    const std::string good = line("7", "good", T + 5'000);
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"two parts", "9\x01"
                      "abc"},
        {"empty expiry", "9\x01"
                         "17862:3\x01"},
        {"not a number", "9\x01"
                         "17862:3\x01"
                         "soon"},
        {"number with tail", "9\x01"
                             "17862:3\x01"
                             "12x"},
        {"four parts", "9\x01"
                       "17862:3\x01"
                       "1\x01"
                       "2"},
        {"empty line", ""},
        {"expired", line("9", "abc", T)},
    };
    for (const auto& [label, text] : bad) {
        SCOPED_TRACE(label);
        // The bad line stands both before and after the good one, so it must neither stop the
        // parse early nor spoil what was already read. The mark below then rewrites the text
        // without it.
        kv->putString(KEY, text + "\n" + good + "\n" + text);
        EXPECT_TRUE(set.isSuspect("7", "good"));
        EXPECT_FALSE(set.isSuspect("9", "abc"));
        set.mark("8", "new");
        EXPECT_EQ(sortedLines(kv->getString(KEY)),
                  (std::vector<std::string>{good, line("8", "new", T + DAY)}));
    }
}

TEST_F(SuspectFixture, NonTextOrAbsentStoreIsAnEmptySet) {
    MemoryPreferences preferences;
    preferences.set(KEY, 5);
    SuspectCopies overNumber(std::make_shared<DefaultsKv>(preferences), clock, DAY, KEY);
    EXPECT_FALSE(overNumber.isSuspect("5", ""));
    overNumber.mark("42", "u");
    EXPECT_TRUE(overNumber.isSuspect("42", "u"));
}

TEST_F(SuspectFixture, ClearRemovesOnlyALiveMark) {
    // The junk line is a tell-tale: a rewrite would drop it, so an unchanged text shows that
    // clearing an unknown or expired mark doesn't write.
    const std::string stored = line("1", "u", T + 50) + "\n" + "junk";
    kv->putString(KEY, stored);
    set.clear("2", "u"); // unknown
    EXPECT_EQ(kv->getString(KEY), stored);
    clock.setWallMs(T + 50);
    set.clear("1", "u"); // expired
    EXPECT_EQ(kv->getString(KEY), stored);

    // Back at T the mark of scope 1 is live again, since its line was left in place. Marking scope
    // 3 drops the junk, and clearing scope 1 leaves one line.
    clock.setWallMs(T);
    set.mark("3", "u");
    set.clear("1", "u");
    EXPECT_FALSE(set.isSuspect("1", "u"));
    EXPECT_EQ(kv->getString(KEY), line("3", "u", T + DAY));
}

TEST_F(SuspectFixture, PlainStoredMarksStillMatch) {
    // Lines written with the identifier as it stands: identifiers of plain address characters
    // read the same.
    const std::vector<std::string> ids = {"42", "3:live:12345", "bbc.uk", "ch_9-HD*", "7:live:a=1;b,c@d+e"};
    std::string stored;
    std::vector<std::string> expected;
    for (const std::string& id : ids) {
        expected.push_back(line(id, "http://a/" + id, T + 10));
        stored += (stored.empty() ? "" : "\n") + expected.back();
    }
    kv->putString(KEY, stored);
    for (const std::string& id : ids)
        EXPECT_TRUE(set.isSuspect(id, "http://a/" + id)) << id;
    set.mark("x", "y");
    expected.push_back(line("x", "y", T + DAY));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedLines(kv->getString(KEY)), expected); // rewritten as they were
}

// Stored raw, the scope z\n42 would break into a line z and a line for channel 42 with the hash of
// abc and the expiry T + DAY, stretching that channel's mark beyond its T + 500. Escaping keeps
// each scope on one line and in one field.
TEST_F(SuspectFixture, CraftedIdentifiersTouchNoOtherChannel) {
    struct Case {
        std::string label;
        std::string scope;
        std::string url;
    };
    // Each would add, extend or hide a mark of channel 42 or "x;other" if stored as it stands.
    const std::vector<Case> cases = {
        {"extends 42", "z\n42", "abc"},
        {"adds 42 forever",
         std::string("42\x01") + SuspectCopies::urlHash("abc") +
             "\x01"
             "9999999999999\nz",
         "u"},
        {"adds 43 forever",
         "z\x01"
         "0:0\x01"
         "1\n43",
         "abc"},
        {"separators of other formats", "a;b,9999999999999", "abc"},
        {"looks encoded", "x%3Bother", "o"},
        {"equals and percent", "=%", "abc"},
        {"space and plus", "a b+c", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clock.setWallMs(T);
        // Each round starts with two foreign marks that end at T + 500, one written straight to
        // the store and one made through a second set. The tested scope gets the default lifetime
        // and outlives both.
        kv->putString(KEY, line("42", "abc", T + 500));
        SuspectCopies other(kv, clock, DAY, KEY);
        other.mark("x;other", "o", 500);

        set.mark(c.scope, c.url);
        EXPECT_EQ(sortedLines(kv->getString(KEY)).size(), 3u); // one line more, nothing else
        // As the next reader of the store sees it.
        SuspectCopies reader(kv, clock, DAY, KEY);
        EXPECT_TRUE(reader.isSuspect(c.scope, c.url));
        EXPECT_FALSE(reader.isSuspect("43", "abc"));
        EXPECT_FALSE(reader.isSuspect("z", "abc"));

        clock.setWallMs(T + 500); // the marks of the others expire as they were set
        EXPECT_FALSE(reader.isSuspect("42", "abc"));
        EXPECT_FALSE(reader.isSuspect("42", "u"));
        EXPECT_FALSE(reader.isSuspect("x;other", "o"));
        if (c.scope != "x%3Bother") {
            EXPECT_FALSE(reader.isSuspect("x%3Bother", "o"));
        }
        EXPECT_TRUE(reader.isSuspect(c.scope, c.url));
        // Clearing writes out only live marks, and the other two have run out by now, so an empty
        // text remains under the key.
        reader.clear(c.scope, c.url);
        EXPECT_FALSE(set.isSuspect(c.scope, c.url));
        EXPECT_TRUE(kv->getString(KEY)->empty());
    }
}

TEST_F(SuspectFixture, EscapedIdentifiersDoNotMeetTheirLookAlikes) {
    struct Case {
        std::string id;
        std::string idStored;
        std::string lookAlike;
        std::string lookAlikeStored;
    };
    // The percent sign has to be escaped too. Otherwise the scopes a\nb and a%0Ab would both be
    // stored as a%0Ab; this way the second becomes a%250Ab. Non-ASCII letters are escaped byte by
    // byte in UTF-8.
    const std::vector<Case> cases = {
        {"x;other", "x;other", "x%3Bother", "x%253Bother"},
        {"a\nb", "a%0Ab", "a%0Ab", "a%250Ab"},
        {"a b", "a%20b", "a%20b", "a%2520b"},
        {"t\xC3\xBCrk", "t%C3%BCrk", "t%C3%BCrk", "t%25C3%25BCrk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookAlike);
        kv->putString(KEY, "");
        set.mark(c.id, "u");
        EXPECT_FALSE(set.isSuspect(c.lookAlike, "u"));
        set.mark(c.lookAlike, "u");
        std::vector<std::string> expected = {line(c.idStored, "u", T + DAY),
                                             line(c.lookAlikeStored, "u", T + DAY)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedLines(kv->getString(KEY)), expected);
        set.clear(c.id, "u");
        EXPECT_TRUE(set.isSuspect(c.lookAlike, "u"));
        EXPECT_FALSE(set.isSuspect(c.id, "u"));
    }
}

TEST_F(SuspectFixture, SetsSharingAKeySeeEachOthersWrites) {
    SuspectCopies second(kv, clock, DAY, KEY);
    // Asking first lets this set take in the store without the mark, so the next answer can't come
    // from what it remembers.
    EXPECT_FALSE(second.isSuspect("42", "u"));
    set.mark("42", "u");
    EXPECT_TRUE(second.isSuspect("42", "u"));
    second.clear("42", "u");
    EXPECT_FALSE(set.isSuspect("42", "u"));
    kv->putString(KEY, line("7", "v", T + 1));
    EXPECT_TRUE(set.isSuspect("7", "v"));
}

TEST(SuspectCopiesCache, ReadsTheTextAgainOnlyWhenTheStoreMoved) {
    test::ManualClock clock{T};
    auto kv = std::make_shared<CountingKv>(true);
    SuspectCopies set(kv, clock, DAY, KEY);
    set.mark("42", "u");
    set.isSuspect("42", "u");
    const int reads = kv->reads;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(set.isSuspect("42", "u"));
    EXPECT_EQ(kv->reads, reads);
    // The revision belongs to the store as a whole: a write under another key moves it too and
    // costs one new read, though the marks are the same.
    kv->inner.putString("elsewhere", "x");
    EXPECT_TRUE(set.isSuspect("42", "u"));
    EXPECT_EQ(kv->reads, reads + 1);
}

TEST(SuspectCopiesCache, AStoreWithoutRevisionIsReadEveryTime) {
    test::ManualClock clock{T};
    auto kv = std::make_shared<CountingKv>(false);
    SuspectCopies set(kv, clock, DAY, KEY);
    set.mark("42", "u");
    EXPECT_TRUE(set.isSuspect("42", "u"));
    kv->inner.putString(KEY, line("7", "v", T + 1));
    EXPECT_FALSE(set.isSuspect("42", "u"));
    EXPECT_TRUE(set.isSuspect("7", "v"));
}

TEST(SuspectCopiesPreferences, MarksSurviveANewStoreOverTheSameFile) {
    test::TempDir dir;
    const auto file = dir / "preferences.json";
    test::ManualClock clock{T};
    {
        // The block ends the first preferences object before the second opens the file, so the
        // marks found below can only have come through the file.
        FilePreferences preferences(file);
        auto kv = std::make_shared<DefaultsKv>(preferences);
        SuspectCopies copies(kv, clock, SuspectCopies::COPIES_TTL_MS, std::string(SuspectCopies::COPIES_KEY));
        SuspectCopies main(kv, clock, 21'600'000, "k100_main_suspects");
        SuspectCopies refused(kv, clock, SuspectCopies::REFUSED_TTL_MS,
                              std::string(SuspectCopies::REFUSED_KEY));
        copies.mark("42", "http://copy");
        main.mark("42", "http://main");
        refused.mark("a\n42", "http://refused");
    }
    FilePreferences preferences(file);
    auto kv = std::make_shared<DefaultsKv>(preferences);
    SuspectCopies copies(kv, clock, SuspectCopies::COPIES_TTL_MS, std::string(SuspectCopies::COPIES_KEY));
    SuspectCopies main(kv, clock, 21'600'000, "k100_main_suspects");
    SuspectCopies refused(kv, clock, SuspectCopies::REFUSED_TTL_MS, std::string(SuspectCopies::REFUSED_KEY));
    EXPECT_TRUE(copies.isSuspect("42", "http://copy"));
    EXPECT_FALSE(copies.isSuspect("42", "http://main")); // each set keeps its own key
    EXPECT_TRUE(main.isSuspect("42", "http://main"));
    EXPECT_TRUE(refused.isSuspect("a\n42", "http://refused"));
    EXPECT_FALSE(refused.isSuspect("42", "http://refused"));

    // The checks from here on need the lifetimes in this order: refused below 21600000 ms, and
    // that below copies.
    clock.setWallMs(T + SuspectCopies::REFUSED_TTL_MS);
    EXPECT_FALSE(refused.isSuspect("a\n42", "http://refused"));
    EXPECT_TRUE(main.isSuspect("42", "http://main"));
    clock.setWallMs(T + 21'600'000);
    EXPECT_FALSE(main.isSuspect("42", "http://main"));
    EXPECT_TRUE(copies.isSuspect("42", "http://copy"));

    // The settings' reset empties every set at once.
    preferences.removeAll();
    EXPECT_FALSE(copies.isSuspect("42", "http://copy"));
}

// A scope form as the session gives it: ids that hold an address go in hashed, none without a
// salt.
TEST(SuspectCopiesScopeForm, AddressScopesAreStoredInTheirFormAndOldLinesAreReKeyedAtTheNextWrite) {
    const std::string secret = "7:http://u:p@h/live/u/p/1.ts";
    // A scope form maps a scope to the text to store, or gives nullopt when it has none. The
    // length stands in for a hash here: the 28 characters of secret become sha:28, the same each
    // time, as matching requires.
    const SuspectCopies::ScopeForm hashed = [](std::string_view scope) -> std::optional<std::string> {
        if (scope.find("://") == std::string_view::npos) return std::string(scope);
        return "sha:" + std::to_string(scope.size());
    };
    const SuspectCopies::ScopeForm unsalted = [](std::string_view scope) -> std::optional<std::string> {
        if (scope.find("://") == std::string_view::npos) return std::string(scope);
        return std::nullopt;
    };
    // The old line carries the address itself, percent-encoded. The set has to decode it before
    // applying the form, or the length would exceed 28 and the marks wouldn't match.
    const std::string oldLine = line(net::pathSegmentEncoded(secret), "http://a/1", T + 1000);
    struct Case {
        std::string name;
        SuspectCopies::ScopeForm form;
        // Also the expected answer for a new mark on secret further down: without a form, neither
        // the old line nor a new mark takes effect.
        bool oldMarkCounts;
        // The stored text after one new mark of a plain id.
        std::vector<std::string> stored;
    };
    const std::vector<Case> cases{
        {"hashed",
         hashed,
         true,
         {line("3:live:9", "http://a/2", T + DAY),
          line("sha:" + std::to_string(secret.size()), "http://a/1", T + 1000)}},
        {"without a salt", unsalted, false, {line("3:live:9", "http://a/2", T + DAY)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto kv = std::make_shared<MemoryKv>();
        kv->putString(KEY, oldLine);
        test::ManualClock clock{T};
        SuspectCopies set{kv, clock, DAY, KEY, c.form};
        EXPECT_EQ(set.isSuspect(secret, "http://a/1"), c.oldMarkCounts);
        // Read, nothing is written yet.
        EXPECT_EQ(kv->getString(KEY), oldLine);
        // A mark on an unrelated id is enough to rewrite the old line, either under its form with
        // the expiry T + 1000 kept, or not at all if the form gives nothing.
        set.mark("3:live:9", "http://a/2");
        EXPECT_EQ(sortedLines(kv->getString(KEY)), c.stored);
        EXPECT_EQ(set.isSuspect(secret, "http://a/1"), c.oldMarkCounts);
        set.mark(secret, "http://a/3");
        EXPECT_EQ(kv->getString(KEY)->find("live/u/p"), std::string::npos);
        EXPECT_EQ(set.isSuspect(secret, "http://a/3"), c.oldMarkCounts);
    }
}
