/*
 * Checks that LiveSessionObject shows the fields of a LiveSession as Qt properties, tells their
 * changes, and passes writes and calls back to the session and the engine. bind() makes it follow
 * one session at a time, and bind(nullptr) returns the properties to their defaults. assignments()
 * is the table shared by the change and unbinding tests: each row sets one field and names the
 * property and value that must show it. The later tests run a session on a scripted engine and
 * manual timers, then use the object as QML would, by property and method name.
 */
#include "tests/app/player/PlayerTestSupport.h"

#include <QMetaObject>
#include <functional>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

using Mode = PlayerSession::Mode;

// Always half an hour long and without a description, which is why the nextEvent row can expect
// "desc" to be absent.
EpgEvent programme(const std::string& title, int64_t startSec) {
    return EpgEvent{
        .epgChannelId = "one.de", .startSec = startSec, .endSec = startSec + 1800, .title = title};
}

// One assignment the session makes, the property that shows it, and what a part of that
// property then reads.
struct Assignment {
    const char* property;
    std::function<void(LiveSession&)> assign;
    // Dotted path that at() follows into the value, with names for map entries and numbers for
    // list places, as in "statusLine.segs.0.label". Empty means the whole value.
    std::string path;
    // An invalid QVariant() stands for a part that is absent, which is not the same as an empty
    // string or 0.
    QVariant expected;
};

