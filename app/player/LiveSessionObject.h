#pragma once

#include "core/records/Channel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace ondrel {

class LiveSession;

// The live session of the full-window player as its views read it: every published field of
// the bound session is a property whose change signal fires on each assignment the session
// makes and whenever the binding changes; unbound, each reads as the field's default value.
// Records read as maps keyed by their field names, absent values as undefined (see
// SessionValues.h). Main thread only.
class LiveSessionObject final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    // Of every player session.
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QVariantMap channel READ channel NOTIFY channelChanged)
    Q_PROPERTY(QVariant zapNav READ zapNav NOTIFY zapNavChanged)
    Q_PROPERTY(QVariant seekTarget READ seekTarget NOTIFY seekTargetChanged)
    Q_PROPERTY(QVariant archiveEvent READ archiveEvent NOTIFY archiveEventChanged)
    Q_PROPERTY(bool archiveLoading READ archiveLoading NOTIFY archiveLoadingChanged)
    Q_PROPERTY(QVariant archiveError READ archiveError NOTIFY archiveErrorChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(QVariant length READ length NOTIFY lengthChanged)
    // The player's fit mode through the session's engine, which clamps and stores it.
    Q_PROPERTY(int fit READ fit WRITE setFit NOTIFY fitChanged)
    // Of the live session.
    Q_PROPERTY(bool favOn READ favOn NOTIFY favOnChanged)
    Q_PROPERTY(QVariant event READ event NOTIFY eventChanged)
    Q_PROPERTY(QVariant nextEvent READ nextEvent NOTIFY nextEventChanged)
    Q_PROPERTY(bool identityResolved READ identityResolved NOTIFY identityResolvedChanged)
    Q_PROPERTY(QStringList cachedChips READ cachedChips NOTIFY cachedChipsChanged)
    Q_PROPERTY(bool osdVisible READ osdVisible WRITE setOsdVisible NOTIFY osdVisibleChanged)
    Q_PROPERTY(QVariant badge READ badge NOTIFY badgeChanged)
    Q_PROPERTY(bool everPlayed READ everPlayed NOTIFY everPlayedChanged)
    Q_PROPERTY(bool connectCard READ connectCard NOTIFY connectCardChanged)
    Q_PROPERTY(bool noAnswer READ noAnswer NOTIFY noAnswerChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool lockBadge READ lockBadge NOTIFY lockBadgeChanged)
    Q_PROPERTY(bool recentPanel READ recentPanel NOTIFY recentPanelChanged)
    Q_PROPERTY(bool subsPanel READ subsPanel NOTIFY subsPanelChanged)
    Q_PROPERTY(QVariantList recent READ recent NOTIFY recentChanged)
    Q_PROPERTY(bool archivePanel READ archivePanel NOTIFY archivePanelChanged)
    Q_PROPERTY(bool archivePaused READ archivePaused NOTIFY archivePausedChanged)
    Q_PROPERTY(QVariantMap nowTitles READ nowTitles NOTIFY nowTitlesChanged)
    Q_PROPERTY(QVariant linkText READ linkText NOTIFY linkTextChanged)
    Q_PROPERTY(int linkStalls READ linkStalls NOTIFY linkStallsChanged)
    Q_PROPERTY(QVariantMap quality READ quality NOTIFY qualityChanged)
    Q_PROPERTY(bool barsPill READ barsPill NOTIFY barsPillChanged)
    Q_PROPERTY(bool refusalStopped READ refusalStopped NOTIFY refusalStoppedChanged)
    Q_PROPERTY(QVariant statusSentence READ statusSentence NOTIFY statusSentenceChanged)
    Q_PROPERTY(QVariant httpCode READ httpCode NOTIFY httpCodeChanged)
    Q_PROPERTY(QVariant debugLastHttp READ debugLastHttp NOTIFY debugLastHttpChanged)
    Q_PROPERTY(int debugErrors READ debugErrors NOTIFY debugErrorsChanged)
    Q_PROPERTY(int debugOpens READ debugOpens NOTIFY debugOpensChanged)
    Q_PROPERTY(QVariant sourceChId READ sourceChId NOTIFY sourceChIdChanged)
    Q_PROPERTY(QVariantList archiveRowsCache READ archiveRowsCache NOTIFY archiveRowsCacheChanged)
    Q_PROPERTY(QVariant stallCard READ stallCard NOTIFY stallCardChanged)
    Q_PROPERTY(QVariant reportBox READ reportBox NOTIFY reportBoxChanged)
    // LiveSession::chips(): the stream's own chips once known, else the stored ones.
    Q_PROPERTY(QStringList chips READ chips NOTIFY chipsChanged)

public:
    // Plays a catalog channel as the model's play command does.
    using PlayCommand = std::function<void(const Channel&)>;

    explicit LiveSessionObject(PlayCommand play, QObject* parent = nullptr);
    ~LiveSessionObject() override;

    // Follows the session from now on, or none; the earlier one is no longer followed.
    void bind(std::shared_ptr<LiveSession> session);
    const std::shared_ptr<LiveSession>& session() const { return session_; }

    bool active() const { return session_ != nullptr; }
    QString mode() const;
    QVariantMap channel() const;
    QVariant zapNav() const;
    QVariant seekTarget() const;
    QVariant archiveEvent() const;
    bool archiveLoading() const;
    QVariant archiveError() const;
    double position() const;
    QVariant length() const;
    int fit() const;
    void setFit(int mode);
    bool favOn() const;
    QVariant event() const;
    QVariant nextEvent() const;
    bool identityResolved() const;
    QStringList cachedChips() const;
    bool osdVisible() const;
    QVariant badge() const;
    bool everPlayed() const;
    bool connectCard() const;
    bool noAnswer() const;
    bool locked() const;
    bool lockBadge() const;
    bool recentPanel() const;
    bool subsPanel() const;
    QVariantList recent() const;
    bool archivePanel() const;
    bool archivePaused() const;
    QVariantMap nowTitles() const;
    QVariant linkText() const;
    int linkStalls() const;
    QVariantMap quality() const;
    bool barsPill() const;
    bool refusalStopped() const;
    QVariant statusSentence() const;
    QVariant httpCode() const;
    QVariant debugLastHttp() const;
    int debugErrors() const;
    int debugOpens() const;
    QVariant sourceChId() const;
    QVariantList archiveRowsCache() const;
    QVariant stallCard() const;
    QVariant reportBox() const;
    QStringList chips() const;
    void setOsdVisible(bool visible);

    Q_INVOKABLE void tapVideo();
    Q_INVOKABLE void relock();
    Q_INVOKABLE void openRecent();
    // The rows of the recent-channels panel, as maps like `recent`.
    Q_INVOKABLE QVariantList recentRows() const;
    // Plays the catalog channel of a panel row; nothing when the row is gone.
    Q_INVOKABLE void playRecent(int row);

    // The overlay of the full-window player: the catch-up panel and transport, the panel
    // handshakes it takes over, and the signal-bars check after a panel change.
    Q_INVOKABLE void openArchivePanel();
    Q_INVOKABLE void clearArchivePanel();
    Q_INVOKABLE void clearRecentPanel();
    Q_INVOKABLE void refreshBarsPill();
    Q_INVOKABLE void archiveNudge(double seconds);
    Q_INVOKABLE void archiveTogglePause();
    Q_INVOKABLE void archiveScrub(double fraction);
    // Replays the programme at that position of `archiveRowsCache`; nothing when it is gone.
    Q_INVOKABLE void playArchiveRow(int row);

    // The status cards: the connection report's "more" and close actions, and the no-answer
    // card's retry (true when it retried).
    Q_INVOKABLE void reportBoxMore();
    Q_INVOKABLE void reportBoxClosed();
    Q_INVOKABLE bool activateCard();

signals:
    void activeChanged();
    void modeChanged();
    void channelChanged();
    void zapNavChanged();
    void seekTargetChanged();
    void archiveEventChanged();
    void archiveLoadingChanged();
    void archiveErrorChanged();
    void positionChanged();
    void lengthChanged();
    void fitChanged();
    void favOnChanged();
    void eventChanged();
    void nextEventChanged();
    void identityResolvedChanged();
    void cachedChipsChanged();
    void osdVisibleChanged();
    void badgeChanged();
    void everPlayedChanged();
    void connectCardChanged();
    void noAnswerChanged();
    void lockedChanged();
    void lockBadgeChanged();
    void recentPanelChanged();
    void subsPanelChanged();
    void recentChanged();
    void archivePanelChanged();
    void archivePausedChanged();
    void nowTitlesChanged();
    void linkTextChanged();
    void linkStallsChanged();
    void qualityChanged();
    void barsPillChanged();
    void refusalStoppedChanged();
    void statusSentenceChanged();
    void httpCodeChanged();
    void debugLastHttpChanged();
    void debugErrorsChanged();
    void debugOpensChanged();
    void sourceChIdChanged();
    void archiveRowsCacheChanged();
    void stallCardChanged();
    void reportBoxChanged();
    void chipsChanged();

private:
    PlayCommand play_;
    std::shared_ptr<LiveSession> session_;
    std::vector<std::shared_ptr<void>> subscriptions_;
};

} // namespace ondrel
