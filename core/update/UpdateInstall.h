#pragma once

#include "core/net/Http.h"
#include "core/update/UpdateInfo.h"
#include "core/update/UpdateSignature.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Fetching and staging an accepted update: download, size, signature, manifest, unpacking
// beside the install target. Every failure is one of the short reasons the trace shows.
namespace ondrel::UpdateInstall {

inline constexpr const char* kPackageName = "OndrelPlayer.tar.gz";
inline constexpr const char* kSignatureSuffix = ".sig";
// The most a package may take on disk while it is checked.
inline constexpr uint64_t kMaxPackageBytes = uint64_t{1} << 30;

// The reasons, as traced after "GUNCELLEME hata=".
namespace Reason {
inline constexpr const char* url = "url";
inline constexpr const char* moving = "tasima";
inline constexpr const char* package = "paket kimlik/surum";
inline constexpr const char* signature = "imza";
std::string downloadError(const std::string& error);   // "indirme <error>"
std::string downloadStatus(long status);               // "indirme http <status>"
std::string size(int64_t size, int64_t expected);      // "boyut <size>≠<expected>"
std::string copy(const std::filesystem::path& folder); // "kopya <folder>"
} // namespace Reason

// An address the package may come from: https, or http to a loopback address (tests).
bool urlAccepted(const std::string& url);

struct Request {
    UpdateInfo info;
    std::filesystem::path target;
    // The running program's identifier, which the package's manifest must name.
    std::string appId;
    // Absent: the build carries no key, and no package verifies.
    std::optional<UpdateSignature::PublicKey> publicKey;
    // Where the download's own folder is made (the program's private temporary folder).
    std::filesystem::path tempRoot;
    uint64_t maxPackageBytes = kMaxPackageBytes;
    std::shared_ptr<net::CancelToken> cancel;
};

class Staged {
public:
    static Staged success(std::filesystem::path copy) { return Staged(std::move(copy), {}); }
    static Staged failure(std::string reason) { return Staged({}, std::move(reason)); }

    bool ok() const { return reason_.empty(); }
    const std::filesystem::path& copy() const { return copy_; }
    const std::string& reason() const { return reason_; }

private:
    Staged(std::filesystem::path copy, std::string reason)
        : copy_(std::move(copy))
        , reason_(std::move(reason)) {}

    std::filesystem::path copy_;
    std::string reason_;
};

// Blocking; for a worker thread. The download lives in a fresh folder of its own (mode 0700)
// that is removed again before this returns; the verified package is unpacked to the staged
// path beside the target, replacing whatever an earlier attempt left there.
Staged stage(const Request& request);

} // namespace ondrel::UpdateInstall
