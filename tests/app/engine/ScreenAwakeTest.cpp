#include "app/engine/ScreenAwake.h"

#include "EngineTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ondrel {
namespace {

using test::waitUntil;

// A session bus of the test's own: a dbus-daemon started for it and stopped with it.
class PrivateBus {
public:
    PrivateBus() {
        if (const auto line = daemon_.waitFor("unix:", std::chrono::seconds(10)))
            address_ = QString::fromStdString(*line).trimmed();
    }
    const QString& address() const { return address_; }
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    // Ended with the bus (SIGTERM, then SIGKILL).
    test::ChildProcess daemon_{{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"},
                               {}};
    QString address_;
};

// The desktop's screen-saver service as far as the hold uses it, recording its calls. "Barrier"
// answers once every call sent before it has been handled.
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    struct Inhibit {
        QString application;
        QString reason;
        uint cookie;
    };
    std::vector<Inhibit> inhibits;
    std::vector<uint> uninhibits;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QList<QVariant> args = message.arguments();
        if (message.member() == "Inhibit" && args.size() == 2) {
            const uint cookie = 40 + static_cast<uint>(inhibits.size()) + 1;
            inhibits.push_back({args[0].toString(), args[1].toString(), cookie});
            return connection.send(message.createReply(QVariant::fromValue(cookie)));
        }
        if (message.member() == "UnInhibit" && args.size() == 1) {
            uninhibits.push_back(args[0].toUInt());
            return connection.send(message.createReply());
        }
        if (message.member() == "Barrier") return connection.send(message.createReply());
        return false;
    }
};

class ScreenAwakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        service = bus.connect(QStringLiteral("screensaver"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerService(DisplaySleepHold::kService));
        ASSERT_TRUE(service.registerVirtualObject(DisplaySleepHold::kPath, &fake));
        player = bus.connect(QStringLiteral("player"));
        ASSERT_TRUE(player.isConnected());
    }
    void TearDown() override {
        service.unregisterObject(DisplaySleepHold::kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
    }

    // Waits until the service has handled everything the player's connection sent so far.
    void barrier() {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            DisplaySleepHold::kService, DisplaySleepHold::kPath, DisplaySleepHold::kService, "Barrier");
        QDBusPendingCallWatcher watcher(player.asyncCall(call));
        ASSERT_TRUE(waitUntil([&] { return watcher.isFinished(); }, 10'000));
    }
    size_t inhibits() const { return fake.inhibits.size(); }

    PrivateBus bus;
    FakeScreenSaver fake;
    QDBusConnection service{QString()};
    QDBusConnection player{QString()};
    int first = 0;
    int second = 0;
};

TEST_F(ScreenAwakeTest, OneInhibitionWhileAnyOwnerHoldsIt) {
    DisplaySleepHold hold(player);
    hold.acquire(&first);
    hold.acquire(&first);
    ASSERT_TRUE(waitUntil([&] { return inhibits() == 1; }));
    hold.acquire(&second);
    hold.release(&first);
    barrier();
    EXPECT_EQ(inhibits(), 1u) << "an acquire while held asks nothing";
    EXPECT_TRUE(fake.uninhibits.empty()) << "the second owner still holds it";
    EXPECT_TRUE(hold.active());
    EXPECT_EQ(fake.inhibits.front().application, "Ondrel Player");
    EXPECT_EQ(fake.inhibits.front().reason, "Wiedergabe");

    hold.release(&second);
    ASSERT_TRUE(waitUntil([&] { return !fake.uninhibits.empty(); }));
    EXPECT_EQ(fake.uninhibits, std::vector<uint>{fake.inhibits.front().cookie});
    EXPECT_FALSE(hold.active());
}

TEST_F(ScreenAwakeTest, AnOwnerCountsOnce) {
    DisplaySleepHold hold(player);
    hold.acquire(&first);
    hold.acquire(&first);
    ASSERT_TRUE(waitUntil([&] { return inhibits() == 1 && hold.active(); }));
    barrier();
    hold.release(&first);
    ASSERT_TRUE(waitUntil([&] { return fake.uninhibits.size() == 1; }));
    EXPECT_FALSE(hold.active());
}

TEST_F(ScreenAwakeTest, AReleaseBeforeTheCookieEndsTheInhibitionWhenItComes) {
    DisplaySleepHold hold(player);
    hold.acquire(&first);
    hold.release(&first);
    ASSERT_TRUE(waitUntil([&] { return fake.uninhibits.size() == 1; }));
    EXPECT_EQ(inhibits(), 1u);
    EXPECT_EQ(fake.uninhibits.front(), fake.inhibits.front().cookie);
    EXPECT_FALSE(hold.active());
}

TEST_F(ScreenAwakeTest, AReleaseWithoutAnAcquireDoesNothing) {
    DisplaySleepHold hold(player);
    hold.release(&first);
    barrier();
    EXPECT_EQ(inhibits(), 0u);
    EXPECT_TRUE(fake.uninhibits.empty());
}

TEST_F(ScreenAwakeTest, WithoutTheServiceNothingIsHeldAndTheNextAcquireAsksAgain) {
    service.unregisterService(DisplaySleepHold::kService);
    DisplaySleepHold hold(player);
    hold.acquire(&first);
    ASSERT_TRUE(waitUntil([&] { return !hold.active(); }));
    EXPECT_EQ(inhibits(), 0u);

    ASSERT_TRUE(service.registerService(DisplaySleepHold::kService));
    hold.acquire(&second);
    ASSERT_TRUE(waitUntil([&] { return inhibits() == 1 && hold.active(); }));
}

TEST(ScreenAwakeNoBusTest, WithoutABusNothingHappens) {
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/ondrel-bus"),
                                                         QStringLiteral("none"));
    ASSERT_FALSE(none.isConnected());
    {
        DisplaySleepHold hold(none);
        int owner = 0;
        hold.acquire(&owner);
        EXPECT_FALSE(hold.active());
        hold.release(&owner);
        EXPECT_FALSE(hold.active());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

TEST_F(ScreenAwakeTest, TheSessionsShareOneHoldOnTheSessionBus) {
    // Nothing in this test program opens the session bus before this point.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    int live = 0;
    int film = 0;
    ScreenAwake::acquire(&live);
    ScreenAwake::acquire(&film);
    ASSERT_TRUE(waitUntil([&] { return inhibits() == 1; }));
    ScreenAwake::release(&live);
    ScreenAwake::release(&film);
    ASSERT_TRUE(waitUntil([&] { return fake.uninhibits.size() == 1; }));
    EXPECT_EQ(inhibits(), 1u);
}

} // namespace
} // namespace ondrel
