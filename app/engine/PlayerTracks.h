#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace ondrel {

class PlayerController;

// The player's audio and subtitle lists for the overlay's top bar and panels: read again
// whenever the player's state or chips change and after every choice, so a choice redraws
// the panel at once. Without a player both lists are empty. Main thread only.
class PlayerTracks : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* player READ player WRITE setPlayer NOTIFY changed)
    // Lists of {id, name}; the subtitle list keeps its switch-off entry (negative id).
    Q_PROPERTY(QVariantList audio READ audio NOTIFY changed)
    Q_PROPERTY(QVariantList subs READ subs NOTIFY changed)
    Q_PROPERTY(QVariantList subtitleIds READ subtitleIds NOTIFY changed)
    Q_PROPERTY(int currentAudio READ currentAudio NOTIFY changed)
    Q_PROPERTY(int currentSub READ currentSub NOTIFY changed)

public:
    using QObject::QObject;

    QObject* player() const;
    void setPlayer(QObject* player);
    QVariantList audio() const { return audio_; }
    QVariantList subs() const { return subs_; }
    QVariantList subtitleIds() const;
    int currentAudio() const { return currentAudio_; }
    int currentSub() const { return currentSub_; }

    Q_INVOKABLE void setAudio(int id);
    Q_INVOKABLE void setSub(int id);
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    QPointer<PlayerController> player_;
    QVariantList audio_;
    QVariantList subs_;
    int currentAudio_ = -1;
    int currentSub_ = -1;
};

} // namespace ondrel