// Several rows set the same field in order to read different parts of it, so a property may appear
// more than once. Every session field the object shows needs at least one row here, or the
// unbinding test reports it as not assigned.
std::vector<Assignment> assignments() {
    const auto named = [](const std::string& id) {
        return Channel{.id = id, .num = 7, .name = "Channel " + id, .streamUrl = "http://127.0.0.1:9/" + id};
    };
    ReportBoxModel::Box box;
    box.kind = ReportKind::V2;
    box.title = "Line";
    // Three different rings, so that "rings.1" reads BAD only if the order is kept.
    box.rings = {ReportBoxModel::Ring::OK, ReportBoxModel::Ring::BAD, ReportBoxModel::Ring::UNKNOWN};
    return {
        {"mode", [](LiveSession& s) { s.mode.set(Mode::archive); }, "", "archive"},
        {"channel", [&](LiveSession& s) { s.channel.set(named("7")); }, "name", "Channel 7"},
        {"channel", [&](LiveSession& s) { s.channel.set(named("7")); }, "num",
         QVariant::fromValue<qint64>(7)},
        {"channel", [&](LiveSession& s) { s.channel.set(named("7")); }, "grp", QVariant()},
        {"zapNav",
         [&](LiveSession& s) {
             // Here next carries an event, while the later zapNav rows give prev a channel alone,
             // so a present and an absent programme are both read.
             s.zapNav.set(
                 PlayerSession::ZapNav{.prev = {.channel = named("6")},
                                       .next = {.channel = named("8"), .event = programme("Nine", 60)}});
         },
         "next.event.title", "Nine"},
        {"zapNav",
         [&](LiveSession& s) { s.zapNav.set(PlayerSession::ZapNav{.prev = {.channel = named("6")}}); },
         "prev.channel.id", "6"},
        {"zapNav",
         [&](LiveSession& s) { s.zapNav.set(PlayerSession::ZapNav{.prev = {.channel = named("6")}}); },
         "prev.event", QVariant()},
        {"seekTarget", [](LiveSession& s) { s.seekTarget.set(42.5); }, "", 42.5},
        {"archiveEvent", [](LiveSession& s) { s.archiveEvent.set(programme("Past", 0)); }, "title", "Past"},
        {"archiveLoading", [](LiveSession& s) { s.archiveLoading.set(true); }, "", true},
        {"archiveError", [](LiveSession& s) { s.archiveError.set("gone"); }, "", "gone"},
        {"position", [](LiveSession& s) { s.position.set(61.5); }, "", 61.5},
        {"length", [](LiveSession& s) { s.length.set(5400.0); }, "", 5400.0},
        {"favOn", [](LiveSession& s) { s.favOn.set(true); }, "", true},
        {"event", [](LiveSession& s) { s.event.set(programme("Now", 120)); }, "startSec",
         QVariant::fromValue<qint64>(120)},
        {"nextEvent", [](LiveSession& s) { s.nextEvent.set(programme("Next", 1920)); }, "desc", QVariant()},
        {"identityResolved", [](LiveSession& s) { s.identityResolved.set(true); }, "", true},
        {"cachedChips",
         [](LiveSession& s) {
             s.cachedChips.set({"H264", "AAC"});
         },
         "", QStringList{"H264", "AAC"}},
        {"osdVisible", [](LiveSession& s) { s.osdVisible.set(true); }, "", true},
        {"badge", [](LiveSession& s) { s.badge.set(RetryBadge::reconnecting(2)); }, "kind", "reconnecting"},
        {"badge", [](LiveSession& s) { s.badge.set(RetryBadge::reconnecting(2)); }, "attempt", 2},
        {"badge", [](LiveSession& s) { s.badge.set(RetryBadge::reconnecting(2)); }, "httpCode", QVariant()},
        {"badge", [](LiveSession& s) { s.badge.set(RetryBadge::noAnswer(404)); }, "kind", "noAnswer"},
        {"badge", [](LiveSession& s) { s.badge.set(RetryBadge::noAnswer(404)); }, "httpCode", 404},
        {"everPlayed", [](LiveSession& s) { s.everPlayed.set(true); }, "", true},
        {"connectCard", [](LiveSession& s) { s.connectCard.set(true); }, "", true},
        {"noAnswer", [](LiveSession& s) { s.noAnswer.set(true); }, "", true},
        {"locked", [](LiveSession& s) { s.locked.set(true); }, "", true},
        {"lockBadge", [](LiveSession& s) { s.lockBadge.set(true); }, "", true},
        {"recentPanel", [](LiveSession& s) { s.recentPanel.set(true); }, "", true},
        {"subsPanel", [](LiveSession& s) { s.subsPanel.set(true); }, "", true},
        {"recent", [&](LiveSession& s) { s.recent.set({RecentChannel::of(named("4"))}); }, "0.name",
         "Channel 4"},
        {"recent", [&](LiveSession& s) { s.recent.set({RecentChannel::of(named("4"))}); }, "0.archD",
         QVariant::fromValue<qint64>(-1)},
        {"archivePanel", [](LiveSession& s) { s.archivePanel.set(true); }, "", true},
        {"archivePaused", [](LiveSession& s) { s.archivePaused.set(true); }, "", true},
        {"nowTitles",
         [](LiveSession& s) {
             s.nowTitles.set({{"ch1", "Morning"}});
         },
         "ch1", "Morning"},
        {"linkText", [](LiveSession& s) { s.linkText.set("2.1 Mbit/s"); }, "", "2.1 Mbit/s"},
        {"linkStalls", [](LiveSession& s) { s.linkStalls.set(3); }, "", 3},
        {"quality",
         [](LiveSession& s) {
             // Only level and colour are set. The bars row below expects 3 for good, while the
             // unbound object reads neutral with 0 bars.
             s.quality.set({QualityLevel::good, "#30D158"});
         },
         "level", "good"},
        {"quality",
         [](LiveSession& s) {
             s.quality.set({QualityLevel::good, "#30D158"});
         },
         "hex", "#30D158"},
        {"quality",
         [](LiveSession& s) {
             s.quality.set({QualityLevel::good, "#30D158"});
         },
         "bars", 3},
        {"barsPill", [](LiveSession& s) { s.barsPill.set(true); }, "", true},
        {"refusalStopped", [](LiveSession& s) { s.refusalStopped.set(true); }, "", true},
        {"statusSentence", [](LiveSession& s) { s.statusSentence.set(Sentence::C3); }, "", "C3"},
        {"httpCode", [](LiveSession& s) { s.httpCode.set(503); }, "", 503},
        {"debugLastHttp", [](LiveSession& s) { s.debugLastHttp.set(404); }, "", 404},
        {"debugErrors", [](LiveSession& s) { s.debugErrors.set(2); }, "", 2},
        {"debugOpens", [](LiveSession& s) { s.debugOpens.set(5); }, "", 5},
        {"sourceChId", [](LiveSession& s) { s.sourceChId.set("1"); }, "", "1"},
        {"archiveRowsCache", [](LiveSession& s) { s.archiveRowsCache.set({programme("Old", 0)}); }, "0.title",
         "Old"},
        {"stallCard", [](LiveSession& s) { s.stallCard.set(LiveSession::StallCard{}); }, "phase", "IDLE"},
        {"stallCard",
         [](LiveSession& s) {
             // The row before sets an untouched card and reads phase IDLE; this one fills the
             // status line to reach the label of its first segment.
             LiveSession::StallCard card;
             card.sentence = Sentence::C5;
             card.statusLine = StatusLine{{{"WLAN", true, StatusLine::Kind::NET}}, "3 Mbit/s"};
             s.stallCard.set(card);
         },
         "statusLine.segs.0.label", "WLAN"},
        {"stallCard",
         [](LiveSession& s) {
             LiveSession::StallCard card;
             card.sentence = Sentence::C5;
             s.stallCard.set(card);
         },
         "sentence", "C5"},
        {"reportBox", [=](LiveSession& s) { s.reportBox.set(box); }, "kind", "V2"},
        {"reportBox", [=](LiveSession& s) { s.reportBox.set(box); }, "rings.1", "BAD"},
        {"reportBox", [=](LiveSession& s) { s.reportBox.set(box); }, "support", QVariant()},
    };
}

