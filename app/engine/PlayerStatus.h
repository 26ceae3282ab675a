#pragma once

#include <QObject>
#include <QPointer>

namespace ondrel {

class PlayerController;

// The player's named states for the views where no session speaks for it: whether it opens
// (or buffers), whether it failed, whether it plays a live stream, and its fit mode, which a
// write clamps, stores and applies. Each change signal fires with the player's own. Without a
// player every state reads false and the fit 0. Main thread only.
class PlayerStatus final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool playingLive READ playingLive NOTIFY playingLiveChanged)
    Q_PROPERTY(int fit READ fit WRITE setFit NOTIFY fitChanged)

public:
    explicit PlayerStatus(PlayerController* player, QObject* parent = nullptr);

    bool opening() const;
    bool failed() const;
    bool playingLive() const;
    int fit() const;
    void setFit(int mode);

signals:
    void openingChanged();
    void failedChanged();
    void playingLiveChanged();
    void fitChanged();

private:
    QPointer<PlayerController> player_;
};

} // namespace ondrel
