#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace ondrel::test {

// While it lives, records every warning or error that QML and its scripts print (TypeError,
// ReferenceError, binding loops, unknown properties) and fails the test if any came; other
// messages go on to the handler before it.
class QmlWarningRecorder {
public:
    QmlWarningRecorder() { previous() = qInstallMessageHandler(&record); }
    ~QmlWarningRecorder() {
        qInstallMessageHandler(previous());
        std::lock_guard lock(mutex());
        for (const std::string& line : lines())
            ADD_FAILURE() << "QML: " << line;
        lines().clear();
    }
    QmlWarningRecorder(const QmlWarningRecorder&) = delete;
    QmlWarningRecorder& operator=(const QmlWarningRecorder&) = delete;

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        const QString category = QString::fromLatin1(context.category ? context.category : "");
        const bool fromQml = category == "qml" || category == "js" || category.startsWith("qt.qml") ||
                             message.contains(".qml:") || message.contains("QML ");
        if (type != QtDebugMsg && type != QtInfoMsg && fromQml) {
            std::lock_guard lock(mutex());
            lines().push_back(message.toStdString());
            return;
        }
        if (previous())
            previous()(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> seen;
        return seen;
    }
};

} // namespace ondrel::test
