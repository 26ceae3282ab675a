/*
 * Provides the surroundings for tests of the source synchronisation: a panel served over real
 * HTTP, a private temporary folder, and a fixture that joins them to a real catalog and client. A
 * test sets the panel's answers, runs the sync on the playlist stored by the fixture, and then
 * looks at the catalog, the log lines, the rebuild calls and the request counts. The panel answers
 * on the server's thread while the test changes it from its own, so its maps are guarded by one
 * mutex. The functions at the end build the JSON arrays that go into the panel.
 */
#pragma once

#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/sources/sync/SourceSync.h"
#include "core/sources/xtream/XtreamClient.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ondrel::test {

// An Xtream panel on the loopback server: one stream and one category array per action,
// and actions told to answer an error status.
class FakePanel {
public:
    FakePanel() {
        server.route("GET", "/player_api.php", [this](const RecordedRequest& r) { return answer(r); });
    }

    void set(const std::string& action, nlohmann::json body) {
        std::lock_guard guard(lock_);
        bodies_[action] = body.dump();
    }
    // Takes the text as it is, so a test can also serve a body that is not valid JSON.
    void setRaw(const std::string& action, std::string body) {
        std::lock_guard guard(lock_);
        bodies_[action] = std::move(body);
    }
    void fail(const std::string& action, int status) {
        std::lock_guard guard(lock_);
        failures_[action] = status;
    }
    // Ends all set failures at once; the bodies were kept meanwhile and are served again.
    void heal() {
        std::lock_guard guard(lock_);
        failures_.clear();
    }
    // Called (on the server thread) before the action is answered.
    void onAction(const std::string& action, std::function<void()> hook) {
        std::lock_guard guard(lock_);
        hooks_[action] = std::move(hook);
    }
    // Failed requests count too, because answer() counts before it looks for a failure.
    size_t calls(const std::string& action) const {
        std::lock_guard guard(lock_);
        auto it = calls_.find(action);
        return it == calls_.end() ? 0 : it->second;
    }

    HttpTestServer server;

private:
    TestResponse answer(const RecordedRequest& r) {
        const std::string action = r.queryParam("action").value_or("");
        std::function<void()> hook;
        TestResponse response;
        {
            // The lock covers only the choice of the answer. The hook is copied and called after
            // the block, since a hook that calls set() or fail() would otherwise lock the same
            // mutex twice and hang.
            std::lock_guard guard(lock_);
            ++calls_[action];
            hook = hooks_[action];
            // A set failure takes precedence over a body for the same action.
            if (auto f = failures_.find(action); f != failures_.end()) {
                response = TestResponse::text("{}", f->second);
            } else {
                auto b = bodies_.find(action);
                // An action without a body answers an empty list, so a test only sets up the
                // actions it cares about.
                response = TestResponse::text(b == bodies_.end() ? "[]" : b->second);
            }
        }
        if (hook) hook();
        // The response was chosen before the hook ran, so what the hook changes on the panel
        // applies from the next request on.
        return response;
    }

    mutable std::mutex lock_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, int> failures_;
    std::map<std::string, std::function<void()>> hooks_;
    std::map<std::string, size_t> calls_;
};

