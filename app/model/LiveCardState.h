#pragma once

#include "app/health/SpeedStripViewModel.h"
#include "app/health/StatusLineViewModel.h"
#include "core/model/window/LiveCardRules.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace ondrel {

class AppModel;
class LiveSession;

// What the status cards over live video show, decided over a copy of the live session's fields
// each time it is read; `revision` rises whenever the session publishes a field the cards
// read. Main thread only.
class LiveCardState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // The connect card's status line, the no-answer card's and the connect card's speed strip;
    // fed whenever `revision` rises.
    Q_PROPERTY(QObject* connectLine READ connectLine CONSTANT)
    Q_PROPERTY(QObject* noAnswerLine READ noAnswerLine CONSTANT)
    Q_PROPERTY(QObject* strip READ strip CONSTANT)

public:
    explicit LiveCardState(QObject* parent = nullptr);

    QObject* modelObject() const;
    void setModel(QObject* model);
    int revision() const { return revision_; }
    QObject* connectLine() { return &connectLine_; }
    QObject* noAnswerLine() { return &noAnswerLine_; }
    QObject* strip() { return &strip_; }

    // {backdrop, connect, noAnswer, loading, title, logo, figure, hasStats, statusLine, sentence,
    // noAnswerLine, noAnswerSentence, button}.
    Q_INVOKABLE QVariantMap cards() const;

signals:
    void modelChanged();
    void revisionChanged();

private:
    void bump();
    void feedViews();
    LiveCardRules::Input input(const LiveSession& s, const std::string& lang) const;

    QPointer<AppModel> model_;
    int revision_ = 0;
    StatusLineViewModel connectLine_;
    StatusLineViewModel noAnswerLine_;
    SpeedStripViewModel strip_;
};

} // namespace ondrel
