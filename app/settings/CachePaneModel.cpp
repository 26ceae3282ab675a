/*
 * Measures and empties the cache folders on a worker and brings the figures back to the page's
 * thread. measure() and clear() raise a count, submit a job and return; the job posts its result
 * as a queued call to settle(), which stores it and emits changed. The job itself touches no
 * member, so none needs a lock.
 */
#include "app/settings/CachePaneModel.h"

#include "core/program/L10n.h"
#include "core/settings/CacheCleaner.h"

#include <QMetaObject>
#include <filesystem>
#include <vector>

namespace ondrel {
namespace {

std::vector<std::filesystem::path> foldersOf(const QStringList& folders) {
    if (folders.isEmpty()) return CacheCleaner::dirs();
    std::vector<std::filesystem::path> out;
    for (const QString& folder : folders)
        out.emplace_back(folder.toStdString());
    return out;
}

QString formatted(int64_t bytes) {
    return QString::fromStdString(CacheCleaner::format(bytes, L10n::code()));
}

} // namespace

CachePaneModel::CachePaneModel(QObject* parent)
    : SettingsPage(parent) {}

CachePaneModel::~CachePaneModel() {
    worker_.reset();
}

QString CachePaneModel::sizeText() const {
    return bytes_ && !working() ? formatted(*bytes_) : QStringLiteral("…");
}

QString CachePaneModel::freedText() const {
    return freed_ ? formatted(*freed_) : QString();
}

void CachePaneModel::measure() {
    // A count and not a flag, as a measurement and a clear may overlap: with both under way it is
    // 2, and the size appears again only when both have settled.
    ++working_;
    emit changed();
    // The page waits for its worker when it goes, so `this` outlives the work; a queued answer
    // to a page that went is dropped with it.
    worker_->submit([this, folders = foldersOf(folders_)] {
        const int64_t bytes = CacheCleaner::size(folders);
        QMetaObject::invokeMethod(
            this, [this, bytes] { settle(std::nullopt, bytes); }, Qt::QueuedConnection);
    });
}

void CachePaneModel::clear() {
    if (clearing_) return;
    clearing_ = true;
    ++working_;
    emit changed();
    // The folders are captured by value at the press, so a later setFolders() does not reach this
    // job.
    worker_->submit([this, folders = foldersOf(folders_)] {
        const int64_t freed = CacheCleaner::clear(folders);
        const int64_t bytes = CacheCleaner::size(folders);
        QMetaObject::invokeMethod(
            this, [this, freed, bytes] { settle(freed, bytes); }, Qt::QueuedConnection);
    });
}

void CachePaneModel::settle(std::optional<int64_t> freed, int64_t bytes) {
    --working_;
    bytes_ = bytes;
    // Only a clear brings a freed amount, even if it is 0. A measurement that ends in between
    // therefore leaves the old amount standing and does not allow a second clear.
    if (freed) {
        freed_ = freed;
        clearing_ = false;
    }
    emit changed();
}

} // namespace ondrel
