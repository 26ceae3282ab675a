/*
 * Reads LiveSessionObject from a small QML component to check that bindings follow the session.
 * The object is set in the root context as live, and each step changes the session or the binding
 * and then reads one property of the reader.
 */
#include "tests/app/player/PlayerTestSupport.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

namespace ondrel::test {
namespace {

// What the overlay's bindings read of the object, and a write the way QML makes it.
constexpr const char* kReader = R"(import QtQml
QtObject {
    property bool active: live.active
    property string name: live.channel.name
    property bool noBadge: live.badge === undefined
    property bool badgeWithoutCode: live.badge !== undefined && live.badge.httpCode === undefined
    property int code: live.badge !== undefined && live.badge.httpCode !== undefined ? live.badge.httpCode : -1
    property int stalls: live.linkStalls
    property int chips: live.chips.length
    function show() { live.osdVisible = true }
}
)";

TEST_F(LiveSessionObjectTest, QmlBindingsFollowTheSessionAndAbsentValuesAreUndefined) {
    offscreenApp();
    QQmlEngine qml;
    // Set before create(), since the reader's bindings look up live as soon as they are first
    // evaluated.
    qml.rootContext()->setContextProperty("live", &object);
    QQmlComponent component(&qml);
    component.setData(kReader, QUrl());
    // Declared after the engine, so the reader is destroyed before it.
    const std::unique_ptr<QObject> reader(component.create());
    ASSERT_TRUE(reader) << component.errorString().toStdString();

    struct Case {
        const char* label;
        std::function<void()> act;
        const char* property;
        QVariant expected;
    };
    // The steps build on each other and must keep their order: an empty act reads another property
    // of the state that the row above left behind.
    const Case cases[] = {
        {"unbound", [] {}, "active", false},
        {"unbound", [] {}, "noBadge", true},
        {"bound", [&] { object.bind(session); }, "active", true},
        {"bound", [] {}, "name", "Channel 1"},
        {"reconnecting", [&] { session->badge.set(RetryBadge::reconnecting(1)); }, "badgeWithoutCode", true},
        {"reconnecting", [] {}, "noBadge", false},
        {"no answer", [&] { session->badge.set(RetryBadge::noAnswer(403)); }, "code", 403},
        {"stalls", [&] { session->linkStalls.set(3); }, "stalls", 3},
        {"chips", [&] { session->cachedChips.set({"HEVC"}); }, "chips", 1},
        {"unbound again", [&] { object.bind(nullptr); }, "name", ""},
        {"unbound again", [] {}, "noBadge", true},
        {"unbound again", [] {}, "stalls", 0},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(reader->property(c.property), c.expected) << c.label << ": " << c.property;
    }

    // The last step left the object unbound, where the write in show() would go nowhere.
    object.bind(session);
    ASSERT_TRUE(QMetaObject::invokeMethod(reader.get(), "show"));
    EXPECT_TRUE(session->osdVisible());
}

} // namespace
} // namespace ondrel::test
