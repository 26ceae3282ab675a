#pragma once

#include "app/settings/SettingsPage.h"
#include "core/base/WorkerPool.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace ondrel {

// The cache page: how much the cache folders hold and the button that empties them. The
// measurements and the clear run on a worker, as a large folder would freeze the window; the
// size shows "…" while one runs. Each page made anew starts with neither figure. Main thread.
class CachePaneModel : public SettingsPage {
    Q_OBJECT
    // "…" until a measurement has ended, else the formatted size.
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    // Empty until the button was used on this page, else the formatted amount freed.
    Q_PROPERTY(QString freedText READ freedText NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    // The folders to measure and empty; empty: the program's own.
    Q_PROPERTY(QStringList folders READ folders WRITE setFolders)

public:
    explicit CachePaneModel(QObject* parent = nullptr);
    ~CachePaneModel() override;

    QString sizeText() const;
    QString freedText() const;
    bool working() const { return working_ > 0; }
    QStringList folders() const { return folders_; }
    void setFolders(const QStringList& folders) { folders_ = folders; }

    std::optional<int64_t> bytes() const { return bytes_; }
    std::optional<int64_t> freed() const { return freed_; }

    // The page appeared: measure.
    Q_INVOKABLE void measure();
    // The button: empty the folders, then measure again. A press while one runs is ignored.
    Q_INVOKABLE void clear();

private:
    void settle(std::optional<int64_t> freed, int64_t bytes);

    QStringList folders_;
    std::optional<int64_t> bytes_;
    std::optional<int64_t> freed_;
    int working_ = 0;
    bool clearing_ = false;
    // Stopped first, in the destructor, while the page still exists.
    std::unique_ptr<WorkerPool> worker_ = std::make_unique<WorkerPool>(1);
};

} // namespace ondrel
