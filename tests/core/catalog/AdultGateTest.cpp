/*
 * Checks how adult content is recognised by its group title and kept out of lists. The title test
 * decides for a single name, adultLast moves such entries to the end, and sqlVisible turns the
 * decision into a condition for queries. That condition comes with a text list of the adult
 * categories, which the caller binds as a parameter. The database tests compare the rows it lets
 * through, and the list itself, with expected values.
 */
#include "core/lists/groups/AdultGate.h"

#include "CatalogFixture.h"

namespace ondrel::test {
namespace {

struct TitleCase {
    std::optional<std::string> title;
    bool adult;
};

TEST(AdultGate, TitleTest) {
    // Case, full-width letters and the Turkish dotted and dotless i make no difference, but É does
    // not count as E. The number 18 needs its mark directly beside it: FSK18 and 18+ match, FSK 18
    // and 18 + do not.
    const TitleCase cases[] = {
        {std::nullopt, false},  {"", false},
        {"XXX Kanäle", true},   {"Ｘｘｘ", true},
        {"Érotique", false},    {"Erotik Filme", true},
        {"HENTAİ", true},       {"hentaı", true},
        {"Filme 18+", true},    {"+18 Club", true},
        {"Adult Swim", true},   {"Adults Only", true},
        {"Sexxxy", true},       {"EROTIK TV", true},
        {"FSK 18", false},      {"18 +", false},
        {"Nachrichten", false}, {"FSK18", true},
        {"Pornography", true},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(AdultGate::isAdultGroup(c.title), c.adult) << c.title.value_or("<none>");
}

TEST(AdultGate, AdultLastKeepsEachPartInOrder) {
    auto isAdult = [](const std::string& s) { return s[0] == 'X'; };
    EXPECT_EQ(AdultGate::adultLast(std::vector<std::string>{"a", "X1", "b", "X2"}, isAdult),
              (std::vector<std::string>{"a", "b", "X1", "X2"}));
    EXPECT_EQ(AdultGate::adultLast(std::vector<std::string>{"b", "a"}, isAdult),
              (std::vector<std::string>{"b", "a"}));
}

TEST(AdultGate, CategoryListIsSortedAndWrapped) {
    // No categories give an empty text, without any separator.
    EXPECT_EQ(AdultGate::categoryList({}), "");
    // Each name has the separator on both sides, so a search for a whole name cannot match part of
    // a longer one. The literal is split because the A would otherwise be read as another digit of
    // the hex escape.
    EXPECT_EQ(AdultGate::categoryList({"XXX", "Adult's"}), "\x1f"
                                                           "Adult's\x1fXXX\x1f");
    // With an empty list instr finds nothing and gives 0, so only the adult flag can hide a row.
    // ifnull keeps a missing category from turning the condition into NULL, which would drop the
    // row.
    EXPECT_EQ(AdultGate::sqlVisible(std::vector<std::string>{}).condition,
              "(instr(?, char(31) || ifnull(category, '') || char(31)) = 0 AND adult = 0)");
}

class AdultGateSql : public CatalogFixture {};

TEST_F(AdultGateSql, VisibleRowsAreThoseNeitherFlaggedNorInAnAdultCategory) {
    struct Row {
        const char* id;
        std::optional<std::string> category;
        bool adult;
        bool visible;
    };
    // A row is hidden by its category or by its own flag. Row 6 is flagged, yet row 1 in the same
    // category stays visible.
    const Row rows[] = {
        {"1:vod:1", "Action", false, true},         {"1:vod:2", "Adult", false, false},
        {"1:vod:3", "adult", false, false},         {"1:vod:4", std::nullopt, false, true},
        {"1:vod:5", std::nullopt, true, false},     {"1:vod:6", "Action", true, false},
        {"1:vod:7", "Adult's Night", false, false}, {"1:vod:8", "Kids' Corner", false, true},
    };
    store->pool().write([&](db::Connection& c) {
        int64_t num = 0;
        for (const Row& r : rows)
            Vod{.id = r.id,
                .playlistId = 1,
                .num = ++num,
                .name = r.id,
                .nameNorm = r.id,
                .category = r.category,
                .streamUrl = "u",
                .adult = r.adult}
                .insert(c);
        // Another playlist's adult category must not hide this playlist's rows.
        Vod{.id = "2:vod:1",
            .playlistId = 2,
            .num = 1,
            .name = "x",
            .nameNorm = "x",
            .category = "Kids' Corner XXX",
            .streamUrl = "u"}
            .insert(c);
    });
    std::set<std::string> visible = store->pool().read([](db::Connection& c) {
        // The list holds the spellings found in the table, since instr compares case: Adult and
        // adult are separate entries, with capitals sorted first.
        AdultGate::Visible v = AdultGate::sqlVisible(c, "vod", 1);
        EXPECT_EQ(v.list, "\x1f"
                          "Adult\x1f"
                          "Adult's Night\x1f"
                          "adult\x1f");
        std::set<std::string> ids;
        // The values are bound in the order of the question marks: the playlist id first, then the
        // list that the condition looks into.
        c.query(
            "SELECT id FROM vod WHERE playlistId = ? AND " + v.condition,
            [&](const db::Row& row) { ids.insert(row.text("id")); }, int64_t{1}, v.list);
        return ids;
    });
    std::set<std::string> expected;
    for (const Row& r : rows)
        if (r.visible) expected.insert(r.id);
    EXPECT_EQ(visible, expected);
    // A table name that sqlVisible does not support is refused with an exception.
    EXPECT_THROW(store->pool().read([](db::Connection& c) { return AdultGate::sqlVisible(c, "channel", 1); }),
                 std::invalid_argument);
}

// The categories are found one seek at a time, and a playlist with more than the seeks allow
// is read in one pass: both give the same list, whatever the number of categories.
TEST_F(AdultGateSql, AdultCategoriesAreFoundAmongFewAndVeryMany) {
    // The sizes include both neighbours of 256 and one far above it.
    for (int categories : {1, 3, 255, 256, 257, 600}) {
        store->pool().write([&](db::Connection& c) {
            c.exec("DELETE FROM vod");
            // Every hundredth category from 7 on is adult: none for sizes 1 and 3, three around
            // 256 (7, 107 and 207) and six for 600.
            for (int i = 0; i < categories; ++i)
                Vod{.id = "1:vod:" + std::to_string(i),
                    .playlistId = 1,
                    .num = i,
                    .name = "x",
                    .nameNorm = "x",
                    .category = i % 100 == 7 ? "XXX " + std::to_string(i) : "C" + std::to_string(i),
                    .streamUrl = "u"}
                    .insert(c);
            // Rows without a category, and with an empty one, must neither end the search early
            // nor add a name to the list.
            Vod{.id = "1:vod:none", .playlistId = 1, .num = 0, .name = "x", .nameNorm = "x", .streamUrl = "u"}
                .insert(c);
            Vod{.id = "1:vod:empty",
                .playlistId = 1,
                .num = 0,
                .name = "x",
                .nameNorm = "x",
                .category = "",
                .streamUrl = "u"}
                .insert(c);
        });
        std::vector<std::string> expected;
        for (int i = 0; i < categories; ++i)
            if (i % 100 == 7) expected.push_back("XXX " + std::to_string(i));
        const std::string list =
            store->pool().read([](db::Connection& c) { return AdultGate::sqlVisible(c, "vod", 1).list; });
        // categoryList also puts the expected names in text order, where XXX 107 comes before XXX
        // 7.
        EXPECT_EQ(list, AdultGate::categoryList(expected)) << categories;
    }
}

} // namespace
} // namespace ondrel::test
