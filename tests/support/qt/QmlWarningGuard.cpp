#include "QmlWarningGuard.h"

#include "tests/support/QmlProblems.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <mutex>

namespace ondrel::test {
namespace {

struct Recorded {
    std::mutex lock;
    std::vector<std::string> problems;
    QtMessageHandler previous = nullptr;
};

Recorded& recorded() {
    static Recorded box;
    return box;
}

bool fromQml(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return false;
    const QString file = context.file ? QString::fromUtf8(context.file) : QString();
    const QString category = context.category ? QString::fromUtf8(context.category) : QString();
    return file.endsWith(".qml") || category == "qml" || category == "js" || category.startsWith("qt.qml") ||
           isQmlProblem(message.toStdString());
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Recorded& box = recorded();
    if (fromQml(type, context, message)) {
        const std::lock_guard guard(box.lock);
        box.problems.push_back(message.toStdString());
    }
    if (box.previous) box.previous(type, context, message);
}

std::vector<std::string> takeProblems() {
    Recorded& box = recorded();
    const std::lock_guard guard(box.lock);
    return std::exchange(box.problems, {});
}

void failFor(const std::vector<std::string>& problems, const char* when) {
    for (const std::string& problem : problems)
        ADD_FAILURE() << "QML problem " << when << ": " << problem;
}

// Starts each test with nothing recorded and fails it on what it left.
class PerTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { failFor(takeProblems(), "before this test"); }
    void OnTestEnd(const ::testing::TestInfo&) override { failFor(takeProblems(), "in this test"); }
};

// What the application's end or a global set-up reported.
class AtEnd final : public ::testing::Environment {
public:
    void TearDown() override { failFor(takeProblems(), "outside a test"); }
};

// Registered before main: adding an environment while GoogleTest sets its environments up, as a
// test program's own environment that makes the application does, would invalidate its list.
// GoogleTest owns registered environments.
[[maybe_unused]] ::testing::Environment* const kAtEnd = ::testing::AddGlobalTestEnvironment(new AtEnd);

} // namespace

void installQmlWarningGuard() {
    static const bool installed = [] {
        recorded().previous = qInstallMessageHandler(handle);
        // GoogleTest owns the listener.
        ::testing::UnitTest::GetInstance()->listeners().Append(new PerTest);
        return true;
    }();
    (void)installed;
}

std::vector<std::string> qmlProblemsSoFar() {
    Recorded& box = recorded();
    const std::lock_guard guard(box.lock);
    return box.problems;
}

} // namespace ondrel::test
