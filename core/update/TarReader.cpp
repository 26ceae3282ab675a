/*
 * Reads a gzip-compressed tar archive held in memory, one entry at a time. Inflater yields the
 * uncompressed bytes in order, and TarGzReader cuts them into 512-byte headers and entry data.
 * next() passes over what is left of the previous entry, gathers long-name and extended headers,
 * and returns the entry they describe; read() or readAll() then take its data before the following
 * next(). remaining_ and padding_ hold the distance to the next header, so code that consumes
 * entry bytes must keep them in step.
 */
#include "core/update/TarReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <zlib.h>

namespace ondrel {
namespace {

constexpr size_t kBlock = 512;
// Long names and extended headers are small; more is a broken archive.
constexpr uint64_t kMaxMetaBytes = uint64_t{1} << 20;

using Block = std::array<unsigned char, kBlock>;

// A name may fill its field with no terminating zero, so the length limits the search: 100 name
// bytes give a 100-character string.
std::string field(const Block& block, size_t offset, size_t length) {
    const char* start = reinterpret_cast<const char*>(block.data() + offset);
    return std::string(start, strnlen(start, length));
}

// Octal digits between optional blanks, or the base-256 form of large values.
uint64_t number(const Block& block, size_t offset, size_t length) {
    // The top bit marks the base-256 form: the bytes after the first are the value, highest first,
    // so a field ending in 1, 0 after zeros gives 256. The shift is refused once the top byte is
    // in use, or its bits would be lost.
    if (block[offset] & 0x80) {
        if (block[offset] != 0x80) throw TarError("negative tar number");
        uint64_t value = 0;
        for (size_t i = offset + 1; i < offset + length; ++i) {
            if (value >> 56) throw TarError("tar number too large");
            value = (value << 8) | block[i];
        }
        return value;
    }
    size_t i = offset;
    const size_t end = offset + length;
    while (i < end && (block[i] == ' ' || block[i] == 0))
        ++i;
    uint64_t value = 0;
    bool digits = false;
    for (; i < end && block[i] >= '0' && block[i] <= '7'; ++i) {
        if (value >> 60) throw TarError("tar number too large");
        value = value * 8 + (block[i] - '0');
        digits = true;
    }
    // Only blanks and zero bytes may follow the digits, so "0644" gives 420 while "0648" throws. A
    // field with no digits at all counts as 0.
    for (; i < end; ++i)
        if (block[i] != ' ' && block[i] != 0) throw TarError("bad tar number");
    if (!digits) return 0;
    return value;
}

bool checksumMatches(const Block& block) {
    const uint64_t stored = number(block, 148, 8);
    uint64_t unsignedSum = 0;
    int64_t signedSum = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        // The sum is taken with the checksum field itself read as eight blanks, since it cannot
        // include its own value.
        const bool inField = i >= 148 && i < 156;
        const unsigned char byte = inField ? ' ' : block[i];
        unsignedSum += byte;
        // Some old tar programs summed signed bytes: 0xFF adds 255 to one sum and -1 to the other,
        // and a match with either is enough.
        signedSum += static_cast<signed char>(byte);
    }
    return stored == unsignedSum || static_cast<int64_t>(stored) == signedSum;
}

TarEntry::Type typeOf(char flag) {
    switch (flag) {
    case '0':
    case '\0':
    case '7':
        return TarEntry::Type::file;
    case '1':
        return TarEntry::Type::hardlink;
    case '2':
        return TarEntry::Type::symlink;
    case '5':
        return TarEntry::Type::directory;
    default:
        return TarEntry::Type::other;
    }
}

// The records "<length> <key>=<value>\n" of an extended header.
struct Extended {
    std::optional<std::string> path;
    std::optional<std::string> linkPath;
    std::optional<uint64_t> size;
};

Extended parseExtended(std::string_view data) {
    Extended out;
    while (!data.empty()) {
        const size_t space = data.find(' ');
        if (space == std::string_view::npos || space == 0) throw TarError("bad extended header");
        size_t length = 0;
        for (char c : data.substr(0, space)) {
            if (c < '0' || c > '9' || length > kMaxMetaBytes) throw TarError("bad extended header");
            length = length * 10 + static_cast<size_t>(c - '0');
        }
        if (length <= space + 1 || length > data.size() || data[length - 1] != '\n')
            throw TarError("bad extended header");
        // The length counts the whole record, with its own digits, the blank and the line feed:
        // "12 path=a/b\n" has length 12 and space 2, which leaves the 8 characters "path=a/b".
        const std::string_view record = data.substr(space + 1, length - space - 2);
        const size_t equals = record.find('=');
        if (equals == std::string_view::npos) throw TarError("bad extended header");
        const std::string_view key = record.substr(0, equals);
        const std::string value(record.substr(equals + 1));
        if (key == "path") {
            out.path = value;
        } else if (key == "linkpath") {
            out.linkPath = value;
        } else if (key == "size") {
            // Nineteen digits always fit in 64 bits, so stoull cannot throw an out_of_range of its
            // own.
            if (value.empty() || value.size() > 19 ||
                value.find_first_not_of("0123456789") != std::string::npos)
                throw TarError("bad extended header");
            out.size = std::stoull(value);
        }
        data.remove_prefix(length);
    }
    return out;
}

} // namespace

