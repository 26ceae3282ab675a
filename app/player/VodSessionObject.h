#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ondrel {

class VodSession;

// The film session of the full-window player as its overlay reads it: one change signal for
// every property, fired on each assignment the bound session makes and when the binding
// changes, so the band and panels redraw on any change. Unbound, the properties read as
// nothing plays. Main thread only.
class VodSessionObject final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY changed)
    Q_PROPERTY(QString poster READ poster NOTIFY changed)
    Q_PROPERTY(QStringList techChips READ techChips NOTIFY changed)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY changed)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString toast READ toast NOTIFY changed)
    Q_PROPERTY(bool osdVisible READ osdVisible NOTIFY changed)
    Q_PROPERTY(bool wantsExit READ wantsExit NOTIFY changed)
    Q_PROPERTY(double position READ position NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    // "list", "audio", "subs", or empty while no panel is open; the overlay closes one by
    // writing the empty text.
    Q_PROPERTY(QString panel READ panel WRITE setPanel NOTIFY changed)
    Q_PROPERTY(bool favOn READ favOn NOTIFY changed)
    Q_PROPERTY(int fit READ fit NOTIFY changed)

public:
    explicit VodSessionObject(QObject* parent = nullptr);
    ~VodSessionObject() override;

    // Follows the session from now on, or none.
    void bind(std::shared_ptr<VodSession> session);
    const std::shared_ptr<VodSession>& session() const { return session_; }

    bool active() const { return session_ != nullptr; }
    QString title() const;
    QString subtitleText() const;
    QString poster() const;
    QStringList techChips() const;
    bool isSeries() const;
    bool hasPrevious() const;
    bool hasNext() const;
    bool paused() const;
    bool loading() const;
    QString errorText() const;
    QString toast() const;
    bool osdVisible() const;
    bool wantsExit() const;
    double position() const;
    double duration() const;
    QString panel() const;
    void setPanel(const QString& panel);
    bool favOn() const;
    int fit() const;

    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void nudge(double seconds);
    Q_INVOKABLE void scrub(double fraction);
    Q_INVOKABLE void cycleFit();
    Q_INVOKABLE void step(int delta);
    Q_INVOKABLE void openPanel(const QString& panel);
    Q_INVOKABLE void toggleFavorite();
    // The controls shown with the film's hide rule, or hidden at once.
    void showDisplay();
    void hideDisplay();
    // "HH:MM:SS" of whole seconds, as the band writes its times.
    Q_INVOKABLE QString clock(double seconds) const;

signals:
    void changed();

private:
    std::shared_ptr<VodSession> session_;
    std::vector<std::shared_ptr<void>> subscriptions_;
};

} // namespace ondrel