// Points the program's temporary folder into a test folder for the life of the object, so
// body files can be counted.
class ScopedTmp {
public:
    ScopedTmp() {
        // Copied into a string at once, because the pointer from getenv may become invalid when
        // setenv changes the variable.
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", dir.path().c_str(), 1);
    }
    ~ScopedTmp() {
        // A variable that was not set before is removed again, not left behind as empty.
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // Body files of the program's temporary folder.
    size_t bodies() const {
        size_t n = 0;
        std::error_code error;
        // With an error code, a folder that cannot be opened gives an empty range and a count of 0
        // instead of an exception.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path(), error))
            if (entry.path().filename().string().rfind("xt_body_", 0) == 0 ||
                entry.path().filename().string().rfind("sy_dl_", 0) == 0)
                ++n;
        return n;
    }

    TempDir dir;

private:
    std::optional<std::string> old_;
};

// A catalog, a fake panel and the pipeline, with an Xtream playlist pointing at the panel.
class SyncFixture : public ::testing::Test {
protected:
    SyncFixture()
        : store(std::make_unique<CatalogStore>(data.path(), clock))
        , sync(*store, xtream, ChannelAliases{}, clock) {
        xtream.onServerTime = nullptr;
        sync.setSystemLog([this](const std::string& line) { logLines.push_back(line); });
        sync.setIndexRebuild(
            [this](CatalogStore&, int64_t id, const ChannelAliases&) { rebuilt.push_back(id); });
        // The id is known only after the row is added, so pid is 0 until this point.
        pid = store->addPlaylist(Playlist{.name = "Panel",
                                          .type = "XTREAM",
                                          .url = panel.server.url("/"),
                                          .username = "user",
                                          .password = "secret",
                                          .createdAt = 1000});
    }

    // Reads the row anew on each call, so changes such as setPassword() show up; the playlist must
    // still exist.
    Playlist playlist() { return *store->playlist(pid); }

    // Writes the column directly in SQL, leaving the other fields of the row as they are.
    void setPassword(const std::string& password) {
        store->pool().write([&](db::Connection& c) {
            c.run("UPDATE playlist SET password = ? WHERE id = ?", password, pid);
        });
    }

    // Row changes made so far by the catalog's single writer connection.
    int64_t writerChanges() {
        return store->pool().write(
            [](db::Connection& c) { return c.scalarInt("SELECT total_changes()").value_or(-1); });
    }

    int64_t scalar(const std::string& sql) {
        // -1 stands for no value, which keeps it apart from a real count of 0.
        return store->pool().read([&](db::Connection& c) { return c.scalarInt(sql).value_or(-1); });
    }

    std::optional<SyncState> state(const std::string& kind) { return store->syncState(pid, kind); }

    // Declared first so that the temporary folder is redirected before the server, client and
    // catalog are built, and restored after they are gone. The store likewise has to come before
    // sync, which is built on it.
    ScopedTmp tmp;
    TempDir data;
    ManualClock clock;
    FakePanel panel;
    XtreamClient xtream;
    std::unique_ptr<CatalogStore> store;
    SourceSync sync;
    int64_t pid = 0;
    std::vector<std::string> logLines;
    std::vector<int64_t> rebuilt;
};

// Stream and category arrays in the panel's shapes.
inline nlohmann::json liveStream(int id, const std::string& name, int category = 1) {
    // The id also fills the number and the guide id: 7 gives num 7 and "ch7". The category is sent
    // as text, the stream id as a number.
    return {{"stream_id", id},
            {"name", name},
            {"num", id},
            {"category_id", std::to_string(category)},
            {"epg_channel_id", "ch" + std::to_string(id)}};
}
inline nlohmann::json vodStream(int id, const std::string& name, int category = 1,
                                int64_t added = 1'700'000'000) {
    return {{"stream_id", id},
            {"name", name},
            {"num", id},
            {"category_id", std::to_string(category)},
            {"container_extension", "mkv"},
            {"added", std::to_string(added)}};
}
inline nlohmann::json seriesItem(int id, const std::string& name, int64_t modified = 1'700'000'000,
                                 int category = 1) {
    // Here the category is a number, unlike in the two stream shapes, so a parser has to accept
    // both forms.
    return {{"series_id", id},
            {"name", name},
            {"num", id},
            {"category_id", category},
            {"last_modified", std::to_string(modified)}};
}
inline nlohmann::json categoryList(std::initializer_list<std::pair<int, std::string>> items) {
    // Starts as an array explicitly: a default JSON value is null, and an empty list would then be
    // sent as "null" instead of "[]".
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, name] : items)
        list.push_back({{"category_id", std::to_string(id)}, {"category_name", name}});
    return list;
}

} // namespace ondrel::test
