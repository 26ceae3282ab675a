// Inflation of gzip guide downloads: member headers, several members, cut-off data.
#include "core/guide/Gzip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>

using namespace ondrel;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The caller hands over only files that start with the magic bytes.
    if (size < 2 || data[0] != 0x1F || data[1] != 0x8B) return 0;
    FilePtr in(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
    // The output is thrown away: a small input may inflate a thousandfold.
    static std::FILE* sink = std::fopen("/dev/null", "wb");
    if (!in || !sink) return 0;
    try {
        Gzip::inflate(in.get(), sink);
    } catch (const Gzip::GzipError&) {
    }
    return 0;
}
