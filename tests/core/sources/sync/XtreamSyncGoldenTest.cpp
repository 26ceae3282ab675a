/*
 * Makes up an Xtream account from seeded generators, serves it from the fake panel and syncs it
 * five times, writing reports and tables into one golden text. account() builds the object texts,
 * churned() and renamed() derive the later downloads from them, and run() serves them in turn,
 * with step() syncing and dumping. Since the seeds are fixed, the order of the draws is part of
 * the expected result: one draw more, fewer or moved shifts those after it, and the golden file
 * and the digest change with them.
 */
#include "tests/core/sources/SourceSyncTestPanel.h"
#include "core/base/Hex.h"
#include "core/base/Sha256.h"
#include "tests/support/FixedRng.h"
#include "tests/support/GoldenText.h"

#include <string>
#include <vector>

using namespace ondrel;
using namespace ondrel::test;

// A whole Xtream account synced through a first import, a churned download (rows changed,
// gone and new, channels renumbered), the same download again and renamed categories, with
// the full catalog after each step against golden text. It pins every row, hash, number and
// sync state, so that work on the speed of the sync cannot change a result unnoticed.
namespace {

using Rng = test::FixedRng;

// A number as JSON, now and then as a text as PHP panels write it.
nlohmann::json number(Rng& rng, int64_t value) {
    return rng.percent(20) ? nlohmann::json(std::to_string(value)) : nlohmann::json(value);
}

// One object's text; some panels escape every slash.
std::string text(Rng& rng, const nlohmann::json& object) {
    std::string out = object.dump();
    // The escape changes the bytes but not the value, as JSON reads an escaped slash as a plain
    // one. The same content can thus reach the sync in two spellings.
    if (rng.percent(30)) {
        std::string escaped;
        for (char c : out) {
            if (c == '/') escaped += '\\';
            escaped += c;
        }
        out.swap(escaped);
    }
    return out;
}

const std::vector<std::string> kLiveNames{"DE: Das Erste HD",
                                          "DE: Sport 1 HD",
                                          "DE: Sport 1 H.265",
                                          "Kanal 7",
                                          "Kanal 7 HD",
                                          "RTL",
                                          "RTL 2",
                                          "TR: TRT 1",
                                          "Türk Haber",
                                          "ZDF",
                                          "ZDF 4K",
                                          "Çocuk TV",
                                          "━━━━━━━━━━",
                                          "##### NEWS #####",
                                          "*****",
                                          ""};
// Has letters that a plain ASCII lower-casing does not handle, such as İ, ß and Σ, and an emoji of
// four UTF-8 bytes.
const std::vector<std::string> kTitles{"Der Pate", "Avatar", "Ça tourne", "Muhteşem Yüzyıl", "Straße",
                                       "Dark",     "Lost",   "İstanbul",  "Σ Sigma",         "🎬 Kino"};

// Streams are kept as finished texts, because churned() has to hand on the bytes of an unchanged
// object. Categories stay JSON values, which renamed() can edit.
struct Account {
    std::vector<std::string> live, vod, series;
    nlohmann::json liveCategories, vodCategories, seriesCategories;
};

// Ids run from 100. The last category is the adult one, by flag and by name. The bare number after
// the third entry pushes the rest back by one: with a count of 5, id 104 sits at index 5 of the
// array, not 4.
nlohmann::json categories(Rng& rng, const std::string& prefix, size_t count) {
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i) {
        nlohmann::json c{{"category_id", number(rng, 100 + static_cast<int64_t>(i))},
                         {"category_name", prefix + " " + std::to_string(i)},
                         {"parent_id", 0}};
        if (i + 1 == count) {
            c["category_name"] = "FOR ADULTS 18+";
            c["is_adult"] = "1";
        }
        list.push_back(c);
        if (i == 2) list.push_back(7); // not an object: uses up a position
    }
    return list;
}

nlohmann::json categoryId(Rng& rng, size_t categoryCount) {
    if (rng.percent(3)) return "999"; // unknown
    return number(rng, 100 + static_cast<int64_t>(rng.below(categoryCount)));
}

