/*
 * Shows a QML dialog over a window and passes its answer to a callback. open() builds the dialog
 * on the window's own engine, attaches an UpdateQuestion as its child to receive the answer
 * signal, and hands the dialog to the window's content item. answer() then schedules the dialog's
 * deletion, which takes the reply object with it, and runs the callback.
 */
#include "app/update/UpdateQuestion.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QVariantMap>
#include <memory>
#include <stdexcept>
#include <utility>

namespace ondrel {
namespace {

constexpr const char* kDialog = "qrc:/qt/qml/Ondrel/update/UpdateDialog.qml";

// A window created from QML knows its engine through its QML context; a QQuickView created in C++
// has to be asked for its own. Other windows give null, which open() turns into an exception.
QQmlEngine* engineOf(QQuickWindow& window) {
    if (QQmlEngine* engine = qmlEngine(&window)) return engine;
    if (auto* view = qobject_cast<QQuickView*>(&window)) return view->engine();
    return nullptr;
}

} // namespace

UpdateQuestion::UpdateQuestion(std::function<void(bool accepted)> answered)
    : answered_(std::move(answered)) {}

void UpdateQuestion::open(QQuickWindow& host, const Texts& texts,
                          std::function<void(bool accepted)> answered) {
    QQmlEngine* engine = engineOf(host);
    if (!engine) throw std::runtime_error("the window has no QML engine");
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kDialog)));
    const QVariantMap properties{
        {QStringLiteral("parent"), QVariant::fromValue(host.contentItem())},
        {QStringLiteral("message"), QString::fromStdString(texts.message)},
        {QStringLiteral("informative"), QString::fromStdString(texts.informative)},
        {QStringLiteral("acceptText"), QString::fromStdString(texts.accept)},
        {QStringLiteral("declineText"), QString::fromStdString(texts.decline)},
        {QStringLiteral("warning"), texts.warning},
    };
    // Until the release at the end, the unique_ptr deletes the dialog if a later step throws.
    std::unique_ptr<QObject> dialog(component.createWithInitialProperties(properties));
    if (!dialog)
        throw std::runtime_error("the update dialog does not load: " + component.errorString().toStdString());
    // The reply goes with the dialog, and the dialog with the window's items.
    auto reply = std::make_unique<UpdateQuestion>(std::move(answered));
    reply->setParent(dialog.get());
    // The signal is declared in QML, so there is no C++ member to point to and the connection is
    // made by name and signature.
    connect(dialog.get(), SIGNAL(answered(bool)), reply.release(), SLOT(answer(bool)));
    // This is the QObject parent, which decides ownership; the "parent" property given above is
    // the item the dialog is shown in.
    dialog->setParent(host.contentItem());
    QMetaObject::invokeMethod(dialog.release(), "open");
}

void UpdateQuestion::answer(bool accepted) {
    // Emptying the member makes a second answer signal call nothing. The local copy also keeps the
    // callback alive while it runs, whatever happens to this object.
    const std::function<void(bool)> answered = std::exchange(answered_, {});
    // Later: the dialog is still finishing the click that answered.
    parent()->deleteLater();
    if (answered) answered(accepted);
}

} // namespace ondrel
