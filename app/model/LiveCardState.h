#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace ondrel {

class AppModel;

// What the status cards over live video show, decided over a copy of the live session's fields
// each time it is read; `revision` rises whenever the session publishes a field the cards
// read. Main thread only.
class LiveCardState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit LiveCardState(QObject* parent = nullptr);

    QObject* modelObject() const;
    void setModel(QObject* model);
    int revision() const { return revision_; }

    // {backdrop, connect, noAnswer, loading, title, logo, figure, sentence, button, ...}.
    Q_INVOKABLE QVariantMap cards() const;

signals:
    void modelChanged();
    void revisionChanged();

private:
    void bump();

    QPointer<AppModel> model_;
    int revision_ = 0;
};

} // namespace ondrel
