#pragma once

#include "core/base/TimerSource.h"
#include "core/reports/report/ReportBoxModel.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The connection-report box as its sheet shows it, with the sheet's own state: the drag, the
// second test asked for from here, the turn-off question and the auto-close timer. One
// instance per shown sheet: the screen makes it when a box appears, feeds later boxes to it
// and drops it when the sheet goes. Once it has asked to close (or to turn reports off) it
// stays quiet, so a late timer cannot close a box shown after it. Main thread only.
class ReportBoxViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY boxChanged)
    // Per pair {label, icon, tint}.
    Q_PROPERTY(QVariantList rings READ rings NOTIFY boxChanged)
    Q_PROPERTY(QString sentence READ sentence NOTIFY boxChanged)
    Q_PROPERTY(bool hasSupport READ hasSupport NOTIFY boxChanged)
    Q_PROPERTY(QString support READ support NOTIFY boxChanged)
    Q_PROPERTY(bool shareShown READ shareShown NOTIFY boxChanged)
    Q_PROPERTY(QString shareLabel READ shareLabel NOTIFY boxChanged)
    Q_PROPERTY(QString shareUrl READ shareUrl NOTIFY boxChanged)
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY boxChanged)
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY stateChanged)
    Q_PROPERTY(bool moreRunning READ moreRunning NOTIFY stateChanged)
    Q_PROPERTY(QString offButton READ offButton NOTIFY boxChanged)
    Q_PROPERTY(QString offTitle READ offTitle NOTIFY boxChanged)
    Q_PROPERTY(QString offBody READ offBody NOTIFY boxChanged)
    Q_PROPERTY(QString noText READ noText CONSTANT)
    Q_PROPERTY(QString yesText READ yesText CONSTANT)
    Q_PROPERTY(bool askOff READ askOff NOTIFY stateChanged)
    Q_PROPERTY(double drag READ drag NOTIFY dragChanged)
    Q_PROPERTY(double offset READ offset NOTIFY dragChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY dragChanged)
    Q_PROPERTY(int timerGen READ timerGen NOTIFY stateChanged)

public:
    using TextLookup = std::function<std::string(std::string_view)>;

    static constexpr std::chrono::seconds kCloseAfter{20};
    static constexpr std::chrono::seconds kCloseAfterMore{32};
    // A drag down by more than this closes the sheet.
    static constexpr double kCloseDrag = 90;
    static constexpr const char* kNoKey = "I18n.nein";
    static constexpr const char* kYesKey = "I18n.ja";

    struct RingPiece {
        std::string label;
        std::string icon;
        QColor tint;
        friend bool operator==(const RingPiece&, const RingPiece&) = default;
    };

    // `text` looks up the confirmation's two button texts by key. `moreOffered`: whether the
    // screen can start the second test; without it the sheet has no more button.
    ReportBoxViewModel(ReportBoxModel::Box box, bool moreOffered, TimerSource& timers, TextLookup text,
                       QObject* parent = nullptr);
    ~ReportBoxViewModel() override;

    // The ring row: one pair per label that has a ring.
    static std::vector<RingPiece> ringRow(const std::vector<std::string>& labels,
                                          const std::vector<ReportBoxModel::Ring>& rings);
    // Only a link that parses is offered.
    static bool shareOffered(const ReportBoxModel::Box& box);
    static QColor dim();
    static QColor bright();

    // New content, such as the second test's result: re-arms the auto-close with the short time.
    // While the second test runs, a box equal to the one shown is its answer too.
    void setBox(const ReportBoxModel::Box& box);
    const ReportBoxModel::Box& box() const { return box_; }

    QString title() const;
    QVariantList rings() const;
    QString sentence() const;
    bool hasSupport() const { return box_.support.has_value(); }
    QString support() const;
    bool shareShown() const { return shareOffered(box_); }
    QString shareLabel() const;
    QString shareUrl() const;
    bool moreShown() const { return moreOffered_ && !box_.moreButton.empty(); }
    QString moreLabel() const;
    bool moreRunning() const { return moreRunning_; }
    QString offButton() const;
    QString offTitle() const;
    QString offBody() const;
    QString noText() const;
    QString yesText() const;
    bool askOff() const { return askOff_; }
    double drag() const { return drag_; }
    double offset() const { return drag_ > 0 ? drag_ : 0; }
    bool dragging() const { return dragging_; }
    int timerGen() const { return timerGen_; }
    bool closed() const { return closed_; }

    // The sheet is on screen: the auto-close starts.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void pressMore();
    Q_INVOKABLE void pressOk();
    Q_INVOKABLE void pressOff();
    Q_INVOKABLE void cancelOff();
    Q_INVOKABLE void confirmOff();
    // The vertical translation of a drag in progress, and the one it ended with.
    Q_INVOKABLE void dragMoved(double translationY);
    Q_INVOKABLE void dragEnded(double translationY);

signals:
    void boxChanged();
    void stateChanged();
    void dragChanged();
    void closeRequested();
    void turnOffRequested();
    void moreRequested();

private:
    void armClose();
    void bumpTimer();
    void close();

    ReportBoxModel::Box box_;
    bool moreOffered_;
    TimerSource& timers_;
    TextLookup text_;
    double drag_ = 0;
    bool dragging_ = false;
    bool moreRunning_ = false;
    int timerGen_ = 0;
    bool askOff_ = false;
    bool shown_ = false;
    bool closed_ = false;
    std::unique_ptr<TimerSource::Handle> closeTimer_;
};

} // namespace ondrel
