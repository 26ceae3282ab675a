#include "core/lists/index/ListIndexHolder.h"

#include "core/base/FreeMemory.h"
#include "core/base/Uuid.h"
#include "core/base/WorkerPool.h"
#include "core/lists/groups/GroupDecor.h"

#include <future>
#include <pthread.h>

namespace ondrel {

namespace {

// The one serial queue of every list-index build, named so it shows in a debugger.
SerialQueue& listIndexQueue() {
    static SerialQueue* queue = [] {
        auto* q = new SerialQueue(); // lives to the end of the process: queued work may outlast statics
        q->submit([] { pthread_setname_np(pthread_self(), "list-index"); });
        return q;
    }();
    return *queue;
}

// Where replaced indexes are freed and the memory given back, so that neither holds up the
// next build or a drain of the build queue.
SerialQueue& releaseQueue() {
    static SerialQueue* queue = new SerialQueue(); // lives to the end of the process, as the build queue
    return *queue;
}

} // namespace

ListIndexHolder& ListIndexHolder::shared() {
    static const std::shared_ptr<ListIndexHolder> holder = create();
    return *holder;
}

std::shared_ptr<ListIndexHolder> ListIndexHolder::create() {
    return std::shared_ptr<ListIndexHolder>(new ListIndexHolder());
}

ListIndex::Ptr ListIndexHolder::current() const {
    std::lock_guard guard(lock_);
    return current_;
}

std::string ListIndexHolder::addListener(Listener listener) {
    std::string id = newUuid();
    std::lock_guard guard(lock_);
    listeners_[id] = std::move(listener);
    return id;
}

void ListIndexHolder::removeListener(const std::string& id) {
    std::lock_guard guard(lock_);
    listeners_.erase(id);
}

std::vector<ListIndexHolder::Listener> ListIndexHolder::listenersLocked() const {
    std::vector<Listener> out;
    out.reserve(listeners_.size());
    for (const auto& [id, l] : listeners_)
        out.push_back(l);
    return out;
}

void ListIndexHolder::notify(const std::vector<Listener>& listeners, const ListIndex::Ptr& index) const {
    for (const Listener& l : listeners)
        if (l) l(index);
}

ChannelAliases ListIndexHolder::aliasesFor(int64_t playlistId, const std::optional<ChannelAliases>& aliases) {
    std::lock_guard guard(lock_);
    if (aliases) {
        lastAliases_[playlistId] = *aliases;
        return *aliases;
    }
    if (auto it = lastAliases_.find(playlistId); it != lastAliases_.end()) return it->second;
    return {};
}

void ListIndexHolder::onQueue(std::function<void(ListIndexHolder&)> work) {
    std::weak_ptr<ListIndexHolder> weak = weak_from_this();
    listIndexQueue().submit([weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

void ListIndexHolder::load(InputReader read, int64_t playlistId,
                           const std::optional<ChannelAliases>& aliases) {
    onQueue(
        [read = std::move(read), playlistId, use = aliasesFor(playlistId, aliases)](ListIndexHolder& self) {
            Input input = read();
            // Already on the queue: built here from the list read, which the index then keeps (the
            // store hands the same list to the shown list), not from a copy queued behind it, so the
            // catalog is held once and the build ends before the next queued work.
            if (const auto generation =
                    self.generationToBuild(playlistId, input.channels, input.films, input.series))
                self.buildAndPublish(*generation, playlistId, std::move(input.channels), input.films,
                                     input.series, use);
        });
}

void ListIndexHolder::load(StampedReader read, int64_t playlistId,
                           const std::optional<ChannelAliases>& aliases) {
    onQueue(
        [read = std::move(read), playlistId, use = aliasesFor(playlistId, aliases)](ListIndexHolder& self) {
            const Stamp now = read.stamp();
            const int64_t hints = GroupDecor::hintsVersion();
            std::optional<int64_t> known;
            {
                std::lock_guard guard(self.lock_);
                if (auto it = self.known_.find(playlistId); it != self.known_.end() && !now.empty() &&
                                                            it->second.stamp == now &&
                                                            it->second.hintsVersion == hints)
                    known = it->second.signature;
            }
            // Nothing written since the last read: answered by the current or a cached index when
            // one was built from it, else built from a fresh read.
            if (known && !self.generationToBuild(playlistId, *known)) return;
            Stamped fresh = read.read();
            const int64_t signature =
                ListIndex::signature(fresh.input.channels, fresh.input.films, fresh.input.series);
            {
                std::lock_guard guard(self.lock_);
                if (fresh.stamp.empty())
                    self.known_.erase(playlistId);
                else
                    self.known_[playlistId] = Known{fresh.stamp, hints, signature};
            }
            if (const auto generation = self.generationToBuild(playlistId, signature))
                self.buildAndPublish(*generation, playlistId, std::move(fresh.input.channels),
                                     fresh.input.films, fresh.input.series, use);
        });
}

std::optional<int64_t> ListIndexHolder::generationToBuild(int64_t playlistId,
                                                          const std::vector<Channel>& channels,
                                                          const std::vector<Pair>& films,
                                                          const std::vector<Pair>& series) {
    return generationToBuild(playlistId, ListIndex::signature(channels, films, series));
}

std::optional<int64_t> ListIndexHolder::generationToBuild(int64_t playlistId, int64_t sig) {
    int64_t generation = 0;
    ListIndex::Ptr reused;
    std::vector<Listener> listeners;
    {
        std::lock_guard guard(lock_);
        generation = ++gen_;
        if (current_->playlistId() == playlistId && current_->signature() == sig) {
            ++cacheHits_;
            return std::nullopt;
        }
        for (auto it = cache_.begin(); it != cache_.end(); ++it) {
            if ((*it)->playlistId() != playlistId || (*it)->signature() != sig) continue;
            reused = *it;
            cache_.erase(it);
            cache_.insert(cache_.begin(), reused);
            ++cacheHits_;
            current_ = reused;
            listeners = listenersLocked();
            break;
        }
    }
    if (reused) {
        notify(listeners, reused);
        return std::nullopt;
    }
    return generation;
}

bool ListIndexHolder::load(int64_t playlistId, const std::vector<Channel>& channels,
                           const std::vector<Pair>& films, const std::vector<Pair>& series,
                           const ChannelAliases& aliases) {
    const std::optional<int64_t> generation = generationToBuild(playlistId, channels, films, series);
    if (!generation) return true;
    std::weak_ptr<ListIndexHolder> weak = weak_from_this();
    // The inputs are copied only when a build is queued.
    listIndexQueue().submit(
        [weak, generation = *generation, playlistId, channels, films, series, aliases]() mutable {
            if (auto self = weak.lock())
                self->buildAndPublish(generation, playlistId, std::move(channels), films, series, aliases);
        });
    return false;
}

void ListIndexHolder::buildAndPublish(int64_t generation, int64_t playlistId, ChannelList channels,
                                      const std::vector<Pair>& films, const std::vector<Pair>& series,
                                      const ChannelAliases& aliases) {
    // The list's last index: what did not change since is taken from it rather than decoded again.
    ListIndex::Ptr previous;
    {
        std::lock_guard guard(lock_);
        if (gen_ != generation) return;
        if (current_->playlistId() == playlistId) previous = current_;
        for (const ListIndex::Ptr& c : cache_)
            if (!previous && c->playlistId() == playlistId) previous = c;
    }
    ListIndex::Ptr index =
        ListIndex::build(playlistId, std::move(channels), films, series, aliases, generation, previous.get());
    previous.reset();
    std::vector<Listener> listeners;
    // The indexes this one replaces: freed after the listeners have the new one, and not here.
    std::vector<ListIndex::Ptr> replaced;
    {
        std::lock_guard guard(lock_);
        if (gen_ != generation) return; // overtaken while building: dropped unseen
        replaced.push_back(std::exchange(current_, index));
        ++builds_;
        for (auto it = cache_.begin(); it != cache_.end();) {
            if ((*it)->playlistId() != playlistId) {
                ++it;
                continue;
            }
            replaced.push_back(std::move(*it));
            it = cache_.erase(it);
        }
        cache_.insert(cache_.begin(), index);
        while (cache_.size() > cacheSize) {
            replaced.push_back(std::move(cache_.back()));
            cache_.pop_back();
        }
        listeners = listenersLocked();
    }
    notify(listeners, index);
    // A build frees far more than its index keeps (the list read for it, sort keys, group
    // evidence), and a replaced index as much again once no one holds it; without giving it
    // back, it stays resident until the next build reuses it.
    releaseQueue().submit([replaced = std::move(replaced)]() mutable {
        replaced.clear();
        returnFreeMemory();
    });
}

void ListIndexHolder::buildNow(int64_t playlistId, const std::vector<Channel>& channels,
                               const std::vector<Pair>& films, const std::vector<Pair>& series,
                               const ChannelAliases& aliases) {
    int64_t generation = 0;
    {
        std::lock_guard guard(lock_);
        generation = ++gen_;
    }
    buildAndPublish(generation, playlistId, channels, films, series, aliases);
}

void ListIndexHolder::drain() {
    std::promise<void> done;
    std::future<void> wait = done.get_future();
    listIndexQueue().submit([&done] { done.set_value(); });
    wait.wait();
}

void ListIndexHolder::clear() {
    std::lock_guard guard(lock_);
    ++gen_;
    current_ = ListIndex::empty();
}

void ListIndexHolder::reset() {
    std::lock_guard guard(lock_);
    ++gen_;
    current_ = ListIndex::empty();
    cache_.clear();
    builds_ = 0;
    cacheHits_ = 0;
}

long ListIndexHolder::builds() const {
    std::lock_guard guard(lock_);
    return builds_;
}

long ListIndexHolder::cacheHits() const {
    std::lock_guard guard(lock_);
    return cacheHits_;
}

std::vector<ListIndex::Ptr> ListIndexHolder::cached() const {
    std::lock_guard guard(lock_);
    return cache_;
}

} // namespace ondrel