// Inflates gzip members from memory on demand, never more than its bound in all.
class TarGzReader::Inflater {
public:
    Inflater(std::string_view input, uint64_t maxBytes)
        : maxBytes_(maxBytes) {
        // zlib reads straight from the caller's bytes, so they must stay alive and unchanged as
        // long as the reader is used.
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream_.avail_in = static_cast<uInt>(input.size());
        // avail_in can be narrower than size_t, and the comparison finds a size that was cut. It
        // stands before inflateInit2 because the destructor does not run when the constructor
        // throws.
        if (input.size() != stream_.avail_in) throw TarError("archive too large");
        // 16 + window bits: a gzip wrapper, whose check sums zlib verifies.
        if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) throw TarError("inflate init");
    }
    ~Inflater() { inflateEnd(&stream_); }

    // Fills out completely unless the stream ends first; answers the bytes written.
    size_t read(unsigned char* out, size_t size) {
        size_t done = 0;
        while (done < size && !finished_) {
            stream_.next_out = out + done;
            stream_.avail_out = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
            const uInt before = stream_.avail_out;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            done += before - stream_.avail_out;
            total_ += before - stream_.avail_out;
            // The bound covers all members together and also counts bytes that skipRest and drain
            // throw away, so a small archive cannot inflate without end.
            if (total_ > maxBytes_) throw TarError("archive too large");
            if (result == Z_STREAM_END) {
                // Another member may follow.
                if (stream_.avail_in == 0) {
                    finished_ = true;
                } else if (inflateReset(&stream_) != Z_OK) {
                    throw TarError("inflate error");
                }
            } else if (result != Z_OK) {
                // Z_BUF_ERROR means that zlib could make no progress; output room is left here, so
                // the input ran out before the end of the stream.
                throw TarError(result == Z_BUF_ERROR ? "archive cut off" : "inflate error");
            }
        }
        return done;
    }

    void drain() {
        std::array<unsigned char, 16384> sink{};
        while (read(sink.data(), sink.size()) == sink.size()) {
        }
    }

private:
    z_stream stream_{};
    uint64_t maxBytes_;
    uint64_t total_ = 0;
    bool finished_ = false;
};

TarGzReader::TarGzReader(std::string_view archive, uint64_t maxInflated)
    : inflater_(std::make_unique<Inflater>(archive, maxInflated)) {}

TarGzReader::~TarGzReader() = default;

void TarGzReader::skipRest() {
    std::array<unsigned char, 16384> sink{};
    uint64_t left = remaining_ + padding_;
    while (left > 0) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, sink.size()));
        if (inflater_->read(sink.data(), piece) != piece) throw TarError("archive cut off");
        left -= piece;
    }
    remaining_ = 0;
    padding_ = 0;
}

