#pragma once

#include "app/live/LiveRows.h"
#include "core/session/overlay/PanelRows.h"
#include "core/vod/CatalogItem.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace ondrel {

class VodSession;
class VodSessionObject;

// The rows of the open side panel, told to the view row by row as they come, go or change.
class PanelRowsModel final : public LiveRowsBase {
    Q_OBJECT

public:
    enum Role { RowIdRole = Qt::UserRole + 1, LabelRole, HeaderRole, DetailRole, OnRole };

    using Source = std::function<std::vector<PanelRows::Row>()>;
    explicit PanelRowsModel(Source source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refresh() override;
    const std::vector<PanelRows::Row>& rows() const { return rows_; }

private:
    Source source_;
    std::vector<PanelRows::Row> rows_;
};

// One side panel of the full-window player: the view binds the open kind and what the
// sessions and the player publish; the title and rows follow every change. Main thread only.
class OverlayPanel : public QObject {
    Q_OBJECT
    // "", "audio", "subs", "list", "archive" or "recent".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY inputChanged)
    Q_PROPERTY(QString channelName MEMBER channelName_ WRITE setChannelName NOTIFY inputChanged)
    Q_PROPERTY(QVariant archiveEvents MEMBER archiveEvents_ WRITE setArchiveEvents NOTIFY inputChanged)
    Q_PROPERTY(QVariant archiveEvent MEMBER archiveEvent_ WRITE setArchiveEvent NOTIFY inputChanged)
    Q_PROPERTY(QVariant recent MEMBER recent_ WRITE setRecent NOTIFY inputChanged)
    Q_PROPERTY(QVariant nowTitles MEMBER nowTitles_ WRITE setNowTitles NOTIFY inputChanged)
    // Lists of {id, name}; the current entry's id.
    Q_PROPERTY(QVariant audioTracks MEMBER audioTracks_ WRITE setAudioTracks NOTIFY inputChanged)
    Q_PROPERTY(QVariant subTracks MEMBER subTracks_ WRITE setSubTracks NOTIFY inputChanged)
    Q_PROPERTY(int currentAudio MEMBER currentAudio_ WRITE setCurrentAudio NOTIFY inputChanged)
    Q_PROPERTY(int currentSub MEMBER currentSub_ WRITE setCurrentSub NOTIFY inputChanged)
    // The film session, or none: while one is bound the audio, subtitle and list panels are
    // its own and follow its every change.
    Q_PROPERTY(QObject* film READ film WRITE setFilm NOTIFY inputChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QObject* rows READ rows CONSTANT)

public:
    explicit OverlayPanel(QObject* parent = nullptr);

    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    void setChannelName(const QString& name) { update(channelName_, name); }
    void setArchiveEvents(const QVariant& value) { update(archiveEvents_, value); }
    void setArchiveEvent(const QVariant& value) { update(archiveEvent_, value); }
    void setRecent(const QVariant& value) { update(recent_, value); }
    void setNowTitles(const QVariant& value) { update(nowTitles_, value); }
    void setAudioTracks(const QVariant& value) { update(audioTracks_, value); }
    void setSubTracks(const QVariant& value) { update(subTracks_, value); }
    void setCurrentAudio(int id) { update(currentAudio_, id); }
    void setCurrentSub(int id) { update(currentSub_, id); }
    QObject* film() const;
    void setFilm(QObject* film);
    QString title() const { return title_; }
    QObject* rows() { return &rows_; }

    // What a click on a row acts on (the track id, or the position in the session's list);
    // -1 for a row that is gone.
    Q_INVOKABLE qint64 arg(int row) const;
    // Whether the open panel is the film session's; a click on one of its rows goes to act().
    Q_INVOKABLE bool filmPanel() const;
    // A click on a row of the film session's panel: a track chosen, subtitles off, the rule of
    // the playing audio language switched, or an episode or film of the list played.
    Q_INVOKABLE void act(int row);
    // Builds the panel from the inputs now.
    PanelRows::Panel panel() const;

signals:
    void inputChanged();
    void titleChanged();

private:
    template <class T>
    void update(T& field, const T& value) {
        if (field == value) return;
        field = value;
        changed();
    }
    void changed();
    VodSession* session() const;
    // The film list, fetched once while the list panel of one session is open.
    const std::vector<CatalogItem>& films();

    QString kind_;
    QString channelName_;
    QVariant archiveEvents_;
    QVariant archiveEvent_;
    QVariant recent_;
    QVariant nowTitles_;
    QVariant audioTracks_;
    QVariant subTracks_;
    int currentAudio_ = -1;
    int currentSub_ = -1;
    QPointer<VodSessionObject> film_;
    QMetaObject::Connection filmChanged_;
    const VodSession* filmsOf_ = nullptr;
    std::vector<CatalogItem> films_;
    QString title_;
    PanelRows::Panel shown_;
    PanelRowsModel rows_;
};

} // namespace ondrel
