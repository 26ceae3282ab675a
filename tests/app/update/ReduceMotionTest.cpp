/*
 * Checks how ReduceMotion::fromDesktop turns the desktop portal's answer into a yes or no, using
 * real D-Bus traffic on a private bus instead of the user's session. The fixture starts a
 * dbus-daemon, reads its address and connects a client; tests that want a portal then register the
 * fake one under the portal's well-known name. Only a clear "animations off" counts as reduced
 * motion. A missing key, a value of the wrong type, an absent portal and an unreachable bus must
 * each give false.
 */
#include "app/update/ReduceMotion.h"

#include "UpdateTestSupport.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusVariant>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace ondrel {

// The desktop portal's settings as GNOME answers them, or with the key missing.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    enum class Answer { animationsOn, animationsOff, animationsOffTwiceWrapped, notFound, notBoolean };
    // Written by the test's thread and read by Read on the portal's thread, hence atomic.
    std::atomic<Answer> answer{Answer::animationsOn};

public slots:
    QDBusVariant Read(const QString& space, const QString& key) {
        if (space != QLatin1String("org.gnome.desktop.interface") ||
            key != QLatin1String("enable-animations") || answer == Answer::notFound) {
            // Once an error reply is sent, QtDBus drops the slot's return value, so the empty
            // variant below never reaches the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such key"));
            return {};
        }
        switch (answer.load()) {
        case Answer::animationsOff:
            return QDBusVariant(false);
        case Answer::animationsOffTwiceWrapped:
            // A QDBusVariant return is already one variant on the wire, so this one arrives as a
            // variant holding a variant holding false. The reader has to unwrap both layers to see
            // the boolean.
            return QDBusVariant(QVariant::fromValue(QDBusVariant(false)));
        case Answer::notBoolean:
            // The text "false", not a boolean. The case table expects no reduced motion for it, so
            // the reader may not convert strings.
            return QDBusVariant(QStringLiteral("false"));
        default:
            return QDBusVariant(true);
        }
    }
};

namespace {

// A private session bus for the test, and the portal on its own thread and connection, so
// that the blocking read of the main thread is answered meanwhile.
class ReduceMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Printing the address to descriptor 1 puts it on the standard output that readLine reads
        // below. Without forking, the daemon stays the direct child of this QProcess, so kill in
        // TearDown reaches it.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted(10000));
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("client")));
        ASSERT_TRUE(client->isConnected());
    }

    void startPortal() {
        portalThread.start();
        // Calls to the object's slots are delivered in the thread it lives in. It has to leave the
        // main thread, which is blocked in fromDesktop while the answer is due.
        portal.moveToThread(&portalThread);
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("portal"));
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // The portal leaves the bus before its thread is stopped, and the thread is waited for because
    // a QThread must not be destroyed while running. The daemon goes last, after both connections
    // are closed. In a test that never called startPortal, quit and wait have nothing to do.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        portalThread.quit();
        portalThread.wait();
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> client;
    QThread portalThread;
    FakePortal portal;
};

TEST_F(ReduceMotionTest, ReadsGnomeAnimationsThroughThePortal) {
    startPortal();
    struct Case {
        FakePortal::Answer answer;
        bool reduced;
    };
    const Case cases[] = {
        {FakePortal::Answer::animationsOn, false},
        {FakePortal::Answer::animationsOff, true},
        {FakePortal::Answer::animationsOffTwiceWrapped, true},
        {FakePortal::Answer::notFound, false},
        {FakePortal::Answer::notBoolean, false},
    };
    for (const auto& c : cases) {
        portal.answer = c.answer;
        EXPECT_EQ(ReduceMotion::fromDesktop(*client), c.reduced) << static_cast<int>(c.answer);
    }
}

TEST_F(ReduceMotionTest, NoPortalIsNoReducedMotion) {
    EXPECT_FALSE(ReduceMotion::fromDesktop(*client));
}

TEST(ReduceMotionNoBusTest, NoSessionBusIsNoReducedMotion) {
    // Connecting to a path with no socket gives a QDBusConnection that is not connected, the state
    // fromDesktop must cope with here.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    EXPECT_FALSE(ReduceMotion::fromDesktop(none));
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

} // namespace
} // namespace ondrel

#include "ReduceMotionTest.moc"
