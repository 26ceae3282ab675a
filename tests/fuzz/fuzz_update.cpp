// The update service's answer and the package manifest, both JSON from outside, and the
// package address rule applied to whatever address an answer names.
#include "core/update/PackageUrl.h"
#include "core/update/UpdateInfo.h"
#include "core/update/UpdatePackage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (const std::optional<UpdateInfo> info = decodeUpdateInfo(body)) {
        (void)PackageUrl::accepted(info->url);
    }
    (void)UpdatePackage::decodeManifest(body);
    (void)PackageUrl::accepted(body);
    return 0;
}
