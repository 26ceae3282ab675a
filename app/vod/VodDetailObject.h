#pragma once

#include "core/model/vod/VodDetailModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace ondrel {

// The detail page of one film or series as QML reads it. Episodes are maps with "episodeId",
// "season", "episode", "tag", "title", "plot", "poster", "minutes", "positionSec" and
// "watched". One change signal for every property. Main thread only.
class VodDetailObject final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap item READ item NOTIFY changed)
    Q_PROPERTY(bool hasVodInfo READ hasVodInfo NOTIFY changed)
    Q_PROPERTY(bool hasSeries READ hasSeries NOTIFY changed)
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY changed)
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY changed)
    Q_PROPERTY(qint64 resumeMs READ resumeMs NOTIFY changed)
    Q_PROPERTY(bool isFav READ isFav NOTIFY changed)
    Q_PROPERTY(bool inRecent READ inRecent NOTIFY changed)
    // -1 while no season is chosen.
    Q_PROPERTY(int season READ season WRITE setSeason NOTIFY changed)
    Q_PROPERTY(bool seriesLoading READ seriesLoading NOTIFY changed)
    Q_PROPERTY(bool userPickedSeason READ userPickedSeason WRITE setUserPickedSeason NOTIFY changed)
    Q_PROPERTY(QVariantMap anchor READ anchor NOTIFY changed)
    Q_PROPERTY(double resumeSec READ resumeSec NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY changed)
    Q_PROPERTY(QString genre READ genre NOTIFY changed)
    Q_PROPERTY(QString plot READ plot NOTIFY changed)
    Q_PROPERTY(QString cast READ cast NOTIFY changed)
    Q_PROPERTY(QString director READ director NOTIFY changed)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY changed)
    Q_PROPERTY(QString background READ background NOTIFY changed)
    Q_PROPERTY(QStringList metaParts READ metaParts NOTIFY changed)

public:
    // Plays the item (a series at the episode) from the given second, in the full window.
    using Play = std::function<void(const VodDetailModel& detail, const std::optional<EpisodeRef>& episode,
                                    double fromSec)>;

    VodDetailObject(std::shared_ptr<VodDetailModel> detail, Play play, QObject* parent = nullptr);
    ~VodDetailObject() override;

    const std::shared_ptr<VodDetailModel>& detail() const { return detail_; }

    QVariantMap item() const;
    bool hasVodInfo() const { return detail_->vodInfo().has_value(); }
    bool hasSeries() const { return detail_->series().has_value(); }
    QVariantList seasons() const;
    // The episodes of the chosen season.
    QVariantList episodes() const;
    qint64 resumeMs() const { return detail_->resumeMs(); }
    bool isFav() const { return detail_->isFav(); }
    bool inRecent() const { return detail_->inRecent(); }
    int season() const { return detail_->season() ? static_cast<int>(*detail_->season()) : -1; }
    void setSeason(int season);
    bool seriesLoading() const { return detail_->seriesLoading(); }
    bool userPickedSeason() const { return detail_->userPickedSeason(); }
    void setUserPickedSeason(bool picked);
    QVariantMap anchor() const;
    double resumeSec() const { return detail_->resumeSec(); }
    QString primaryLabel() const;
    bool canPlay() const { return detail_->canPlay(); }
    QString genre() const;
    QString plot() const;
    QString cast() const;
    QString director() const;
    QString backdrop() const;
    QString background() const;
    QStringList metaParts() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void refreshMarks() { detail_->refreshMarks(); }
    Q_INVOKABLE void toggleFav() { detail_->toggleFav(); }
    Q_INVOKABLE void removeRecent() { detail_->removeRecent(); }
    // Steps to another title of the browse model's grid, by its id.
    Q_INVOKABLE bool openItem(const QString& itemId);
    // The main button: a film from its resume point, a series at its anchor episode.
    Q_INVOKABLE void play();
    // The same from the given second; the from-the-start button passes 0.
    Q_INVOKABLE void playFrom(double fromSec);
    // One episode of the page, from its own resume point.
    Q_INVOKABLE void playEpisode(const QString& episodeId);

signals:
    void changed();
    void loaded();

private:
    std::shared_ptr<VodDetailModel> detail_;
    Play play_;
};

} // namespace ondrel
