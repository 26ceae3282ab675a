/*
 * Builds a PNG in memory: the rows are gathered into one raw buffer, deflated in a single zlib
 * call and framed by the signature, the header chunk, one data chunk and the end chunk.
 */
#include "tools/demo/DemoPng.h"

#include <stdexcept>
#include <zlib.h>

namespace ondrel::demo {
namespace {

void appendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data, hence the
// joined copy. The array reference takes a four-letter literal with its terminator, which is not
// written.
void appendChunk(std::string& out, const char (&type)[5], const std::string& data) {
    appendBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.data()),
                            static_cast<uInt>(typed.size()));
    appendBigEndian(out, static_cast<uint32_t>(crc));
}

} // namespace

std::string pngBytes(const RgbaPicture& picture) {
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    // Each row starts with its filter type: 0, none.
    std::string raw;
    // One byte more per row for the filter type: 2 x 3 pixels have a stride of 8 and need (8 + 1)
    // * 3 = 27 bytes.
    raw.reserve((stride + 1) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(picture.pixels.data()) + stride * static_cast<size_t>(y),
                   stride);
    }
    // Goes into compress2 as the room available and comes back as the bytes written; the string is
    // then cut to it, or padding zeros would end up in the data chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("picture not compressed");
    packed.resize(packedSize);

    std::string header;
    appendBigEndian(header, static_cast<uint32_t>(picture.width));
    appendBigEndian(header, static_cast<uint32_t>(picture.height));
    // The explicit length matters: without it the string would end at the first zero byte.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter choice, no interlace

    std::string out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

} // namespace ondrel::demo
