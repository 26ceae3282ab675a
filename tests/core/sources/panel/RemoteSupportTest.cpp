#include "core/catalog/CatalogStore.h"
#include "tools/panel/PanelStandin.h"
#include "core/prefs/Preferences.h"
#include "core/sources/panel/PanelClient.h"
#include "core/sources/panel/SupportApplier.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

using nlohmann::json;

constexpr const char* kSession = "s-1";
// A channel id that is itself a stream address with user name and password in it, which the
// snapshot must not show.
const std::string kSecretId = "http://x.example:8080/live/ana/secret/7.ts";

// One playlist with plain, adult, separator and group-less channels, a default and a named
// favourite list, and a second playlist to switch to.
struct World {
    World() {
        store.addPlaylist(
            Playlist{.id = 1, .name = "Main", .type = "XTREAM", .url = "http://x", .createdAt = 1});
        store.addPlaylist(
            Playlist{.id = 2, .name = "Other", .type = "M3U", .url = "http://o", .createdAt = 1});
        store.pool().write([](db::Connection& c) {
            // c3 is adult by its flag and c4 by its group name alone, c5 is a separator, c6 has no
            // group and o1 belongs to the other playlist. That leaves c1, c2, c6 and the channel
            // with the address as its id for the agent to see and use.
            const Channel channels[] = {
                {.id = "c1", .playlistId = 1, .num = 1, .name = "One", .grp = "News", .streamUrl = "u"},
                {.id = "c2", .playlistId = 1, .num = 2, .name = "Two", .grp = "Sport", .streamUrl = "u"},
                {.id = "c3",
                 .playlistId = 1,
                 .num = 3,
                 .name = "Flagged",
                 .grp = "News",
                 .streamUrl = "u",
                 .adult = true},
                {.id = "c4", .playlistId = 1, .num = 4, .name = "Late", .grp = "XXX Night", .streamUrl = "u"},
                {.id = "c5",
                 .playlistId = 1,
                 .num = 5,
                 .name = "---",
                 .grp = "News",
                 .streamUrl = "u",
                 .isSeparator = true},
                {.id = "c6", .playlistId = 1, .num = 6, .name = "Loose", .streamUrl = "u"},
                {.id = kSecretId,
                 .playlistId = 1,
                 .num = 7,
                 .name = "Seven",
                 .grp = "Sport",
                 .streamUrl = kSecretId},
                {.id = "o1", .playlistId = 2, .num = 1, .name = "Elsewhere", .grp = "News", .streamUrl = "u"},
            };
            for (const Channel& channel : channels)
                channel.insert(c);
        });
        // Created first, so it gets id 1 and Sport gets id 2. The expected snapshot and the "3"
        // answered for a newly created list rely on this.
        defaultList = store.ensureDefaultFavList(1);
        sport = store.createFavList(1, "Sport");
        store.toggleFavorite(sport, store.channelsAll(1).at(1)); // c2
        // Without an accepted session the applier would refuse whatever the tests send.
        applier.acceptSession(kSession);
    }

    std::vector<std::string> members(int64_t list) {
        std::vector<std::string> ids;
        for (const Channel& c : store.favChannels(list))
            ids.push_back(c.id);
        return ids;
    }
    std::vector<std::string> listNames() {
        std::vector<std::string> names;
        for (const FavList& l : store.favLists(1))
            names.push_back(l.name);
        return names;
    }

    TempDir dir;
    CatalogStore store{dir.path()};
    MemoryPreferences prefs;
    std::vector<int64_t> selected;
    // Works on playlist 1 and stands below the store, prefs and selected that it or its callbacks
    // use. The callbacks capture this, so a World must stay where it was built. The second
    // callback just records the id, which shows whether a switch of playlist was asked for.
    SupportApplier applier{store,
                           1,
                           prefs,
                           [this] { return store.playlists(); },
                           [this](int64_t id) { selected.push_back(id); },
                           AdultLockSettings{.defaultAdultPin = "2468"}};
    int64_t defaultList = 0;
    int64_t sport = 0;
};

// The text goes with a success that has something to report, such as the id of a new list.
SupportEffect ok(std::optional<std::string> result = std::nullopt) {
    return {true, std::move(result)};
}
// The text is compared literally, so rewording an answer in the applier breaks these cases.
SupportEffect no(const char* text) {
    return {false, std::string(text)};
}