// The property that follows each field besides its own.
std::set<std::string> toldBy(const std::string& property) {
    // chips depends on both of these fields, so a change of either tells it too. Another property
    // that follows a foreign field has to be added here, or the comparison of fired signals fails.
    if (property == "cachedChips" || property == "everPlayed") return {property, "chips"};
    return {property};
}

TEST_F(LiveSessionObjectTest, EachAssignmentTellsItsOwnPropertyOnce) {
    for (const Assignment& a : assignments()) {
        // Each row gets a fresh session, so nothing set by an earlier row is left over.
        session = make(first);
        pump();
        object.bind(session);
        // Counting starts after bind(), because binding itself tells every property once and would
        // add to the numbers.
        const ChangeCounts counts(object);
        a.assign(*session);
        // The whole set is compared, so a signal for an unrelated property fails the row just as a
        // missing one does.
        EXPECT_EQ(counts.fired(), toldBy(a.property)) << a.property;
        EXPECT_EQ(counts.count(a.property), 1) << a.property;
        EXPECT_EQ(at(object.property(a.property), a.path), a.expected) << a.property << " " << a.path;
        // An equal value is told again, as the session tells it.
        a.assign(*session);
        EXPECT_EQ(counts.count(a.property), 2) << a.property;
    }
}

TEST_F(LiveSessionObjectTest, UnboundEveryPropertyReadsAsTheFieldsDefault) {
    struct Case {
        const char* property;
        QVariant expected;
    };
    // Absent optional values read as an invalid QVariant and lists as empty ones, while channel is
    // still a map whose name is empty, so a binding can read live.channel.name without a session.
    const Case cases[] = {
        {"active", false},          {"mode", "live"},
        {"zapNav", QVariant()},     {"badge", QVariant()},
        {"osdVisible", false},      {"linkStalls", 0},
        {"recent", QVariantList()}, {"chips", QStringList()},
        {"channel.name", ""},       {"quality.level", "neutral"},
        {"quality.bars", 0},
    };
    for (const Case& c : cases) {
        const std::string name = c.property;
        // Splits at the first dot: "quality.level" reads the property quality and then its part
        // level. A name without a dot reads the whole value.
        const size_t dot = name.find('.');
        const QVariant value = object.property(name.substr(0, dot).c_str());
        EXPECT_EQ(at(value, dot == std::string::npos ? "" : name.substr(dot + 1)), c.expected) << name;
    }
}

TEST_F(LiveSessionObjectTest, UnbindingResetsEveryPropertyTellsEachOnceAndStopsFollowing) {
    // Never bound, so it serves as the pattern for how the other object must read after unbinding.
    const LiveSessionObject never{[](const Channel&) {}};
    object.bind(session);
    for (const Assignment& a : assignments())
        a.assign(*session);
    // The binding and the engine's fit mode are no fields of the session.
    for (const auto& [name, value] : propertiesOf(never))
        if (name != "active" && name != "fit") {
            // Guards the reset check below: a property still at its default would pass that check
            // without proving anything.
            EXPECT_NE(value, object.property(name.c_str())) << name << " was not assigned";
        }

    // Created after the assignments, so it counts only what the unbinding and the steps after it
    // tell.
    const ChangeCounts counts(object);
    object.bind(nullptr);
    // notOnce() holds the properties told any number of times other than once, so an empty map
    // means one signal for each.
    EXPECT_EQ(counts.notOnce(), (std::map<std::string, qsizetype>{}));
    EXPECT_EQ(propertiesOf(object), propertiesOf(never));
    EXPECT_FALSE(object.session());

    // The old session's assignments reach the object no more.
    for (const Assignment& a : assignments())
        a.assign(*session);
    // A connection left on the old session would raise some of these counts to two.
    EXPECT_EQ(counts.notOnce(), (std::map<std::string, qsizetype>{}));
    // Binding none again changes nothing and tells nothing.
    object.bind(nullptr);
    EXPECT_EQ(counts.notOnce(), (std::map<std::string, qsizetype>{}));
}

