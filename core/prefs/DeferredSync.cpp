/*
 * Moves the wait for the disk to one thread: post() queues an open file under the lock, and run()
 * takes the whole queue at once, then syncs the newest file and closes them all with the lock
 * released. The destructor sets the quit flag and joins, and run() leaves only after the batch
 * taken along with that flag is done.
 */
#include "core/prefs/DeferredSync.h"

#include "core/trace/Trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace ondrel {
namespace {

// Syncing the folder is what makes a rename in it durable; a folder that can't be opened is passed
// over.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

DeferredSync::DeferredSync()
    : thread_([this] { run(); }) {}

DeferredSync::~DeferredSync() {
    {
        const std::lock_guard guard(lock_);
        quitting_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DeferredSync::post(int fd, std::filesystem::path folder) {
    {
        const std::lock_guard guard(lock_);
        waiting_.push_back(Written{fd, std::move(folder)});
    }
    wake_.notify_one();
}

void DeferredSync::run() {
    for (;;) {
        std::vector<Written> batch;
        bool last = false;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [&] { return quitting_ || !waiting_.empty(); });
            batch.swap(waiting_);
            // Read under the same lock as the swap, so files posted before quitting was set are in
            // this batch.
            last = quitting_;
        }
        if (!batch.empty()) {
            // The earlier files were replaced by the last one: only it has to reach the disk.
            const Written& newest = batch.back();
            if (::fsync(newest.fd) != 0)
                trace::log(std::string("AYAR hata=cannot sync ") + newest.folder.string() + ": " +
                           std::strerror(errno));
            syncFolder(newest.folder);
            for (const Written& written : batch)
                ::close(written.fd);
        }
        if (last) return;
    }
}

} // namespace ondrel
