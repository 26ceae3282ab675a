/*
 * Builds a tar archive in memory and packs it as gzip. The adding methods only store entries and
 * return the writer for chaining; tar then writes them in that order, each as a header block and
 * padded content. Owner and time are fixed, so equal entries give equal tar bytes.
 */
#include "tools/update-standin/TarGzWriter.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <zlib.h>

namespace ondrel::tools {
namespace {

constexpr size_t kBlock = 512;

// Longer text is cut; shorter text leaves the zeros of the block behind it.
void put(std::array<char, kBlock>& block, size_t offset, size_t length, const std::string& text) {
    std::memcpy(block.data() + offset, text.data(), std::min(length, text.size()));
}

// Writes length - 1 digits and leaves the last byte zero: mode 0644 in 8 bytes is "0000644" and a
// NUL. The value must fit those digits.
void putOctal(std::array<char, kBlock>& block, size_t offset, size_t length, uint64_t value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*llo", static_cast<int>(length - 1),
                  static_cast<unsigned long long>(value));
    std::memcpy(block.data() + offset, digits, length - 1);
}

std::string header(const std::string& name, const std::string& link, uint64_t size, uint32_t mode,
                   char type) {
    std::array<char, kBlock> block{};
    put(block, 0, 100, name);
    putOctal(block, 100, 8, mode);
    putOctal(block, 108, 8, 0);
    putOctal(block, 116, 8, 0);
    putOctal(block, 124, 12, size);
    putOctal(block, 136, 12, 1'767'225'600);
    block[156] = type;
    put(block, 157, 100, link);
    // The literal is split because "\000" would be read as a single escape.
    std::memcpy(block.data() + 257,
                "ustar\0"
                "00",
                8);
    put(block, 265, 32, "root");
    put(block, 297, 32, "root");
    // The checksum counts its own field as spaces, so this comes after all other fields are set.
    std::memset(block.data() + 148, ' ', 8);
    unsigned sum = 0;
    // Bytes from 0x80 up, as in UTF-8 names, must count as positive.
    for (char c : block)
        sum += static_cast<unsigned char>(c);
    std::snprintf(block.data() + 148, 8, "%06o", sum);
    return std::string(block.data(), kBlock);
}

void appendPadded(std::string& out, const std::string& data) {
    out += data;
    // 700 bytes get 324 zeros to reach 1024; the outer remainder adds none to empty or exactly
    // full data.
    out.append((kBlock - data.size() % kBlock) % kBlock, '\0');
}

} // namespace

TarGzWriter& TarGzWriter::file(std::string path, std::string content, uint32_t mode) {
    entries_.push_back({std::move(path), std::move(content), {}, mode, '0'});
    return *this;
}

TarGzWriter& TarGzWriter::directory(std::string path, uint32_t mode) {
    entries_.push_back({std::move(path), {}, {}, mode, '5'});
    return *this;
}

TarGzWriter& TarGzWriter::symlink(std::string path, std::string target) {
    entries_.push_back({std::move(path), {}, std::move(target), 0777, '2'});
    return *this;
}

TarGzWriter& TarGzWriter::hardlink(std::string path, std::string target) {
    entries_.push_back({std::move(path), {}, std::move(target), 0644, '1'});
    return *this;
}

TarGzWriter& TarGzWriter::special(std::string path, char type) {
    entries_.push_back({std::move(path), {}, {}, 0644, type});
    return *this;
}

std::string TarGzWriter::tar() const {
    std::string out;
    for (const Entry& entry : entries_) {
        // Names and link targets longer than the header holds go before it, as GNU tar does.
        if (entry.path.size() > 100) {
            // The size counts the closing NUL. The entry's own header below still carries the
            // first 100 bytes.
            out += header("././@LongLink", "", entry.path.size() + 1, 0644, 'L');
            appendPadded(out, entry.path + '\0');
        }
        if (entry.link.size() > 100) {
            out += header("././@LongLink", "", entry.link.size() + 1, 0644, 'K');
            appendPadded(out, entry.link + '\0');
        }
        out += header(entry.path, entry.link, entry.content.size(), entry.mode, entry.type);
        appendPadded(out, entry.content);
    }
    // Two zero blocks mark the end of a tar archive.
    out.append(2 * kBlock, '\0');
    return out;
}

std::string TarGzWriter::gzip() const {
    return compress(tar());
}

std::string TarGzWriter::compress(const std::string& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate init");
    // Room for the worst case lets a single deflate call finish the stream.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Released before the check, so the throw leaks nothing.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

} // namespace ondrel::tools
