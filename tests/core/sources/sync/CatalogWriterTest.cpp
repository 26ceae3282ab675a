/*
 * Checks how a source's rows become catalog rows: the hash over a row's fields, the diff of those
 * hashes against the stored ones, and the write that follows from the diff. The plain tests call
 * the static steps directly with small literals. The fixture tests run writeCatalog against a real
 * store in a temporary directory, usually importing some films and then writing again with one
 * thing altered. What the write returned is compared with what the tables and the sync_state row
 * hold afterwards. Several expectations rest on vodHash leaving out the number and on film()
 * giving equal names the same card.
 */
#include "core/sources/sync/CatalogWriter.h"

#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/vod/VodCardKey.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

TEST(CatalogWriterHash, Fnv) {
    using F = std::vector<std::optional<std::string>>;
    // The literal results pin the function itself. Its values are stored as contentHash and
    // compared on the next sync, so a different algorithm would make rows already stored look
    // changed.
    EXPECT_EQ(CatalogWriter::fnv({}), 1339080641);
    EXPECT_EQ(CatalogWriter::fnv(F{"abc"}), 303081279);
    // An absent field hashes like an empty one, so the hash does not notice a field going from
    // null to "".
    EXPECT_EQ(CatalogWriter::fnv(F{std::nullopt}), CatalogWriter::fnv(F{""}));
    // The same letters split at another place must differ, or text moving from one field to its
    // neighbour would pass as unchanged.
    EXPECT_NE(CatalogWriter::fnv(F{"a", "bc"}), CatalogWriter::fnv(F{"ab", "c"}));
    // The return type is 64 bits wide, but the value stays in the signed 32-bit range.
    const int64_t h = CatalogWriter::fnv(F{"x", "y", std::nullopt});
    EXPECT_GE(h, -2'147'483'648LL);
    EXPECT_LE(h, 2'147'483'647LL);
}

TEST(CatalogWriterHash, RecordFieldLists) {
    const Vod v{.id = "1:vod:9",
                .playlistId = 1,
                .num = 4,
                .name = "N",
                .nameNorm = "n",
                .category = "C",
                .streamUrl = "u",
                .rating = "5",
                .added = 77,
                .catOrder = -1};
    // The order of the list is part of the hash. The name "N" follows the playlist id "1"
    // directly: the number 4 has no place in it. Fields without a value keep their slot as null.
    EXPECT_EQ(CatalogWriter::vodHash(v),
              CatalogWriter::fnv({"1:vod:9", "1", "N", "n", "C", std::nullopt, "u", "5", std::nullopt,
                                  std::nullopt, std::nullopt, "77", "-1"}));
    Vod renumbered = v;
    renumbered.num = 99;
    renumbered.cardKey = "k";
    renumbered.grp = "k";
    renumbered.rep = true;
    EXPECT_EQ(CatalogWriter::vodHash(renumbered), CatalogWriter::vodHash(v))
        << "number, card and flag are not hashed";
    // The adult flag adds a fourteenth field only when it is set. Other films keep the
    // thirteen-field hash, and false is not written out as a value.
    Vod adult = v;
    adult.adult = true;
    EXPECT_EQ(CatalogWriter::vodHash(adult),
              CatalogWriter::fnv({"1:vod:9", "1", "N", "n", "C", std::nullopt, "u", "5", std::nullopt,
                                  std::nullopt, std::nullopt, "77", "-1", "adult"}));

    const Channel c{.id = "1:live:3",
                    .playlistId = 1,
                    .num = 3,
                    .name = "A",
                    .streamUrl = "s",
                    .isSeparator = true,
                    .catOrder = 2,
                    .archiveDays = -1};
    // For channels the number is hashed: it is the "3" after the playlist id. Renumbering a
    // channel therefore changes its hash, which is the case writeNumber handles further down.
    EXPECT_EQ(CatalogWriter::channelHash(c),
              CatalogWriter::fnv({"1:live:3", "1", "3", "A", std::nullopt, std::nullopt, "s", std::nullopt,
                                  std::nullopt, "1", "2", "-1", std::nullopt}));

    const Series s{
        .id = "1:series:2", .playlistId = 1, .name = "S", .nameNorm = "s", .plot = "p", .added = 5};
    // The closing "0" comes from a number the initializer leaves at its default. Unset integers
    // are hashed as digits, unlike unset texts, which are null.
    EXPECT_EQ(CatalogWriter::seriesHash(s),
              CatalogWriter::fnv({"1:series:2", "1", "S", "s", std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, "p", std::nullopt, "5", "0"}));
}

// The diff takes the id and the hash through functions, so a bare pair can serve as a row and the
// hashes can be chosen freely.
struct Item {
    std::string id;
    int64_t hash;
};

const std::string& itemId(const Item& i) {
    return i.id;
}
int64_t itemHash(const Item& i) {
    return i.hash;
}

TEST(CatalogWriterDiff, Cases) {
    struct Case {
        const char* label;
        std::vector<CatalogWriter::IdHash> stored;
        std::vector<Item> rows;
        RowDiff expected;
    };
    // In the second case b still has hash 2 and is left alone, a went from 1 to 9 and gives dirty
    // index 1, and c has no row and is gone. hashes follows the order of the rows, not of the
    // stored pairs. Where one new id comes twice, added counts rows (2) and freshCount distinct
    // ids (1). An empty source reports its stored ids as gone; keeping the catalog in that case is
    // up to writeCatalog.
    const Case cases[] = {
        {"nothing stored",
         {},
         {{"a", 1}, {"b", 2}},
         {.dirtyIdx = {0, 1}, .hashes = {1, 2}, .added = 2, .freshCount = 2}},
        {"unchanged, changed and gone",
         {{"a", 1}, {"b", 2}, {"c", 3}},
         {{"b", 2}, {"a", 9}},
         {.dirtyIdx = {1}, .hashes = {2, 9}, .gone = {"c"}, .added = 0, .freshCount = 2}},
        {"a new id twice counts twice",
         {},
         {{"a", 1}, {"a", 2}},
         {.dirtyIdx = {0, 1}, .hashes = {1, 2}, .added = 2, .freshCount = 1}},
        {"a later stored pair wins", {{"a", 1}, {"a", 2}}, {{"a", 2}}, {.hashes = {2}, .freshCount = 1}},
        {"empty source", {{"a", 1}}, {}, {.gone = {"a"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatalogWriter::diffRows(c.stored, c.rows, itemHash, itemId), c.expected) << c.label;
}

TEST(CatalogWriterDiff, HashOnlySplit) {
    const std::vector<CatalogWriter::IdHash> stored = {{"a", 10}, {"b", 20}, {"c", 30}};
    // Stored content of a hashes (today) to 11 and of b to 99: a is only re-hashed.
    const std::vector<Item> rows = {{"a", 11}, {"b", 21}, {"d", 40}};
    // a and b are dirty because their hashes differ from the stored 10 and 20, d because it has no
    // stored pair. c is gone and plays no part in the split.
    const RowDiff diff = CatalogWriter::diffRows(stored, rows, itemHash, itemId);
    std::vector<std::vector<std::string>> loads;
    // The stored content of the dirty rows is hashed again. For a that gives 11, equal to the
    // incoming hash, so only the stored number 10 was out of date. For b it gives 99 against 21, a
    // real change. Positions 1 and 2 are therefore b and d.
    const auto split = CatalogWriter::splitHashOnly<Item>(diff, rows, stored, itemId, itemHash,
                                                          [&](const std::vector<std::string>& ids) {
                                                              loads.push_back(ids);
                                                              return std::vector<Item>{{"a", 11}, {"b", 99}};
                                                          });
    EXPECT_EQ(split.positions, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(split.hashOnly, (std::vector<CatalogWriter::IdHash>{{"a", 11}}));
    // There is one load for the ids already known: d has no stored content to compare with, so it
    // is not asked for.
    EXPECT_EQ(loads, (std::vector<std::vector<std::string>>{{"a", "b"}}));
}

// Holds a store with one playlist and builds films for it. write() is the sync under test;
// stored(), scalar() and changes() read the database afterwards, independently of what
// writeCatalog reports.
class CatalogWriterTest : public ::testing::Test {
protected:
    CatalogWriterTest()
        : store(dir.path(), clock) {
        playlist = Playlist{.name = "P",
                            .type = "XTREAM",
                            .url = "http://h",
                            .username = "u",
                            .password = "p",
                            .createdAt = 1};
        // The store assigns the id. It has to be set before section() hands the playlist on, since
        // the section carries it along for the credential check.
        playlist.id = store.addPlaylist(playlist);
        pid = *playlist.id;
    }

    // The normalised name equals the name and the category is fixed, so films with equal names
    // fall into one card. With the default time of 100 the choice inside a card is left to the
    // number.
    Vod film(int n, const std::string& name, int64_t added = 100, bool adult = false) const {
        return Vod{.id = std::to_string(pid) + ":vod:" + std::to_string(n),
                   .playlistId = pid,
                   .num = n,
                   .name = name,
                   .nameNorm = name,
                   .category = "Cat",
                   .streamUrl = "http://h/movie/u/p/" + std::to_string(n) + ".mp4",
                   .added = added,
                   .adult = adult};
    }

    // Bundles the settings and functions writeCatalog needs for one table. The fingerprint ends up
    // as bodyFp in the sync state, so a test passes another value to see whether the state was
    // rewritten.
    CatalogWriter::Section<Vod> section(int64_t fp = 7) const {
        return {.playlist = playlist,
                .playlistId = pid,
                .table = "vod",
                .kind = "vod",
                .fingerprint = fp,
                .hashOf = CatalogWriter::vodHash,
                .idOf = [](const Vod& v) -> const std::string& { return v.id; },
                .prepare =
                    [](const Vod& v, int64_t hash) {
                        // Works on a copy, so the source row stays as it was. The hash is handed
                        // in and covers neither card nor group, so filling those here does not
                        // affect the next diff. rep is left alone because it depends on the other
                        // rows of the group.
                        Vod out = v;
                        out.contentHash = hash;
                        out.cardKey = VodCardKey::card(v.name, v.category, v.nameNorm).key;
                        out.grp = out.cardKey;
                        return out;
                    },
                .grpOfRow = [](const Vod& v) -> const std::string& { return v.grp; },
                .checkCreds = true};
    }

    Delta write(const std::vector<Vod>& rows, int64_t fp = 7) {
        return CatalogWriter::writeCatalog(store.pool(), clock, section(fp), rows);
    }

    int64_t changes() {
        // SQLite counts total_changes() per connection, so the question goes through write(): a
        // reading connection would not see the writer's count. The SELECT itself adds nothing to
        // it.
        return store.pool().write(
            [](db::Connection& c) { return c.scalarInt("SELECT total_changes()").value_or(-1); });
    }
    // -1 stands for no value at all, which keeps it apart from a count of 0.
    int64_t scalar(const std::string& sql) {
        return store.pool().read([&](db::Connection& c) { return c.scalarInt(sql).value_or(-1); });
    }
    // Empty when the film is not in the table, so tests use it for presence as well as for
    // content.
    std::optional<Vod> stored(int n) {
        std::optional<Vod> out;
        store.pool().read([&](db::Connection& c) {
            c.query(
                "SELECT * FROM vod WHERE id = ?", [&](const db::Row& r) { out = Vod::fromRow(r); },
                std::to_string(pid) + ":vod:" + std::to_string(n));
        });
        return out;
    }
    std::string id(int n) const { return std::to_string(pid) + ":vod:" + std::to_string(n); }

    // The store is built from dir and clock, so both must be declared before it. Members are
    // destroyed in reverse order, so the store also goes before its directory.
    test::TempDir dir;
    test::ManualClock clock;
    CatalogStore store;
    Playlist playlist;
    int64_t pid = 0;
};

} // namespace

TEST_F(CatalogWriterTest, FirstImportWritesRowsRepresentativesAndMarker) {
    const Delta d = write({film(1, "Alpha"), film(2, "Alpha"), film(3, "Beta")});
    // New rows appear in changedIds as well as in added.
    EXPECT_EQ(d, (Delta{.total = 3, .added = 3, .changedIds = {id(1), id(2), id(3)}}));
    // Films 1 and 2 share the Alpha card and film 3 has its own, so three rows give two
    // representatives.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vod WHERE rep = 1"), 2);
    EXPECT_TRUE(stored(1)->rep) << "among equal times the lowest number represents the card";
    // The vodRep row records that representatives have been computed for this playlist. Its
    // rowCount is the number of representatives, not of films.
    const auto marker = store.syncState(pid, "vodRep");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->bodyFp, 1);
    EXPECT_EQ(marker->rowCount, 2);
    const auto state = store.syncState(pid, "vod");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->bodyFp, 7);
    EXPECT_EQ(state->rowCount, 3);
    EXPECT_EQ(stored(1)->contentHash, CatalogWriter::vodHash(film(1, "Alpha")));
}

TEST_F(CatalogWriterTest, IdenticalSourceOnlyRewritesTheState) {
    write({film(1, "Alpha"), film(2, "Beta")});
    const int64_t before = changes();
    clock.advance(5000);
    // The new fingerprint 8 does not force rows to be written: the row hashes decide. The state
    // row still takes the fingerprint and the time, which is the single change counted below, so
    // the vodRep marker is not rewritten either.
    EXPECT_EQ(write({film(1, "Alpha"), film(2, "Beta")}, 8), Delta{.total = 2});
    EXPECT_EQ(changes(), before + 1) << "only the state row";
    EXPECT_EQ(store.syncState(pid, "vod")->bodyFp, 8);
    EXPECT_EQ(store.syncState(pid, "vod")->updatedAtMs, clock.wallSeconds() * 1000);
}

TEST_F(CatalogWriterTest, WhatCountsAsAChange) {
    write({film(1, "Alpha"), film(2, "Beta")});
    Vod renumbered = film(1, "Alpha");
    renumbered.num = 40;
    const Delta d = write({renumbered, film(2, "Beta", 100, true)});
    EXPECT_EQ(d.changedIds, std::set<std::string>{id(2)})
        << "a new number alone is no change, the adult flag is";
    // The hash is the same, so the row is not written and the source's number 40 does not arrive.
    EXPECT_EQ(stored(1)->num, 1);
    EXPECT_TRUE(stored(2)->adult);
}

TEST_F(CatalogWriterTest, StaleStoredHashIsOnlyReplaced) {
    write({film(1, "Alpha")});
    // 12345 makes the row look changed to the diff, while its content is what the source delivers.
    // The number 77 is a probe: it is not hashed, so it does not disturb the comparison of
    // contents, but a full rewrite would set it back to 1.
    store.pool().write([&](db::Connection& c) {
        c.run("UPDATE vod SET contentHash = 12345, num = 77 WHERE id = ?", id(1));
    });
    const Delta d = write({film(1, "Alpha")});
    // Replacing only the hash is not reported as a change.
    EXPECT_EQ(d, Delta{.total = 1});
    EXPECT_EQ(stored(1)->contentHash, CatalogWriter::vodHash(film(1, "Alpha")));
    EXPECT_EQ(stored(1)->num, 77) << "the row itself is not rewritten";
}

// A parsed playlist serves several sections and stays shared: its list is read, not taken.
TEST_F(CatalogWriterTest, TheSourceListStaysAsItWas) {
    const std::vector<Vod> first{film(1, "Alpha"), film(2, "Beta")};
    const std::vector<Vod> copy = first;
    write(first);
    // The write needs hash, card and group filled in, and none of that may show up in the caller's
    // rows.
    EXPECT_EQ(first, copy);
    std::vector<Vod> second = first;
    second[1].name = "Gamma";
    const std::vector<Vod> secondCopy = second;
    EXPECT_EQ(write(second).changedIds, std::set<std::string>{id(2)});
    EXPECT_EQ(second, secondCopy);
    EXPECT_EQ(stored(2)->name, "Gamma");
    EXPECT_EQ(stored(1)->name, "Alpha");
}

TEST_F(CatalogWriterTest, RepeatedIdIsWrittenTwiceAndCountedOnceInTheState) {
    const Delta d = write({film(1, "First"), film(1, "Second")});
    EXPECT_EQ(d.total, 2);
    // Neither row has a stored pair when the diff runs, so both count as added. They go to the
    // same id in source order, which leaves the later content. The state counts distinct ids
    // instead.
    EXPECT_EQ(d.added, 2);
    EXPECT_EQ(stored(1)->name, "Second");
    EXPECT_EQ(store.syncState(pid, "vod")->rowCount, 1);
}

TEST_F(CatalogWriterTest, EmptySourceTouchesNothing) {
    write({film(1, "Alpha"), film(2, "Beta")});
    const auto state = store.syncState(pid, "vod");
    const int64_t before = changes();
    // An empty list deletes nothing, although the plain diff would call both films gone. The total
    // returned is the number of rows already stored, and fingerprint 99 is not recorded.
    EXPECT_EQ(write({}, 99), Delta{.total = 2});
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(store.syncState(pid, "vod"), state);
}

TEST_F(CatalogWriterTest, ChangedPasswordAbandonsTheWrite) {
    write({film(1, "Alpha")});
    // The stored playlist now differs from the one section() carries, as if it had been edited
    // while the source was being fetched.
    store.pool().write(
        [&](db::Connection& c) { c.run("UPDATE playlist SET password = 'new' WHERE id = ?", pid); });
    const auto state = store.syncState(pid, "vod");
    // Neither the new film nor the deletion of the old one goes through, and the total is again
    // the stored count.
    EXPECT_EQ(write({film(2, "Beta")}, 55), Delta{.total = 1});
    EXPECT_TRUE(stored(1));
    EXPECT_FALSE(stored(2));
    EXPECT_EQ(store.syncState(pid, "vod"), state);

    // Without the check the same section is written: film 1 is not in the list and is removed.
    auto unchecked = section(55);
    unchecked.checkCreds = false;
    EXPECT_EQ(CatalogWriter::writeCatalog(store.pool(), clock, unchecked, std::vector<Vod>{film(2, "Beta")})
                  .removed,
              1);
}

TEST_F(CatalogWriterTest, DeletedRepresentativeHandsOverItsCard) {
    // The newest film represents the card: first the one with time 300, then the one with 200 once
    // film 1 is gone. Film 3 is in the same card but marked adult, so it does not take over even
    // as the last one left.
    write({film(1, "Alpha", 300), film(2, "Alpha", 200), film(3, "Alpha", 100, true)});
    EXPECT_TRUE(stored(1)->rep);
    write({film(2, "Alpha", 200), film(3, "Alpha", 100, true)});
    EXPECT_TRUE(stored(2)->rep);
    write({film(3, "Alpha", 100, true)});
    EXPECT_FALSE(stored(3)->rep) << "no visible row remains in the card";
}

TEST_F(CatalogWriterTest, TableWithoutMarkerGetsItsRepresentativesBack) {
    write({film(1, "Alpha"), film(2, "Beta")});
    // Puts the table in the state it has when no representatives were ever computed: no marker and
    // no flags.
    store.pool().write([&](db::Connection& c) {
        c.run("DELETE FROM sync_state WHERE kind = 'vodRep'");
        c.run("UPDATE vod SET rep = 0");
    });
    // Films 1 and 2 are unchanged and only Gamma is a touched group, so a partial recompute would
    // give one representative. The missing marker has to lead to the whole table.
    write({film(1, "Alpha"), film(2, "Beta"), film(3, "Gamma")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vod WHERE rep = 1"), 3);
    ASSERT_TRUE(store.syncState(pid, "vodRep"));
    EXPECT_EQ(store.syncState(pid, "vodRep")->rowCount, 3);
}

TEST_F(CatalogWriterTest, ManyTouchedGroupsStayCorrect) {
    auto letters = [](int i) {
        // Writes i in base 26 with the lowest digit first: 0 is "a", 25 is "z", 26 is "ab". No two
        // numbers share a text, so each title gets a card of its own. The do loop runs once even
        // for 0, which would otherwise give an empty text.
        std::string s;
        do {
            s += static_cast<char>('a' + i % 26);
            i /= 26;
        } while (i);
        return s;
    };
    auto titles = [&](const std::string& prefix, int count) {
        std::vector<Vod> rows;
        // The ids start at 0 in each call, so a later list renames the same films instead of
        // adding others beside them.
        for (int i = 0; i < count; ++i)
            rows.push_back(film(i, prefix + " " + letters(i)));
        return rows;
    };
    write(titles("Alpha", 2000));
    // 2000 groups before and 2000 after: the partial recompute, in chunks.
    write(titles("Beta", 2000));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vod WHERE rep = 1"), 2000);
    // One group more: the whole table at once.
    write(titles("Gamma", 2001));
    // The 2000 films left their Beta cards and 2001 Gamma cards came in: 4001 touched groups,
    // against 4000 in the write before.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vod WHERE rep = 1"), 2001);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vod WHERE rep = 1 AND name LIKE 'Gamma %'"), 2001);
}

TEST_F(CatalogWriterTest, FailingWriteLeavesRowsAndStateAsTheyWere) {
    write({film(1, "Alpha")});
    const auto state = store.syncState(pid, "vod");
    // The trigger refuses the state row. RAISE(ABORT) undoes only the statement that met it, so
    // film rows written earlier go back only if they share a transaction with the state and that
    // is rolled back.
    store.pool().write([](db::Connection& c) {
        c.exec("CREATE TRIGGER refuse_state BEFORE INSERT ON sync_state BEGIN SELECT RAISE(ABORT, "
               "'refused'); END");
    });
    EXPECT_THROW(write({film(1, "Alpha II"), film(2, "Beta")}, 9), db::DbError);
    EXPECT_EQ(stored(1)->name, "Alpha");
    EXPECT_FALSE(stored(2));
    EXPECT_EQ(store.syncState(pid, "vod"), state);
}

// A source that kept unchanged rows undecoded hands over only their ids and hashes; the
// writer asks for the content of the rows it must write.
TEST_F(CatalogWriterTest, RowsKeptUndecodedNeedNoContent) {
    write({film(1, "Alpha"), film(2, "Beta"), film(3, "Gamma")});
    std::vector<Vod> rows{film(1, "Alpha"), film(2, "Beta II"), film(4, "Delta")};
    std::vector<std::string> asked;
    // This form of writeCatalog takes a walk instead of a list. It calls the walk with wanted,
    // which tells whether a row with this id and hash needs its content, and take, which receives
    // the row.
    const Delta d = CatalogWriter::writeCatalog<Vod>(
        store.pool(), clock, section(8), [&](const auto& wanted, const auto& take) {
            for (Vod& row : rows) {
                const int64_t hash = CatalogWriter::vodHash(row);
                if (wanted(row.id, hash)) {
                    asked.push_back(row.id);
                    // rows is declared outside the walk, so the pointer stays valid for the whole
                    // of writeCatalog.
                    take(CatalogWriter::SourceRow<Vod>{.id = row.id, .hash = hash, .row = &row});
                } else {
                    // An unchanged row must still be handed over by id and hash: film 3, which is
                    // not taken at all, is the one counted as removed.
                    take(CatalogWriter::SourceRow<Vod>{.id = row.id, .hash = hash});
                }
            }
        });
    EXPECT_EQ(asked, (std::vector<std::string>{id(2), id(4)}));
    EXPECT_EQ(d, (Delta{.total = 3, .added = 1, .removed = 1, .changedIds = {id(2), id(4)}}));
    EXPECT_EQ(stored(2)->name, "Beta II");
    EXPECT_FALSE(stored(3));
    EXPECT_EQ(store.syncState(pid, "vod")->rowCount, 3);
}

TEST_F(CatalogWriterTest, WalkThatFailsWritesNothing) {
    write({film(1, "Alpha")});
    const auto state = store.syncState(pid, "vod");
    std::vector<Vod> rows{film(2, "Beta")};
    // Delivers one complete row and then breaks off, like a body cut short. The exception has to
    // reach the caller with its own type, and film 1, which the walk did not name, must not be
    // taken for deleted.
    auto failing = [&](const auto&, const auto& take) {
        take(CatalogWriter::SourceRow<Vod>{.id = rows[0].id, .hash = 5, .row = &rows[0]});
        throw std::runtime_error("Truncated JSON array");
    };
    EXPECT_THROW(CatalogWriter::writeCatalog<Vod>(store.pool(), clock, section(9), failing),
                 std::runtime_error);
    // Film 2 is not stored yet, so its content is needed. Handing over id and hash alone breaks
    // the agreement with the writer, which answers with a logic_error.
    auto withoutContent = [&](const auto&, const auto& take) {
        take(CatalogWriter::SourceRow<Vod>{.id = rows[0].id, .hash = 5});
    };
    EXPECT_THROW(CatalogWriter::writeCatalog<Vod>(store.pool(), clock, section(9), withoutContent),
                 std::logic_error);
    EXPECT_FALSE(stored(2));
    EXPECT_TRUE(stored(1));
    EXPECT_EQ(store.syncState(pid, "vod"), state);
}

// Rows are written in batches; a repeated id in a later batch still wins, its first stored
// content decides the hash-only test, and its card group before the sync is recomputed.
TEST_F(CatalogWriterTest, RepeatedIdAcrossBatchesEndsAsInOneDiff) {
    write({film(1, "Alpha", 300), film(2, "Alpha", 200)});
    ASSERT_TRUE(stored(1)->rep);
    // Film 1 comes near both ends of the list with 5200 other films between, so its two rows fall
    // into different batches.
    std::vector<Vod> rows{film(1, "Omega", 300)};
    for (int i = 10; i < 5210; ++i)
        rows.push_back(film(i, "Filler " + std::to_string(i % 50)));
    rows.push_back(film(1, "Sigma", 300));
    rows.push_back(film(2, "Alpha", 200));
    const Delta d = write(rows, 8);
    // The list has 1 + 5200 + 2 rows. Films 1 and 2 were stored before, so only the fillers are
    // added, and the distinct ids come to 5202.
    EXPECT_EQ(d.total, 5203);
    EXPECT_EQ(d.added, 5200);
    EXPECT_EQ(stored(1)->name, "Sigma");
    EXPECT_EQ(stored(1)->contentHash, CatalogWriter::vodHash(film(1, "Sigma", 300)));
    EXPECT_TRUE(stored(1)->rep);
    // Film 2 itself is unchanged, so only film 1's move can bring its card up for recompute. By
    // the time the second row of film 1 is written, the table already holds Omega for it, so the
    // Alpha group has to be known from before the first one.
    EXPECT_TRUE(stored(2)->rep) << "the card film 1 left is handed to film 2";
    EXPECT_EQ(store.syncState(pid, "vod")->rowCount, 5202);
}

TEST(CatalogWriterNumber, OnlyARenumberedChannelGetsTheNarrowUpdate) {
    test::TempDir dir;
    test::ManualClock clock;
    CatalogStore store(dir.path(), clock);
    const Channel stored{.id = "1:live:5",
                         .playlistId = 1,
                         .num = 3,
                         .name = "One",
                         .grp = "News",
                         .streamUrl = "http://h/live/u/p/5.m3u8",
                         .epgChannelId = "one.de",
                         .catOrder = 2,
                         .contentHash = 11,
                         .archiveDays = 0};
    store.pool().write([&](db::Connection& c) { stored.insert(c); });
    struct Case {
        const char* label;
        Channel row;
        bool narrow;
    };
    // A case starts from a renumbered channel, whose hash changes along with the number because
    // channelHash covers it. The change then passed in alters one more field, or none in the first
    // case.
    auto with = [&](auto change) {
        Channel c = stored;
        c.num = 2;
        c.contentHash = 12;
        change(c);
        return c;
    };
    const Case cases[] = {
        {"number and hash", with([](Channel&) {}), true},
        {"name", with([](Channel& c) { c.name = "Two"; }), false},
        {"absent group", with([](Channel& c) { c.grp.reset(); }), false},
        {"empty guide id", with([](Channel& c) { c.epgChannelId = ""; }), false},
        {"catch-up source", with([](Channel& c) { c.archiveSid = "5"; }), false},
        {"adult", with([](Channel& c) { c.adult = true; }), false},
        {"separator", with([](Channel& c) { c.isSeparator = true; }), false},
        {"another id", with([](Channel& c) { c.id = "1:live:6"; }), false},
    };
    for (const Case& t : cases) {
        store.pool().write([&](db::Connection& c) {
            // True means that number and hash were the only differences and have been written.
            // False leaves the stored row untouched, also when no row has the given id.
            EXPECT_EQ(CatalogWriter::writeNumber(c, t.row), t.narrow) << t.label;
            const std::vector<Channel> now = CatalogWriter::rowsByIds<Channel>(c, "channel", 1, {stored.id});
            // A failed assertion leaves this lambda only, not the test, and guards the access to
            // now[0].
            ASSERT_EQ(now.size(), 1u);
            EXPECT_EQ(now[0], t.narrow ? t.row : stored) << t.label;
            // Puts back the two columns a narrow update can change, so the next case meets the
            // original row.
            c.run("UPDATE channel SET num = 3, contentHash = 11 WHERE id = ?", stored.id);
        });
    }
}

TEST(CatalogWriterStatements, UnknownTablesAreRefused) {
    test::TempDir dir;
    test::ManualClock clock;
    CatalogStore store(dir.path(), clock);
    store.pool().write([](db::Connection& c) {
        // SQL cannot bind a table name as a parameter, so these helpers check the name they are
        // given. playlist is a real table but not one of catalog rows, and channel is refused by
        // grpsOf although deleteByIds accepts it. The last text is no table name at all.
        EXPECT_THROW(CatalogWriter::idHashes(c, "playlist", 1), std::invalid_argument);
        EXPECT_THROW(CatalogWriter::grpsOf(c, "channel", 1, {"a"}), std::invalid_argument);
        EXPECT_THROW(CatalogWriter::deleteByIds(c, "vod; DROP TABLE vod", 1, {"a"}), std::invalid_argument);
    });
}

TEST(CatalogWriterStatements, DeleteInChunks) {
    test::TempDir dir;
    test::ManualClock clock;
    CatalogStore store(dir.path(), clock);
    std::vector<std::string> ids;
    store.pool().write([&](db::Connection& c) {
        // So many ids do not fit into a single chunk, so the count of 0 at the end also shows that
        // no chunk was skipped.
        for (int i = 0; i < 1201; ++i) {
            Channel ch{.id = "1:live:" + std::to_string(i),
                       .playlistId = 1,
                       .num = i,
                       .name = "c",
                       .streamUrl = "s"};
            ch.insert(c);
            ids.push_back(ch.id);
        }
        Channel other{.id = "2:live:0", .playlistId = 2, .name = "c", .streamUrl = "s"};
        other.insert(c);
        ids.push_back(other.id); // another playlist's id is never deleted through this one
        CatalogWriter::deleteByIds(c, "channel", 1, ids);
    });
    EXPECT_EQ(store.count("channel", 1), 0);
    EXPECT_EQ(store.count("channel", 2), 1);
}