std::string TarGzReader::readBlockData(uint64_t size, uint64_t maxBytes) {
    if (size > maxBytes) throw TarError("tar entry too large");
    std::string data(static_cast<size_t>(size), '\0');
    if (inflater_->read(reinterpret_cast<unsigned char*>(data.data()), data.size()) != data.size())
        throw TarError("archive cut off");
    remaining_ = 0;
    // A size of 700 leaves 324 bytes to the end of its block; the outer remainder turns 512 into 0
    // when the size is a multiple of 512.
    padding_ = (kBlock - size % kBlock) % kBlock;
    skipRest();
    return data;
}

std::optional<TarEntry> TarGzReader::next() {
    if (ended_) return std::nullopt;
    // The caller may have read the last entry in part or not at all; without this, a header would
    // be taken from the middle of its data.
    skipRest();
    // Local to the call, so long names and extended values reach just the entry that follows them.
    std::optional<std::string> longName;
    std::optional<std::string> longLink;
    Extended extended;
    for (;;) {
        Block block{};
        const size_t got = inflater_->read(block.data(), kBlock);
        // The end: a block of zeros, or the stream ending where a header would start.
        if (got == 0 || std::all_of(block.begin(), block.end(), [](unsigned char b) { return b == 0; })) {
            ended_ = true;
            // The rest is padding, but reading it to the end is what checks the gzip trailer.
            inflater_->drain();
            return std::nullopt;
        }
        if (got != kBlock) throw TarError("archive cut off");
        if (!checksumMatches(block)) throw TarError("bad tar checksum");

        const char flag = static_cast<char>(block[156]);
        const uint64_t size = number(block, 124, 12);
        if (flag == 'L' || flag == 'K') {
            std::string data = readBlockData(size, kMaxMetaBytes);
            data.resize(strnlen(data.c_str(), data.size()));
            (flag == 'L' ? longName : longLink) = std::move(data);
            continue;
        }
        if (flag == 'x') {
            extended = parseExtended(readBlockData(size, kMaxMetaBytes));
            continue;
        }
        if (flag == 'g') {
            // Read only to keep the stream in step; the records of a global header are not
            // applied.
            readBlockData(size, kMaxMetaBytes);
            continue;
        }

        TarEntry entry;
        entry.type = typeOf(flag);
        entry.mode = static_cast<uint32_t>(number(block, 100, 8) & 07777);
        entry.size = extended.size.value_or(size);
        // GNU tar writes "ustar" followed by a blank and uses the prefix area for other things, so
        // a prefix is taken only when a zero byte ends the magic.
        const bool posix = std::memcmp(block.data() + 257, "ustar\0", 6) == 0;
        const std::string prefix = posix ? field(block, 345, 155) : std::string();
        const std::string name = field(block, 0, 100);
        entry.path = extended.path ? *extended.path
                     : longName    ? *longName
                                   : (prefix.empty() ? name : prefix + "/" + name);
        entry.linkTarget = extended.linkPath ? *extended.linkPath
                           : longLink        ? *longLink
                                             : field(block, 157, 100);
        // Links and folders carry no data, whatever their size field says.
        if (entry.type != TarEntry::Type::file && entry.type != TarEntry::Type::other) entry.size = 0;
        remaining_ = entry.size;
        padding_ = (kBlock - entry.size % kBlock) % kBlock;
        return entry;
    }
}

size_t TarGzReader::read(char* out, size_t size) {
    // Stops at the end of the entry's data, so a nonempty request that gets 0 has reached it; the
    // padding is left for the following next().
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, remaining_));
    if (wanted == 0) return 0;
    if (inflater_->read(reinterpret_cast<unsigned char*>(out), wanted) != wanted)
        throw TarError("archive cut off");
    remaining_ -= wanted;
    return wanted;
}

std::string TarGzReader::readAll(uint64_t maxBytes) {
    // Checked before the string is allocated, as the size comes from the archive. After a partial
    // read(), only the rest counts and is returned.
    if (remaining_ > maxBytes) throw TarError("tar entry too large");
    std::string data(static_cast<size_t>(remaining_), '\0');
    const size_t got = read(data.data(), data.size());
    data.resize(got);
    return data;
}

} // namespace ondrel