TEST_F(LiveSessionObjectTest, BindingTellsEveryPropertyOnceAndFollowsOnlyTheNewSession) {
    // Set before binding, so the object can show the 4 only if bind() reads the session's present
    // values instead of waiting for a change.
    session->linkStalls.set(4);
    ChangeCounts counts(object);
    object.bind(session);
    EXPECT_EQ(counts.notOnce(), (std::map<std::string, qsizetype>{}));
    EXPECT_TRUE(object.active());
    EXPECT_EQ(object.linkStalls(), 4);
    EXPECT_EQ(object.channel()["name"], "Channel 1");
    // The same session again: nothing changed, nothing is told.
    object.bind(session);
    EXPECT_EQ(counts.notOnce(), (std::map<std::string, qsizetype>{}));

    // Keeps the first session alive after the member is replaced, so that it can still be assigned
    // below and be ignored.
    const std::shared_ptr<LiveSession> earlier = session;
    session = make(second);
    pump();
    object.bind(session);
    // One signal came from the first bind and one from this one. The old session's 9 adds none,
    // and the new session's 1 makes it three.
    EXPECT_EQ(counts.count("linkStalls"), 2);
    EXPECT_EQ(object.linkStalls(), 0);
    EXPECT_EQ(object.channel()["name"], "Channel 2");
    earlier->linkStalls.set(9);
    EXPECT_EQ(counts.count("linkStalls"), 2);
    session->linkStalls.set(1);
    EXPECT_EQ(counts.count("linkStalls"), 3);
    EXPECT_EQ(object.linkStalls(), 1);
}

TEST_F(LiveSessionObjectTest, FollowsTheSessionWhileItTunesAndTheEnginePlays) {
    StreamInfo described;
    described.video = "h264 1280x720";
    described.audio = "aac stereo";
    // The engine reports its first frame at the second tick, so nothing has played right after
    // start(), and the three half seconds below go past that point.
    engine.atTick(
        2, {.state = PlaybackState::playing(), .position = 1.0, .firstFrame = true, .streamInfo = described});
    object.bind(session);
    const ChangeCounts counts(object);
    session->start();
    EXPECT_EQ(object.mode(), "live");
    EXPECT_EQ(object.channel()["id"], "1");
    EXPECT_TRUE(object.osdVisible());
    EXPECT_EQ(at(object.recent(), "0.id"), "1");
    EXPECT_FALSE(object.everPlayed());
    // At least once rather than exactly, so the test does not fix how many times tuning touches
    // the field.
    EXPECT_GE(counts.count("recent"), 1);

    halfSecond();
    halfSecond();
    halfSecond();
    EXPECT_TRUE(object.everPlayed());
    // Only the codec names are kept, in capitals: "h264 1280x720" gives H264 and "aac stereo"
    // gives AAC.
    EXPECT_EQ(object.chips(), (QStringList{"H264", "AAC"}));
    EXPECT_EQ(object.cachedChips(), (QStringList{"H264", "AAC"}));
    // cachedChips and everPlayed have both changed since the count began, and each of them tells
    // chips.
    EXPECT_GE(counts.count("chips"), 2);

    // Zapping tunes the next channel of the group once the steps pause.
    session->zap(1);
    timers.advance(LiveSession::kZapDelay);
    EXPECT_EQ(object.channel()["id"], "2");
    // The new channel has shown no picture yet, so everPlayed is false again, and the channel
    // before it has moved to second place in recent.
    EXPECT_FALSE(object.everPlayed());
    EXPECT_EQ(at(object.recent(), "1.id"), "1");
    session->end();
}

