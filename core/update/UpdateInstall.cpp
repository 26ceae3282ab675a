/*
 * Takes an offered update from its address to an unpacked copy beside the install target. stage()
 * runs the steps in a fixed order and returns at the first one that fails: address, download,
 * size, signature, contents, unpacking. The download sits in a DownloadFolder whose destructor
 * clears it on each way out, while the unpacked copy lies elsewhere and outlives the call.
 * Signature check, survey and unpacking all work on one mapping of the downloaded file.
 */
#include "core/update/UpdateInstall.h"

#include "core/base/TempSweep.h"
#include "core/base/MappedFile.h"
#include "core/update/PackageUrl.h"
#include "core/update/UpdatePackage.h"
#include "core/update/UpdateTarget.h"

#include <cstdlib>
#include <system_error>

namespace ondrel::UpdateInstall {
namespace {

namespace fs = std::filesystem;

// A folder of its own for one download, gone with everything in it at the end.
class DownloadFolder {
public:
    // mkdtemp() replaces the six X in place and creates the folder with mode 0700, so version 42
    // gives the prefix, "42-" and six characters of its own. On failure path_ stays empty, which
    // is what made() reports.
    explicit DownloadFolder(const fs::path& root, int64_t versionCode) {
        std::string pattern =
            (root / (std::string(paths::updateDownloadPrefix) + std::to_string(versionCode) + "-XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    ~DownloadFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    DownloadFolder(const DownloadFolder&) = delete;
    DownloadFolder& operator=(const DownloadFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The package and its signature are requested with the same cancel token.
net::HttpRequest getRequest(const std::string& url, const std::shared_ptr<net::CancelToken>& cancel) {
    net::HttpRequest request;
    request.url = url;
    request.cancel = cancel;
    return request;
}

// The detached signature, or absent when it cannot be had.
std::optional<std::string> fetchSignature(const Request& request) {
    net::HttpClient client;
    client.limits.memoryBytes = 4096;
    try {
        const net::HttpResponse response =
            client.fetch(getRequest(request.info.url + kSignatureSuffix, request.cancel));
        // The body of an error page must not be taken for a signature, so a status other than 200
        // counts as none.
        if (response.status != 200) return std::nullopt;
        return response.body;
    } catch (const net::HttpError&) {
        // stage() reports a signature that could not be fetched with the same reason as one that
        // does not verify.
        return std::nullopt;
    }
}

} // namespace

namespace Reason {
std::string downloadError(const std::string& error) {
    return "indirme " + error;
}
std::string downloadStatus(long status) {
    return "indirme http " + std::to_string(status);
}
std::string size(int64_t size, int64_t expected) {
    return "boyut " + std::to_string(size) + "\u2260" + std::to_string(expected);
}
std::string copy(const fs::path& folder) {
    return "kopya " + folder.string();
}
} // namespace Reason

bool urlAccepted(const std::string& url) {
    return PackageUrl::accepted(url);
}

Staged stage(const Request& request) {
    if (!urlAccepted(request.info.url)) return Staged::failure(Reason::url);
    // Declared before the client and the mapping, so it is destroyed after them, whichever return
    // is taken.
    const DownloadFolder folder(request.tempRoot, request.info.versionCode);
    if (!folder.made()) return Staged::failure(Reason::moving);
    const fs::path package = folder.path() / kPackageName;

    net::HttpClient client;
    client.limits.fileBytes = request.maxPackageBytes;
    try {
        const net::HttpResponse response =
            client.download(getRequest(request.info.url, request.cancel), package);
        if (response.status != 200) return Staged::failure(Reason::downloadStatus(response.status));
        // A redirect may not lead away from the accepted addresses.
        if (!response.finalUrl.empty() && !urlAccepted(response.finalUrl))
            return Staged::failure(Reason::url);
    } catch (const net::HttpError& error) {
        // A status can also arrive as an exception; it gets the same reason text as a status read
        // from the response above.
        if (error.kind() == net::HttpError::Kind::Status)
            return Staged::failure(Reason::downloadStatus(error.status()));
        return Staged::failure(Reason::downloadError(error.what()));
    }

    std::error_code sizeError;
    const uintmax_t bytes = fs::file_size(package, sizeError);
    // -1 stands for a size that could not be read, and the reason text then shows it as the actual
    // size.
    const int64_t size = sizeError ? -1 : static_cast<int64_t>(bytes);
    if (request.info.sizeBytes && *request.info.sizeBytes != size)
        return Staged::failure(Reason::size(size, *request.info.sizeBytes));

    // Nothing of the package is read before its signature holds, and only the bytes that were
    // verified are read afterwards.
    const std::optional<MappedFile> mapped = MappedFile::open(package);
    if (!mapped) return Staged::failure(Reason::moving);
    // Without a key nothing is fetched and signature stays empty, so the test below stops before
    // it dereferences publicKey.
    const std::optional<std::string> signature = request.publicKey ? fetchSignature(request) : std::nullopt;
    if (!signature || !UpdateSignature::verify(*request.publicKey, mapped->bytes(), *signature))
        return Staged::failure(Reason::signature);

    try {
        // The survey reads the whole archive before anything is written to the staged path. The
        // manifest must carry the very versionCode that was offered: a correctly signed package of
        // version 41 is refused when the answer said 42.
        const UpdatePackage::Survey survey = UpdatePackage::survey(mapped->bytes());
        if (!survey.manifest || survey.manifest->id != request.appId ||
            survey.manifest->versionCode != request.info.versionCode || !survey.hasProgram)
            return Staged::failure(Reason::package);
    } catch (const UpdatePackage::PackageError&) {
        return Staged::failure(Reason::package);
    }

    const fs::path staged = UpdateTarget::stagedPath(request.target, request.info.versionCode);
    const fs::path parent = staged.parent_path();
    std::error_code ignored;
    // unpack() creates the staged folder itself and fails if it exists or its parent is missing,
    // so leftovers go first and the parent is made. Errors here can be ignored because unpack()
    // then fails and gives the copy reason.
    fs::remove_all(staged, ignored);
    fs::create_directories(parent, ignored);
    try {
        UpdatePackage::unpack(mapped->bytes(), staged);
    } catch (const std::exception&) {
        // A half-unpacked copy is never used; the next attempt would replace it anyway.
        fs::remove_all(staged, ignored);
        return Staged::failure(Reason::copy(parent));
    }
    return Staged::success(staged);
}

} // namespace ondrel::UpdateInstall
