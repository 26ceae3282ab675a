#pragma once

#include "app/search/SearchModel.h"
#include "core/base/WorkerPool.h"

#include <QObject>
#include <memory>
#include <optional>

namespace ondrel {

class CatalogStore;
class Clock;
class EpgStore;
class MainQueue;
class Preferences;
class TimerSource;

// Keeps one search model for the active playlist and catalog store: the same model while
// both stay, a new one when either changes, none without a store, a guide or a playlist.
// Main thread only.
class SearchBox : public QObject {
    Q_OBJECT
    Q_PROPERTY(ondrel::SearchModel* sm READ sm NOTIFY smChanged)

public:
    struct Setup {
        Preferences& prefs;
        TimerSource& timers;
        MainQueue& main;
        const Clock& clock;
    };

    explicit SearchBox(Setup setup, QObject* parent = nullptr);
    ~SearchBox() override;

    SearchModel* sm() const { return sm_.get(); }
    SearchModel* model(CatalogStore* store, EpgStore* epg, std::optional<int64_t> activeId);

signals:
    void smChanged();

private:
    Setup setup_;
    // Searches and region maps; the model's answers come back through the main queue.
    WorkerPool workers_{2};
    std::unique_ptr<SearchModel> sm_;
};

} // namespace ondrel