TEST_F(LiveSessionObjectTest, OsdVisibleWrittenReachesTheSession) {
    object.bind(session);
    const ChangeCounts counts(object);
    // setProperty() goes through the meta-object as a QML write does, and returns false for a name
    // that the class does not declare as a property.
    EXPECT_TRUE(object.setProperty("osdVisible", true));
    EXPECT_TRUE(session->osdVisible());
    EXPECT_TRUE(object.osdVisible());
    // The write and the session's own change must add up to one signal, not two.
    EXPECT_EQ(counts.count("osdVisible"), 1);
    EXPECT_TRUE(object.setProperty("osdVisible", false));
    EXPECT_FALSE(session->osdVisible());
    EXPECT_EQ(counts.count("osdVisible"), 2);

    // Unbound, a write goes nowhere.
    object.bind(nullptr);
    object.setOsdVisible(true);
    EXPECT_FALSE(session->osdVisible());
    EXPECT_FALSE(object.osdVisible());
}

TEST_F(LiveSessionObjectTest, FitWrittenReachesTheEngineClamped) {
    object.bind(session);
    const ChangeCounts counts(object);
    struct Case {
        int written;
        FitMode applied;
    };
    // Numbers out of range are moved to the nearest mode instead of being refused: 7 ends at fill,
    // which is 2, and -3 at fit, which is 0.
    const Case cases[] = {
        {1, FitMode::zoom}, {2, FitMode::fill}, {0, FitMode::fit}, {7, FitMode::fill}, {-3, FitMode::fit}};
    for (const Case& c : cases) {
        EXPECT_TRUE(object.setProperty("fit", c.written)) << c.written;
        EXPECT_EQ(engine.fitMode(), c.applied) << c.written;
        // Reading back gives the mode applied, not the number written.
        EXPECT_EQ(object.fit(), rawValue(c.applied)) << c.written;
    }
    // Each row applies a different mode from the row before it, so five writes give five signals.
    EXPECT_EQ(counts.count("fit"), 5);

    // Unbound, a write goes nowhere.
    object.bind(nullptr);
    // The last row left the engine at fit, so a 2 that still got through would show as fill.
    object.setFit(2);
    EXPECT_EQ(engine.fitMode(), FitMode::fit);
    EXPECT_EQ(object.fit(), 0);
}

TEST_F(LiveSessionObjectTest, InvokablesReachTheSession) {
    struct Case {
        const char* method;
        const char* property; // what the session then shows
    };
    const Case cases[] = {{"tapVideo", "osdVisible"}, {"relock", "lockBadge"}, {"openRecent", "recentPanel"}};
    for (const Case& c : cases) {
        session = make(first);
        pump();
        session->start();
        // The recent panel leaves out the playing channel, so a second one is played to leave a
        // row in it.
        session->playChannel(second, false);
        // start() shows the OSD, so it is hidden again here; otherwise tapVideo would find its
        // property already true and prove nothing.
        session->setOsdVisible(false);
        object.bind(session);
        EXPECT_FALSE(object.property(c.property).toBool()) << c.method;
        // The result only tells that a method of this name was found and called, so the property
        // is read afterwards to see the effect.
        EXPECT_TRUE(QMetaObject::invokeMethod(&object, c.method)) << c.method;
        EXPECT_TRUE(object.property(c.property).toBool()) << c.method;
        session->end();
        // Unbound, nothing is called.
        object.bind(nullptr);
        // Still true without a session: the method exists and can be called.
        EXPECT_TRUE(QMetaObject::invokeMethod(&object, c.method)) << c.method;
    }
}

TEST_F(LiveSessionObjectTest, PlayRecentPlaysTheRowsCatalogChannelThroughThePlayCommand) {
    object.bind(session);
    session->start();
    session->playChannel(second, false);
    session->playChannel(third, false);
    // The panel leaves out the playing channel.
    const QVariantList rows = object.recentRows();
    // Channels 1, 2 and 3 were played in that order and 3 is on screen, which leaves 2 and 1, the
    // latest first.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(at(rows, "0.id"), "2");
    EXPECT_EQ(at(rows, "1.id"), "1");

    struct Case {
        int row;
        std::vector<Channel> played;
    };
    // Row 2 is one past the end and -1 lies before the start, so both play nothing. The rows keep
    // their places between cases: after row 1 has been played, row 0 is still the second channel.
    const Case cases[] = {{1, {stored(first)}}, {0, {stored(second)}}, {2, {}}, {-1, {}}};
    for (const Case& c : cases) {
        played.clear();
        object.playRecent(c.row);
        EXPECT_EQ(played, c.played) << c.row;
    }
    // Unbound there are no rows to play.
    object.bind(nullptr);
    EXPECT_EQ(object.recentRows(), QVariantList());
    object.playRecent(0);
    EXPECT_EQ(played, std::vector<Channel>{});
    session->end();
}

} // namespace
} // namespace ondrel::test
