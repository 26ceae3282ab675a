#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>

namespace ondrel {

class AppModel;

// The adult PIN request of the film and series tabs through the application's one PIN check,
// shown by the shared prompts: `ask` runs its callback at once while adult content is open in
// the program, else after the right PIN; a wrong PIN gets the application's toast, a cancel
// nothing. The view never sees the stored PIN.
class VodPinAsk : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)

public:
    using QObject::QObject;

    QObject* model() const;
    void setModel(QObject* model);

    Q_INVOKABLE void ask(const QJSValue& then);
    // The answers of the prompts; the name and deletion prompts are never asked here.
    Q_INVOKABLE void answerPin(int token, const QVariant& typed);
    Q_INVOKABLE void answerName(int, const QVariant&) {}
    Q_INVOKABLE void answerDelete(int, bool) {}

signals:
    void modelChanged();
    void pinWanted(int token, const QString& message);
    void nameWanted(int token, const QString& title, const QString& name);
    void deleteWanted(int token, const QString& message, const QString& body);

private:
    QPointer<AppModel> model_;
    std::map<int, std::function<void(const QVariant&)>> waiting_;
    int nextToken_ = 1;
};

} // namespace ondrel