// Three of twelve draws give a form that counts as set: true, 1 as text, and TRUE between blanks.
// The null and the eight draws that end in a zero do not.
nlohmann::json adultFlag(Rng& rng) {
    switch (rng.below(12)) {
    case 0:
        return true;
    case 1:
        return "1";
    case 2:
        return " TRUE ";
    case 3:
        return nullptr;
    default:
        return rng.percent(50) ? nlohmann::json(0) : nlohmann::json("0");
    }
}

nlohmann::json liveObject(Rng& rng, int64_t id, size_t n, const std::string& suffix = "") {
    std::string name = rng.pick(kLiveNames);
    // Lines of marks and the empty name stay as they are. The draw comes last in the condition, so
    // such a name uses up none; moving it forward would shift the draws that follow.
    if (!name.empty() && name[0] != '#' && name[0] != '*' && name.rfind("━", 0) != 0 && rng.percent(50))
        name += " " + std::to_string(rng.below(9));
    name += suffix;
    nlohmann::json o{{"name", name},
                     {"stream_type", "live"},
                     {"stream_id", rng.percent(1) ? nlohmann::json(" ") : number(rng, id)},
                     {"stream_icon", rng.percent(10) ? nlohmann::json(nullptr)
                                                     : nlohmann::json("http://img.example/" +
                                                                      std::to_string(id % 30) + ".png")},
                     {"added", std::to_string(1'600'000'000 + id)},
                     {"is_adult", adultFlag(rng)},
                     {"category_id", categoryId(rng, 6)},
                     {"custom_sid", ""}};
    // Without a number the parser goes by the object's place, so these channels are renumbered
    // when an earlier object goes or comes.
    if (!rng.percent(10)) o["num"] = number(rng, static_cast<int64_t>(n + 1));
    // Two draws in ten give an empty or NULL guide id, which the parser takes as none, and one
    // gives an id between blanks, which it keeps. The rest use the id modulo 12, so several
    // channels share a guide id.
    const uint64_t guide = rng.below(10);
    o["epg_channel_id"] = guide == 0   ? nlohmann::json("")
                          : guide == 1 ? nlohmann::json("NULL")
                          : guide == 2 ? nlohmann::json(" ch" + std::to_string(id % 7) + " ")
                                       : nlohmann::json("ch" + std::to_string(id % 12) + ".de");
    const bool archive = rng.percent(35);
    o["tv_archive"] = archive ? 1 : 0;
    const uint64_t days = rng.below(6);
    o["tv_archive_duration"] = days == 0   ? nlohmann::json("7")
                               : days == 1 ? nlohmann::json(7.5)
                               : days == 2 ? nlohmann::json(400)
                               : days == 3 ? nlohmann::json(nullptr)
                                           : nlohmann::json(static_cast<int64_t>(rng.below(15)));
    return o;
}

nlohmann::json vodObject(Rng& rng, int64_t id, size_t n, const std::string& suffix = "") {
    std::string name = rng.percent(2) ? " " : rng.pick(kTitles) + " " + std::to_string(id % 97);
    if (rng.percent(40)) name += " (" + std::to_string(1960 + rng.below(65)) + ")";
    name += suffix;
    nlohmann::json o{{"name", name},
                     {"stream_type", "movie"},
                     {"stream_id", rng.percent(1) ? nlohmann::json("") : number(rng, id)},
                     {"stream_icon", "https://image.example/m" + std::to_string(id) + ".jpg"},
                     {"added", std::to_string(1'600'000'000 + rng.below(100'000))},
                     {"is_adult", adultFlag(rng)},
                     {"category_id", categoryId(rng, 7)}};
    if (!rng.percent(15)) o["num"] = number(rng, static_cast<int64_t>(n + 1));
    // A rating of 0 or 0.0 as text is no rating to the parser. The last form can come out as 0.0
    // too, when both digits are zero.
    const uint64_t rating = rng.below(6);
    o["rating"] = rating == 0   ? nlohmann::json("0")
                  : rating == 1 ? nlohmann::json("0.0")
                  : rating == 2
                      ? nlohmann::json(8)
                      : nlohmann::json(std::to_string(rng.below(10)) + "." + std::to_string(rng.below(10)));
    if (rng.percent(70)) o["year"] = rng.percent(50) ? nlohmann::json("2019") : nlohmann::json(2001);
    const uint64_t ext = rng.below(5);
    if (ext > 0) o["container_extension"] = ext == 1 ? "" : ext == 2 ? "mp4" : "mkv";
    return o;
}

nlohmann::json seriesObject(Rng& rng, int64_t id, size_t n, const std::string& suffix = "") {
    nlohmann::json o{{"name", rng.pick(kTitles) + " " + std::to_string(id % 41) + suffix},
                     {"cover", "https://image.example/s" + std::to_string(id) + ".jpg"},
                     {"plot", rng.percent(20) ? "" : "Eine Geschichte über " + rng.pick(kTitles)},
                     {"genre", rng.percent(50) ? "Drama" : "Krimi, Drama"},
                     {"last_modified", std::to_string(1'700'000'000 + rng.below(1000))},
                     {"rating", rng.percent(20) ? "0" : std::to_string(rng.below(10))},
                     {"category_id", categoryId(rng, 5)}};
    if (!rng.percent(5))
        o["series_id"] = number(rng, id);
    else
        o["num"] = number(rng, id); // the id falls back to the number
    // The number is left alone when it already stands in for the id, since another value would
    // change which series this is. The draw is made first in either case, which keeps the sequence
    // the same.
    if (rng.percent(90) && !o.contains("num")) o["num"] = number(rng, static_cast<int64_t>(n + 1));
    const std::string date = std::to_string(1990 + rng.below(35)) + "-05-01";
    // The two spellings exclude each other here, so a blank releaseDate leaves the series without
    // a date.
    if (rng.percent(50))
        o["releaseDate"] = rng.percent(10) ? "  " : date;
    else
        o["releasedate"] = date;
    if (rng.percent(4)) o["is_adult"] = "1";
    return o;
}

Account account(size_t live, size_t vod, size_t series, uint64_t seed) {
    // One generator serves all sections in turn, so another count of live streams changes the
    // films and series as well.
    Rng rng(seed);
    Account a;
    a.liveCategories = categories(rng, "Live", 6);
    a.vodCategories = categories(rng, "Filme", 7);
    a.seriesCategories = categories(rng, "Serien", 5);
    for (size_t n = 0; n < live; ++n) {
        // Now and then a stream listed twice.
        const int64_t id = rng.percent(2) && n > 0 ? 20'000 + static_cast<int64_t>(rng.below(n)) : 20'000 + n;
        a.live.push_back(text(rng, liveObject(rng, id, n)));
    }
    for (size_t n = 0; n < vod; ++n) {
        // The repeated id belongs to a place before this one: if n is 10 and 4 is drawn, the film
        // takes 50'004 instead of 50'010. The first film is excepted because no place lies before
        // it to draw from.
        const int64_t id = rng.percent(2) && n > 0 ? 50'000 + static_cast<int64_t>(rng.below(n)) : 50'000 + n;
        a.vod.push_back(text(rng, vodObject(rng, id, n)));
    }
    for (size_t n = 0; n < series; ++n)
        a.series.push_back(text(rng, seriesObject(rng, 7'000 + static_cast<int64_t>(n), n)));
    return a;
}

// Every 23rd object gone, every 29th changed and a few new ones; unchanged objects keep
// their bytes, as a panel writes the same entry the same way each time.
std::vector<std::string> churned(const std::vector<std::string>& objects, uint64_t seed,
                                 nlohmann::json (*make)(Rng&, int64_t, size_t, const std::string&),
                                 int64_t firstNewId) {
    Rng rng(seed);
    std::vector<std::string> out;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Gone are the indexes 5, 28, 51 and so on, changed are 3, 32, 61, and behind 7, 38, 69
        // comes a new object. What goes or comes also moves the place of everything behind it,
        // which renumbers objects without a number.
        if (i % 23 == 5) continue;
        if (i % 29 == 3) {
            nlohmann::json o = nlohmann::json::parse(objects[i]);
            if (o.contains("name") && o["name"].is_string())
                o["name"] = o["name"].get<std::string>() + " (neu)";
            // Found in series alone, and later than any time seriesObject gives, which is at most
            // 1'700'000'999.
            if (o.contains("last_modified")) o["last_modified"] = "1800000000";
            if (i % 2 == 0 && o.contains("is_adult")) o["is_adult"] = 1;
            out.push_back(o.dump());
            continue;
        }
        out.push_back(objects[i]);
        // The new ids start far enough up to lie above those of account() at the sizes used here.
        // A function pointer carries no default arguments, hence the explicit empty suffix.
        if (i % 31 == 7) out.push_back(text(rng, make(rng, firstNewId + static_cast<int64_t>(i), i, "")));
    }
    return out;
}

// Another separator alters the bytes of the whole body while those of the objects stay the same.
std::string body(const std::vector<std::string>& objects, const char* separator = ",") {
    std::string out = "[";
    for (size_t i = 0; i < objects.size(); ++i)
        out += (i ? separator : "") + objects[i];
    return out + "]";
}

nlohmann::json renamed(nlohmann::json categories, size_t upTo) {
    // upTo counts array entries, the bare number among them. That entry is skipped because it has
    // no name to change; an upTo of 99 covers a whole list.
    for (size_t i = 0; i < categories.size() && i < upTo; ++i)
        if (categories[i].is_object())
            categories[i]["category_name"] = categories[i]["category_name"].get<std::string>() + " HD";
    return categories;
}

class XtreamSyncGolden : public SyncFixture {
protected:
    void serve(const Account& a, const char* separator = ",") {
        panel.set("get_live_categories", a.liveCategories);
        panel.setRaw("get_live_streams", body(a.live, separator));
        panel.set("get_vod_categories", a.vodCategories);
        panel.setRaw("get_vod_streams", body(a.vod, separator));
        panel.set("get_series_categories", a.seriesCategories);
        panel.setRaw("get_series", body(a.series, separator));
    }

    // Cached details of some films and series, so the marking of stale ones shows.
    void putDetails() {
        store->pool().write([&](db::Connection& c) {
            // Entries go to series 7'000, 7'003, 7'006 and so on, and likewise to films, so that
            // rows of each fate are among them: the churn changes 7'003 and drops 7'051, which
            // have details, and changes 7'032, which has none.
            for (int64_t i = 0; i < 400; i += 3) {
                c.run("INSERT OR REPLACE INTO vod_info (vodId, fetchedAt) VALUES (?, 5)",
                      std::to_string(pid) + ":vod:" + std::to_string(50'000 + i));
                c.run("INSERT OR REPLACE INTO series_info (seriesId, fetchedAt) VALUES (?, 5)",
                      std::to_string(pid) + ":series:" + std::to_string(7'000 + i));
            }
        });
    }

    // The hash of a stored row's content. The addresses in it carry the panel's port, so the
    // golden text says whether the stored hash is this one rather than its value.
    static std::optional<int64_t> hashOfContent(const std::string& table, const db::Row& row) {
        if (table == "channel") return CatalogWriter::channelHash(Channel::fromRow(row));
        if (table == "vod") return CatalogWriter::vodHash(Vod::fromRow(row));
        if (table == "series") return CatalogWriter::seriesHash(Series::fromRow(row));
        return std::nullopt;
    }

    // The panel's port changes from run to run; the addresses are written without it.
    std::optional<std::string> withoutPort(std::optional<std::string> value) const {
        // Just a value that starts with the panel's address is rewritten; an address further
        // inside stays as it is, and null stays null.
        const std::string origin = panel.server.url("");
        if (value && value->rfind(origin, 0) == 0) value = "http://panel" + value->substr(origin.size());
        return value;
    }

    // Takes the column names from the schema, so a new column enters the golden text by itself.
    // The table and the order are put into the statement as text, since SQL cannot bind them as
    // parameters; they come from the constants in step().
    void dumpTable(GoldenText& g, const std::string& table, const std::string& order) {
        std::vector<std::string> columns;
        store->pool().read([&](db::Connection& c) {
            c.query(
                "SELECT name FROM pragma_table_info(?) ORDER BY cid",
                [&](const db::Row& row) { columns.push_back(row.text("name")); }, table);
            size_t index = 0;
            c.query("SELECT rowid AS rowid_, * FROM `" + table + "` ORDER BY " + order,
                    [&](const db::Row& row) {
                        g.record(table, index++).field("rowid", row.int64("rowid_"));
                        for (const std::string& column : columns) {
                            // A hash that does not fit its row comes out as its number, which
                            // makes the mismatch visible.
                            if (column == "contentHash" && hashOfContent(table, row) == row.int64(column))
                                g.field(column, "ofContent");
                            else
                                g.field(column, withoutPort(row.optText(column)));
                        }
                    });
        });
    }

    void dumpDelta(GoldenText& g, const char* section, const Delta& d) {
        std::string ids;
        for (const std::string& id : d.changedIds)
            ids += (ids.empty() ? "" : " ") + id;
        g.record(section, 0).field("total", d.total).field("added", d.added).field("removed", d.removed);
        g.field("changed", d.changed).field("changedIds", ids);
    }

    void step(GoldenText& g, const char* name, bool manual = false) {
        // A minute passes before each sync, so times taken from the clock in one step can be told
        // from those of the step before.
        clock.advance(60'000);
        const SyncReport report = sync.updateList(pid, manual, false);
        g.record(name, 0).field("failed", report.failed);
        dumpDelta(g, "live", report.channels);
        dumpDelta(g, "vod", report.vod);
        dumpDelta(g, "series", report.series);
        dumpTable(g, "channel", "rowid");
        dumpTable(g, "vod", "rowid");
        dumpTable(g, "series", "rowid");
        dumpTable(g, "sync_state", "playlistId, kind");
        dumpTable(g, "vod_info", "vodId");
        dumpTable(g, "series_info", "seriesId");
    }

    GoldenText run(size_t live, size_t vod, size_t series, uint64_t seed) {
        const Account base = account(live, vod, series, seed);
        Account churn = base;
        churn.live = churned(base.live, seed + 1, liveObject, 80'000);
        churn.vod = churned(base.vod, seed + 2, vodObject, 90'000);
        churn.series = churned(base.series, seed + 3, seriesObject, 9'000);
        Account recategorised = churn;
        recategorised.liveCategories = renamed(churn.liveCategories, 1);
        recategorised.vodCategories = renamed(churn.vodCategories, 99);

        GoldenText g;
        serve(base);
        step(g, "first");
        // Has to come after the first import and before the churned list, so the details are there
        // when their films and series change or go.
        putDetails();
        serve(churn);
        step(g, "churned");
        step(g, "unchanged");
        // The objects as before in other bodies, some under renamed categories.
        serve(recategorised, " ,\n ");
        step(g, "recategorised");
        step(g, "manual", true);
        return g;
    }
};

TEST_F(XtreamSyncGolden, CatalogAfterEachSyncIsTheKnownOne) {
    EXPECT_TRUE(matchesGoldenFile(run(160, 260, 70, 7), "xtream-sync-steps"));
}

// A mismatch tells that something differs, not what; the smaller account above has the full text
// to compare.
std::string digestOf(const GoldenText& golden) {
    std::string out;
    for (unsigned char byte : sha256(golden.text()))
        appendHexByte(out, byte);
    return out;
}

// An account too large for a golden file, pinned by the digest of its golden text: large
// enough that the writer works through many batches and recomputes all representatives.
TEST_F(XtreamSyncGolden, LargeAccountSyncsToTheKnownDigest) {
    EXPECT_EQ(digestOf(run(1500, 5200, 900, 11)),
              "ba159dc30b2f6deeb96dc22827a0f974e126a12b90445ab863c3b220bfb326ae");
}

} // namespace
