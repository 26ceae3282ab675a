#pragma once

#include "core/records/Playlist.h"
#include "core/sources/panel/RemoteSupportSettings.h"
#include "core/sources/panel/SupportChannelIds.h"
#include "core/sources/panel/SupportOp.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class CatalogStore;
class Preferences;

// Carries out remote-support operations on the catalog and the preferences, and builds
// the snapshot the support agent sees. Nothing happens outside a session that the user
// accepted on this device: a remote agent must never change the device on its own.
// Not thread-safe: one operation at a time, on the caller's thread.
class SupportApplier {
public:
    static constexpr const char* kMultiFavListsKey = "multi_fav_lists";
    // The answer to an operation outside an accepted session.
    static constexpr const char* kRefused = "Sitzung nicht angenommen";

    SupportApplier(CatalogStore& store, int64_t playlistId, Preferences& defaults,
                   std::function<std::vector<Playlist>()> playlists, std::function<void(int64_t)> selectList,
                   AdultLockSettings lock = {});

    // The caller updates these when the active playlist changes.
    int64_t playlistId;
    std::function<std::vector<Playlist>()> playlists;
    std::function<void(int64_t)> selectList;

    // Call once the user accepted session `id` on this device (and the panel was told).
    void acceptSession(std::string id) { session_ = std::move(id); }
    // The session ended or was refused; later operations are refused.
    void endSession() { session_.reset(); }
    const std::optional<std::string>& acceptedSession() const { return session_; }

    // One operation of session `sessionId`; refused unless that session is the accepted one.
    // Never throws.
    SupportEffect apply(const std::string& sessionId, const SupportOp& op);

    // What the agent of the accepted session sees; absent for any other session. A channel id
    // that holds an address is shown as an opaque reference, which the operations accept in
    // its place. Never throws.
    std::optional<nlohmann::ordered_json> snapshot(const std::string& sessionId, const std::string& version,
                                                   int64_t applied) const;

private:
    SupportEffect applyAccepted(const SupportOp& op);

    CatalogStore& store_;
    Preferences& defaults_;
    AdultLockSettings lock_;
    SupportChannelIds channelIds_;
    std::optional<std::string> session_;
};

} // namespace ondrel
