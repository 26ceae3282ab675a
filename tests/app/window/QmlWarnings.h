/*
 * Puts a Qt message handler in front of the installed one for the lifetime of an object, records
 * QML and JavaScript messages above info level, and fails the test at destruction if there were
 * any. The record and the former handler are static because Qt takes a plain function pointer, so
 * one object may live at a time: a second would store handle as its own predecessor and make it
 * call itself.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace ondrel::test {

// Collects the warnings and errors of the views' QML while it lives; the test fails on any.
class QmlWarnings {
public:
    QmlWarnings() {
        seen().clear();
        previous() = qInstallMessageHandler(&QmlWarnings::handle);
    }
    ~QmlWarnings() {
        qInstallMessageHandler(previous());
        EXPECT_TRUE(seen().isEmpty()) << seen().join('\n').toStdString();
    }
    QmlWarnings(const QmlWarnings&) = delete;
    QmlWarnings& operator=(const QmlWarnings&) = delete;

private:
    static QStringList& seen() {
        static QStringList messages;
        return messages;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        const QString file = context.file ? QString::fromUtf8(context.file) : QString();
        const QString category = context.category ? QString::fromUtf8(context.category) : QString();
        // One sign is enough, as the file can be missing from the context: "Main.qml:12: x is not
        // defined" matches by its text alone.
        const bool qml = file.endsWith(".qml") || message.contains(".qml:") ||
                         category.startsWith("qt.qml") || category == "qml" || category == "js";
        if (qml && type != QtDebugMsg && type != QtInfoMsg) seen().push_back(message);
        // Recorded messages are passed on too, so the usual output stays complete.
        if (previous()) previous()(type, context, message);
    }
};

} // namespace ondrel::test