// Each row sends one operation to a new world. Most rows check the world afterwards as well,
// because the answer alone does not show what was written.
TEST(SupportApplier, Operations) {
    using Check = std::function<void(World&)>;
    struct Case {
        const char* what;
        const char* type;
        // A function and not a value, because the ids of the lists are known only once the case's
        // world exists.
        std::function<json(const World&)> payload;
        SupportEffect effect;
        // Null where the answer is all there is to check.
        Check check;
    };
    // Adds the id of the Sport list to the payload. The inner lambda holds its own copy of extra,
    // since it runs long after this call has returned.
    const auto list = [](json extra) {
        return [extra](const World& w) {
            json p = extra;
            p["list"] = w.sport;
            return p;
        };
    };
    // For payloads that need no id from the world, or that are meant to lack the list.
    const auto plain = [](json p) { return [p](const World&) { return p; }; };
    // What Sport holds at the start, and so what it must still hold after an operation without
    // effect.
    const std::vector<std::string> sportOnly = {"c2"};
    // Unknown, adult, separator and foreign ids drop out, and so does a number among them. Thus
    // fav.add accepts {"c1", "c2", "nope"} but fails on {"c3", "c4", "c5", "o1", 9}, where nothing
    // is left, while fav.remove of adult ids answers ok and changes nothing. A list has to be
    // given as a number, yet active.set takes its playlist as the text "2" or the number 1.
    // komfort.set takes 1 for a flag but no text, and refuses the PIN's key, which pin.reset
    // writes.
    const Case cases[] = {
        {"fav.add adds channels not yet in the list", "fav.add", list({{"ids", {"c1", "c2", "nope"}}}), ok(),
         [](World& w) {
             EXPECT_EQ(w.members(w.sport), (std::vector<std::string>{"c1", "c2"}));
         }},
        {"fav.add of an id named twice adds it once", "fav.add", list({{"ids", {"c1", "c1"}}}), ok(),
         [](World& w) {
             // Toggling once per mention would put c1 in and take it out again, so a repeated id
             // has to count once.
             EXPECT_EQ(w.members(w.sport), (std::vector<std::string>{"c1", "c2"}));
         }},
        {"fav.add with only adult, separator or unknown ids finds no channel", "fav.add",
         list({{"ids", {"c3", "c4", "c5", "o1", 9}}}), no("Sender nicht gefunden"),
         [&](World& w) { EXPECT_EQ(w.members(w.sport), sportOnly); }},
        {"fav.add of a channel already listed leaves it", "fav.add", list({{"ids", {"c2"}}}), ok(),
         [&](World& w) { EXPECT_EQ(w.members(w.sport), sportOnly); }},
        {"fav.add without ids", "fav.add", list(json::object()), no("Sender nicht gefunden"), nullptr},
        {"fav.add without a list", "fav.add", plain({{"ids", {"c1"}}}), no("Liste nicht gefunden"),
         [](World& w) { EXPECT_TRUE(w.members(w.defaultList).empty()); }},
        {"a list named by text is no list", "fav.add", plain({{"ids", {"c1"}}, {"list", "2"}}),
         no("Liste nicht gefunden"), nullptr},
        {"fav.remove takes listed channels out, twice named or not", "fav.remove",
         list({{"ids", {"c2", "c2", "c1"}}}), ok(),
         [](World& w) { EXPECT_TRUE(w.members(w.sport).empty()); }},
        {"fav.remove of adult ids changes nothing", "fav.remove", list({{"ids", {"c3", "c4"}}}), ok(),
         [&](World& w) { EXPECT_EQ(w.members(w.sport), sportOnly); }},
        {"fav.order", "fav.order", list({{"ids", {"c2"}}}), ok(), nullptr},
        {"fav.create trims, cuts to 40 characters and turns on several lists", "fav.create",
         plain({{"name", "  " + std::string(38, 'a') + "äöü" + std::string(9, 'b') + "\t"}}), ok("3"),
         [](World& w) {
             // After trimming, the name has 38 + 3 + 9 = 50 characters, and the first 40 are 38
             // times 'a' plus "äö". The limit counts characters: each umlaut takes two bytes in
             // UTF-8, so 40 bytes would end after the "ä".
             EXPECT_EQ(w.listNames().back(), std::string(38, 'a') + "äö");
             EXPECT_TRUE(w.prefs.flag("multi_fav_lists"));
         }},
        {"fav.create with a blank name", "fav.create", plain({{"name", " \t "}}), no("Liste nicht angelegt"),
         [](World& w) { EXPECT_FALSE(w.prefs.contains("multi_fav_lists")); }},
        {"fav.create with a name that is no text", "fav.create", plain({{"name", 5}}),
         no("Liste nicht angelegt"), nullptr},
        {"fav.rename", "fav.rename", list({{"name", " Fußball "}}), ok(),
         [](World& w) { EXPECT_EQ(w.listNames().back(), "Fußball"); }},
        {"fav.rename to nothing", "fav.rename", list({{"name", ""}}), no("Liste nicht gefunden"),
         [](World& w) { EXPECT_EQ(w.listNames().back(), "Sport"); }},
        {"fav.delete", "fav.delete", list(json::object()), ok(),
         [](World& w) { EXPECT_EQ(w.listNames().size(), 1u); }},
        {"fav.delete keeps the default list", "fav.delete",
         [](const World& w) {
             return json{{"list", w.defaultList}};
         },
         no("Die Standardliste bleibt"), [](World& w) { EXPECT_EQ(w.listNames().size(), 2u); }},
        {"komfort.set stores the flag", "komfort.set", plain({{"key", "multi_fav_lists"}, {"value", 1}}),
         ok(), [](World& w) { EXPECT_TRUE(w.prefs.flag("multi_fav_lists")); }},
        {"komfort.set with a text value", "komfort.set",
         plain({{"key", "multi_fav_lists"}, {"value", "true"}}), no("Ungültige Einstellung"),
         [](World& w) { EXPECT_FALSE(w.prefs.contains("multi_fav_lists")); }},
        {"komfort.set of another key", "komfort.set", plain({{"key", "adult_pin"}, {"value", true}}),
         no("Ungültige Einstellung"), [](World& w) { EXPECT_FALSE(w.prefs.contains("adult_pin")); }},
        {"active.set opens another playlist", "active.set", plain({{"key", "2"}}), ok(),
         [](World& w) { EXPECT_EQ(w.selected, (std::vector<int64_t>{2})); }},
        {"active.set of the open playlist opens nothing", "active.set", plain({{"key", 1}}), ok(),
         [](World& w) { EXPECT_TRUE(w.selected.empty()); }},
        {"active.set of an unknown playlist", "active.set", plain({{"key", "9"}}), no("Liste nicht gefunden"),
         nullptr},
        {"pin.reset restores the lock's default PIN setting", "pin.reset", plain(json::object()), ok(),
         [](World& w) { EXPECT_EQ(w.prefs.text("adult_pin"), "2468"); }},
        {"anything else is unknown", "fav.clear", plain(json::object()), no("Unbekannt"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ids, lists and preferences start afresh, so the order of the cases does not matter.
        World w;
        EXPECT_EQ(w.applier.apply(kSession, SupportOp{1, c.type, c.payload(w)}), c.effect);
        if (c.check) c.check(w);
    }
}

// A write the catalog refuses is answered as not saved, never as done.
TEST(SupportApplier, ARefusedWriteIsNotAnsweredOk) {
    const struct {
        const char* type;
        json extra;
        const char* refuse; // the statement the catalog refuses
    } cases[] = {
        {"fav.order", {{"ids", {"c2"}}}, "BEFORE UPDATE ON favorite"},
        {"fav.rename", {{"name", "Kino"}}, "BEFORE UPDATE ON fav_list"},
        {"fav.delete", json::object(), "BEFORE DELETE ON fav_list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        World w;
        // Set once the world is filled, so the setup itself is not refused. A TEMP trigger exists
        // only for the connection that created it, so the applier's writes must go through this
        // same connection to meet it.
        w.store.pool().write([&](db::Connection& conn) {
            conn.exec(std::string("CREATE TEMP TRIGGER refuse ") + c.refuse +
                      " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        });
        json payload = c.extra;
        payload["list"] = w.sport;
        EXPECT_EQ(w.applier.apply(kSession, SupportOp{1, c.type, payload}), no("Nicht gespeichert"));
        // Both lists are still there, which counts most for the refused fav.delete.
        EXPECT_EQ(w.listNames().size(), 2u);
    }
}

TEST(SupportApplier, TheDefaultPinSettingIs8514) {
    // World sets a value of its own, so the built-in one has to be checked apart from it.
    EXPECT_EQ(AdultLockSettings{}.defaultAdultPin, "8514");
}

TEST(SupportApplier, OperationsOutsideTheAcceptedSessionAreRefused) {
    World w;
    // Both operations would succeed in the accepted session, so a refusal can come only from the
    // session check.
    const SupportOp reset{1, "pin.reset", json::object()};
    const SupportOp add{2, "fav.add", {{"list", w.sport}, {"ids", {"c1"}}}};
    const SupportEffect refused{false, std::string(SupportApplier::kRefused)};

    EXPECT_EQ(w.applier.apply("s-2", reset), refused); // another session
    EXPECT_EQ(w.applier.apply("", reset), refused);
    w.applier.endSession();
    // Ending the session shuts out the very id that was accepted before.
    EXPECT_EQ(w.applier.apply(kSession, reset), refused);
    EXPECT_EQ(w.applier.apply(kSession, add), refused);
    // None of the refused calls left a trace: the PIN preference is unset and Sport holds what it
    // held at the start.
    EXPECT_FALSE(w.prefs.contains("adult_pin"));
    EXPECT_EQ(w.members(w.sport), (std::vector<std::string>{"c2"}));
    // The snapshot follows the same rule and is absent, not empty.
    EXPECT_FALSE(w.applier.snapshot(kSession, "2.0", 0));

    // An applier that was never told of a session refuses as well; there is no session it accepts
    // by default.
    SupportApplier fresh(
        w.store, 1, w.prefs, [] { return std::vector<Playlist>{}; }, [](int64_t) {});
    EXPECT_EQ(fresh.apply(kSession, reset), refused);
}

TEST(SupportApplier, SnapshotShowsListsFavouritesAndTheCatalogWithoutAdultOrCredentials) {
    World w;
    // Puts this channel into a favourite list too, so the id has to be masked in two places.
    // channelsAll includes the adult and separator rows, hence index 6 for number 7.
    w.store.toggleFavorite(w.defaultList, w.store.channelsAll(1).at(6)); // the channel with the secret id
    w.prefs.set("multi_fav_lists", true);
    const auto snapshot = w.applier.snapshot(kSession, "2.0", 17);
    ASSERT_TRUE(snapshot);
    // The id that holds an address is shown as an opaque reference, the same everywhere.
    const std::string masked = snapshot->at("catalog").at("channels").at(3).at(0).get<std::string>();
    EXPECT_TRUE(masked.starts_with("ref:")) << masked;
    // A channel entry holds id, name and an index into groups: "Two" has 1 and so belongs to
    // Sport. The channel without a group gets the dash at index 2, and the group of c4 is missing
    // because its only channel is hidden. The 17 passed in comes back as appliedSeq.
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"({
        "v": 1,
        "app": {"platform": "ios", "version": "2.0"},
        "komfort": {"komfort_mode": "normal", "komfort_vod": false, "multi_fav_lists": true, "komfort_large": false,
                    "komfort_catchup": false, "komfort_sub_size": 0, "komfort_lang": ""},
        "lists": [{"key": "1", "name": "Main", "active": true}, {"key": "2", "name": "Other", "active": false}],
        "favs": [{"id": 1, "name": "", "preset": null, "isDefault": true, "channels": [")" +
                                                                          masked + R"("]},
                 {"id": 2, "name": "Sport", "preset": null, "isDefault": false, "channels": ["c2"]}],
        "catalog": {"groups": ["News", "Sport", "—"],
                    "channels": [["c1", "One", 0], ["c2", "Two", 1], ["c6", "Loose", 2], [")" +
                                                                          masked + R"(", "Seven", 1]]},
        "appliedSeq": 17
    })");
    EXPECT_EQ(*snapshot, expected);
    // Searches the whole text for parts of the address, whatever field they might stand in.
    EXPECT_EQ(snapshot->dump().find("secret"), std::string::npos);
    EXPECT_EQ(snapshot->dump().find("ana"), std::string::npos);
    EXPECT_EQ(snapshot->dump().find("x.example"), std::string::npos);
}

// Whatever id the agent reads in the snapshot names its channel when sent back.
TEST(SupportApplier, EverySnapshotIdWorksInEveryChannelOperation) {
    World w;
    // Differs from the first address only in its last number, so the two references have to be
    // told apart.
    const std::string otherSecret = "http://x.example:8080/live/ana/secret/8.ts";
    w.store.pool().write([&](db::Connection& c) {
        Channel{.id = otherSecret,
                .playlistId = 1,
                .num = 8,
                .name = "Eight",
                .grp = "Sport",
                .streamUrl = otherSecret}
            .insert(c);
    });
    const auto snapshot = w.applier.snapshot(kSession, "2.0", 0);
    ASSERT_TRUE(snapshot);
    std::vector<std::string> shown;
    for (const auto& entry : snapshot->at("catalog").at("channels"))
        shown.push_back(entry.at(0).get<std::string>());
    // What the shown ids stand for, in the same order; the comparisons by index below depend on
    // it.
    const std::vector<std::string> real = {"c1", "c2", "c6", kSecretId, otherSecret};
    ASSERT_EQ(shown.size(), real.size());
    EXPECT_NE(shown[3], shown[4]);

    const auto op = [&](const char* type, const std::vector<std::string>& ids) {
        return w.applier.apply(kSession, SupportOp{1, type, {{"list", w.sport}, {"ids", ids}}});
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]);
        const std::vector<std::string> one = {shown[i]};
        // Removing comes first because c2 is in the list from the start; without it the add would
        // have nothing to do. For a channel not in the list the removal still answers ok.
        EXPECT_EQ(op("fav.remove", one), ok());
        EXPECT_EQ(op("fav.add", one), ok());
        const auto members = w.members(w.sport);
        // The store holds the real id. The reference is used only towards the agent and is
        // resolved before anything is written.
        EXPECT_NE(std::find(members.begin(), members.end(), real[i]), members.end());
    }
    // All five channels are in the list by now. Sending them reversed makes sure that an order
    // left untouched would be noticed.
    EXPECT_EQ(op("fav.order", {shown.rbegin(), shown.rend()}), ok());
    EXPECT_EQ(w.members(w.sport), (std::vector<std::string>{real.rbegin(), real.rend()}));
    // The favourite list of the snapshot shows the same references.
    const auto after = w.applier.snapshot(kSession, "2.0", 1);
    std::vector<std::string> listed;
    for (const auto& list : after->at("favs"))
        if (list.at("id") == w.sport)
            for (const auto& id : list.at("channels"))
                listed.push_back(id.get<std::string>());
    EXPECT_EQ(listed, (std::vector<std::string>{shown.rbegin(), shown.rend()}));
    EXPECT_EQ(op("fav.remove", shown), ok());
    EXPECT_TRUE(w.members(w.sport).empty());
    // A reference that names no channel of the playlist is no channel.
    EXPECT_EQ(op("fav.add", {"ref:00000000000000000000000000000000"}), no("Sender nicht gefunden"));
}

// A whole session against the stand-in panel: the agent asks, the user accepts, operations
// arrive, are applied and acknowledged, and the agent sees the snapshot.
TEST(RemoteSupportSession, AcceptedSessionAgainstTheStandIn) {
    World w;
    // World accepts a session of its own; ending it gives the applier the state of a device that
    // nobody has asked yet.
    w.applier.endSession();
    const DeviceIdentity device{"12:01:02:03:04:05", "1234"};
    tools::PanelStandin panel;
    panel.assign(device.mac, device.key, json::array());
    PanelClient client(panel.baseUrl(), device);

    // No session id and nothing applied: the poll of an idle device.
    EXPECT_EQ(client.supportPoll(std::nullopt, 0), (SupportPoll{SupportPoll::None{}}));
    panel.requestSupport(device.mac, "live-1", "helper", "Ana");
    // Queued before the user has answered. The next poll must show the request and nothing of this
    // operation.
    panel.queueOp(device.mac, 1, "pin.reset", json::object());
    const auto asked = client.supportPoll(std::nullopt, 0);
    ASSERT_TRUE(asked);
    EXPECT_EQ(*asked, (SupportPoll{SupportPoll::Request{"live-1", "helper", "Ana"}}));

    // Before the user says yes nothing the agent sends takes effect.
    EXPECT_EQ(w.applier.apply("live-1", SupportOp{1, "pin.reset"}).ok, false);

    ASSERT_EQ(client.supportAnswer("live-1", true), 200);
    // The answer above opens the session on the panel, this call opens it in the applier. Without
    // this one the operations would arrive and be refused.
    w.applier.acceptSession("live-1");
    EXPECT_EQ(panel.answered(device.mac), true);

    panel.queueOp(device.mac, 2, "fav.add", {{"list", w.sport}, {"ids", {"c1"}}});
    const auto active = client.supportPoll("live-1", 0);
    ASSERT_TRUE(active);
    const auto* session = std::get_if<SupportPoll::Active>(&active->value);
    ASSERT_TRUE(session);
    // The operation queued before the user's yes was kept and arrives together with the later one.
    ASSERT_EQ(session->ops.size(), 2u);
    // The number of the last operation handled. It goes into the snapshot and into the next poll,
    // where it tells the panel what need not be sent again.
    int64_t applied = 0;
    for (const SupportOp& op : session->ops) {
        const SupportEffect effect = w.applier.apply(session->id, op);
        // A failed effect is acknowledged too, with its text, and applied moves on just the same.
        client.supportAck(session->id, op.seq, effect.ok, effect.result);
        applied = op.seq;
    }
    EXPECT_EQ(w.prefs.text("adult_pin"), "2468"); // the lock's default PIN setting of this world
    EXPECT_EQ(w.members(w.sport), (std::vector<std::string>{"c1", "c2"}));
    ASSERT_EQ(panel.acks(device.mac).size(), 2u);
    EXPECT_TRUE(panel.acks(device.mac)[1].ok);

    EXPECT_EQ(client.supportSnapshot("live-1", *w.applier.snapshot("live-1", "2.0", applied)), 200);
    EXPECT_EQ(panel.lastSnapshot(device.mac)->at("appliedSeq"), 2);

    const auto after = client.supportPoll("live-1", applied);
    // Both operations have numbers up to applied, so the session is still active but has nothing
    // left to deliver.
    EXPECT_EQ(std::get<SupportPoll::Active>(after->value).ops.size(), 0u);

    panel.endSupport(device.mac, "Agent left");
    EXPECT_EQ(client.supportPoll("live-1", applied), (SupportPoll{SupportPoll::Ended{"Agent left"}}));
    // The end reported by the panel does not reach the applier by itself; until this call it would
    // go on accepting operations for the session.
    w.applier.endSession();
    EXPECT_EQ(w.applier.apply("live-1", SupportOp{3, "pin.reset"}).result, SupportApplier::kRefused);
}

TEST(RemoteSupportSession, ADeclinedRequestOpensNothing) {
    const DeviceIdentity device{"12:01:02:03:04:05", "1234"};
    tools::PanelStandin panel;
    panel.assign(device.mac, device.key, json::array());
    PanelClient client(panel.baseUrl(), device);
    panel.requestSupport(device.mac, "live-2", "takeover", "");
    panel.queueOp(device.mac, 1, "pin.reset", json::object());
    ASSERT_EQ(client.supportAnswer("live-2", false), 200);
    EXPECT_EQ(panel.answered(device.mac), false);
    // After a no the queued operation is not handed out; the poll looks as if nobody had asked.
    EXPECT_EQ(client.supportPoll("live-2", 0), (SupportPoll{SupportPoll::None{}}));
    // 409 is the HTTP status for a conflict: there is no open session that could take the
    // snapshot.
    EXPECT_EQ(client.supportSnapshot("live-2", nlohmann::ordered_json::object()), 409);
}

TEST(PanelMessages, FetchedFromTheStandIn) {
    const DeviceIdentity device{"12:01:02:03:04:05", "1234"};
    tools::PanelStandin panel;
    // The id is a number and the body is blank. The client has to turn the first into the text "3"
    // and leave just the title as the message.
    panel.setMessages(device.mac, device.key, json::parse(R"([{"id": 3, "title": "Hallo", "body": " "}])"));
    EXPECT_EQ(PanelClient(panel.baseUrl(), device).fetchMessages(),
              (std::vector<PanelMessage>{{"3", "Hallo"}}));
    PanelClient(panel.baseUrl(), device).reportListStatus({{"ana", 1'800'000'000'000}});
    // The report arrives as an array of objects, with the expiry in milliseconds under expMs.
    EXPECT_EQ(panel.listStatus(device.mac),
              (std::vector<json>{json::parse(R"([{"user": "ana", "expMs": 1800000000000}])")}));
}

} // namespace
} // namespace ondrel::test
