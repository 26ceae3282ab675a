/*
 * Keeps parse results in one block of bytes and finds them again by key. Builder gathers keys and
 * results, and finish writes them as count, entries and results. read checks such a block, the
 * constructor builds a hash index over its entries, and find returns views into it. The functions
 * of XtreamMemo make the keys and the context, and turn single results into bytes and back.
 * Numbers are stored in the byte order of the machine, so a memo is meant for the kind of machine
 * that wrote it.
 */
#include "core/sources/xtream/XtreamParseMemo.h"

#include "core/base/Fnv1a.h"
#include "core/lists/naming/SearchNorm.h"

#include <cstring>
#include <stdexcept>
#include <unicode/uversion.h>

namespace ondrel {

namespace {

// Layout: the entry count, then per entry its key, the offset and the length of its result,
// then the results. Equal keys are equal objects with equal results, so a key listed twice
// does no harm.
constexpr size_t kCountSize = 4;
// 8 bytes of key, 4 of offset and 4 of length; the + 8 and + 12 in read and find rest on this.
constexpr size_t kEntrySize = 16;

// Copies instead of casting the pointer, because the entries begin at byte 4 and their 8-byte keys
// need not be aligned.
template <class T>
T load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
void put(std::string& out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

void putText(std::string& out, std::string_view text) {
    put<uint32_t>(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

// Reads what put and putText wrote; a result that ends too early throws.
class Reader {
public:
    // Only a view is held, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes)
        : rest_(bytes) {}

    template <class T>
    T get() {
        need(sizeof(T));
        T value;
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return value;
    }
    std::string text() {
        const uint32_t size = get<uint32_t>();
        // Checked first because substr would quietly return a shorter text instead of failing.
        need(size);
        std::string out(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return out;
    }
    // For a last field stored without a length, such as the id in decodeItem.
    std::string_view rest() const { return rest_; }

private:
    void need(size_t n) const {
        if (rest_.size() < n) throw std::out_of_range("damaged memo entry");
    }
    std::string_view rest_;
};

// The first byte of a stored live result. kGrp, kLogo, kEpg and kNumGiven also tell the decoder
// which optional fields follow. All eight bits are taken, so another flag needs a wider type and a
// new layout.
enum LiveFlags : uint8_t {
    kNumGiven = 1,
    kArchive = 2,
    kAdult = 4,
    kGrp = 8,
    kLogo = 16,
    kEpg = 32,
    kAdultGroup = 64,
    kTranscode = 128,
};

// Folds the 128-bit product by xor of its halves: for 2^63 and 4 the product is 2^65, the low half
// 0, the high half 2, and the result 2. A zero operand gives zero whatever the other is.
inline uint64_t mix(uint64_t a, uint64_t b) {
    const __uint128_t product = static_cast<__uint128_t>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

} // namespace

// Checks every size and offset once, so that find can do without bounds checks. The contents of
// the results are not looked at; the decoders notice when one is too short.
std::optional<XtreamParseMemo> XtreamParseMemo::read(std::vector<unsigned char> bytes) {
    if (bytes.size() < kCountSize) return std::nullopt;
    const uint32_t count = load<uint32_t>(bytes.data());
    // Where the results begin: three entries give 4 + 3 * 16 = 52.
    const size_t index = kCountSize + static_cast<size_t>(count) * kEntrySize;
    if (bytes.size() < index) return std::nullopt;
    const size_t results = bytes.size() - index;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = bytes.data() + kCountSize + i * kEntrySize;
        // Widened to 64 bits so that the sum of two 32-bit values cannot wrap and slip past the
        // comparison.
        const uint64_t offset = load<uint32_t>(entry + 8);
        const uint64_t length = load<uint32_t>(entry + 12);
        if (offset + length > results) return std::nullopt;
    }
    return XtreamParseMemo(std::move(bytes), count);
}

XtreamParseMemo::XtreamParseMemo(std::vector<unsigned char> bytes, size_t count)
    : bytes_(std::move(bytes))
    , count_(count) {
    // A power of two lets a mask replace the division, and at least twice the count leaves empty
    // slots, without which the probing loops might not end. 100 entries get 256 slots; an empty
    // memo gets 16.
    size_t size = 16;
    while (size < count * 2)
        size *= 2;
    slots_.assign(size, 0);
    for (size_t i = 0; i < count; ++i) {
        // Reads from bytes_, since the parameter has been moved from by now.
        size_t slot = load<uint64_t>(bytes_.data() + kCountSize + i * kEntrySize) & (size - 1);
        while (slots_[slot] != 0)
            slot = (slot + 1) & (size - 1);
        // Each entry gets a slot of its own, equal keys included; a probe then meets the earliest
        // of them first.
        slots_[slot] = static_cast<uint32_t>(i + 1);
    }
}

// The view points into the memo and must not outlive it. Although const, a hit moves next_, which
// is why threads must not share a memo.
std::optional<std::string_view> XtreamParseMemo::find(uint64_t key) const {
    const unsigned char* entries = bytes_.data() + kCountSize;
    const char* results = reinterpret_cast<const char*>(entries + count_ * kEntrySize);
    auto resultAt = [&](size_t index) {
        const unsigned char* entry = entries + index * kEntrySize;
        return std::string_view(results + load<uint32_t>(entry + 8), load<uint32_t>(entry + 12));
    };
    // Entries are in the order of the download they came from, and an unchanged list asks for
    // them in that order: the entry after the last one found is tried first.
    if (next_ < count_ && load<uint64_t>(entries + next_ * kEntrySize) == key) return resultAt(next_++);
    // Reached when the list has changed or the order differs. A miss leaves next_ alone, so after
    // a new object between two known ones the next known one is again found at the first try.
    const size_t mask = slots_.size() - 1;
    for (size_t slot = key & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const size_t index = slots_[slot] - 1;
        if (load<uint64_t>(entries + index * kEntrySize) != key) continue;
        // Picks the sequence up behind this entry, so one removed object costs a single probe and
        // not one for each object after it.
        next_ = index + 1;
        return resultAt(index);
    }
    return std::nullopt;
}

// The offset is the size before the append: "abc" and "de" get offsets 0 and 3. Offsets have 32
// bits, so the results together must stay below 4 GiB.
void XtreamParseMemo::Builder::add(uint64_t key, std::string_view result) {
    entries_.push_back(
        Entry{key, static_cast<uint32_t>(results_.size()), static_cast<uint32_t>(result.size())});
    results_.append(result);
}

std::string XtreamParseMemo::Builder::finish() {
    std::string out;
    out.reserve(kCountSize + entries_.size() * kEntrySize + results_.size());
    put<uint32_t>(out, static_cast<uint32_t>(entries_.size()));
    // Offsets count from the start of the results, not of the memo, so they can be written
    // unchanged behind any number of entries.
    for (const Entry& entry : entries_) {
        put<uint64_t>(out, entry.key);
        put<uint32_t>(out, entry.offset);
        put<uint32_t>(out, entry.length);
    }
    out += results_;
    // Given back at once: the memo may be most of what a section still holds.
    std::vector<Entry>().swap(entries_);
    // Swapping with an empty string releases the memory, while clear() would keep the capacity.
    std::string().swap(results_);
    return out;
}

namespace XtreamMemo {

// Works on the bytes, not on the meaning: the same object with other spacing or key order gets
// another key and is merely parsed again.
uint64_t objectKey(std::string_view bytes) {
    // 16 bytes per step through a 64x64->128 multiply fold (the mixing of wyhash). Valid
    // JSON text holds no control bytes, so no word of it can cancel a constant to zero.
    constexpr uint64_t k0 = 0xa0761d6478bd642full;
    constexpr uint64_t k1 = 0xe7037ed1a0b428dbull;
    constexpr uint64_t k2 = 0x8ebc6af09c88c6e3ull;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    // The length goes in at the start and again at the end, so texts that differ only in length do
    // not share a course through the steps.
    uint64_t h = k0 ^ mix(n ^ k1, k2);
    for (; n >= 16; p += 16, n -= 16)
        h = mix(load<uint64_t>(p) ^ k1, load<uint64_t>(p + 8) ^ h);
    // The last 0 to 15 bytes, filled up with zeros; 20 bytes take one full step and leave 4 here.
    // Mixing in n below tells real zero bytes from the filling.
    unsigned char tail[16] = {};
    std::memcpy(tail, p, n);
    h = mix(load<uint64_t>(tail) ^ k2, load<uint64_t>(tail + 8) ^ h ^ n);
    return mix(h ^ k1, bytes.size() ^ k0);
}

uint64_t context(std::string_view section, int64_t playlistId, const XtreamServer& server,
                 std::string_view categories) {
    UVersionInfo unicode{};
    u_getVersion(unicode);
    Fnv1a64 h;
    // The separator keeps neighbouring fields apart: without it "ab" and "c" would hash like "a"
    // and "bc". Adding or reordering fields changes the value for every account.
    auto field = [&](std::string_view text) {
        h.addBytes(text);
        h.add(0x1f);
    };
    field(std::to_string(kVersion));
    field(std::to_string(SearchNorm::normVer));
    field(std::string_view(reinterpret_cast<const char*>(unicode), sizeof unicode));
    field(section);
    field(std::to_string(playlistId));
    // The host goes in as written, not as base(), so a mere trailing "/" makes another context.
    field(server.host);
    field(server.username);
    field(server.password);
    field(categories);
    return h.value();
}

// Two numbers of fixed size, then the id up to the end without a length: the id "42" gives 18
// bytes. A new field must therefore go before the id.
std::string encode(const ItemResult& item) {
    std::string out;
    put<int64_t>(out, item.hash);
    put<int64_t>(out, item.added);
    out += item.id;
    return out;
}

// Fewer than 16 bytes throw; exactly 16 give an empty id.
ItemResult decodeItem(std::string_view result) {
    Reader in(result);
    ItemResult item;
    item.hash = in.get<int64_t>();
    item.added = in.get<int64_t>();
    item.id = std::string(in.rest());
    return item;
}

// The order of the fields is a contract with decodeLive, which has no other description of them.
// The flags come first because they decide what follows.
std::string encode(const LiveResult& live) {
    const XtreamLiveRaw& r = live.item.raw;
    uint8_t flags = 0;
    if (live.item.numGiven) flags |= kNumGiven;
    if (r.archive) flags |= kArchive;
    if (r.adult) flags |= kAdult;
    if (r.grp) flags |= kGrp;
    if (r.logo) flags |= kLogo;
    if (r.epgId) flags |= kEpg;
    if (live.facts.adultGroup) flags |= kAdultGroup;
    if (live.facts.transcode) flags |= kTranscode;
    std::string out;
    put<uint8_t>(out, flags);
    if (live.item.numGiven) put<int64_t>(out, r.num);
    put<int64_t>(out, r.catOrder);
    put<int64_t>(out, r.archiveDays);
    putText(out, r.sid);
    putText(out, r.name);
    // The flag, not the length, marks absence, so an empty text and a missing one stay different
    // after decoding.
    if (r.grp) putText(out, *r.grp);
    if (r.logo) putText(out, *r.logo);
    if (r.epgId) putText(out, *r.epgId);
    putText(out, live.facts.split);
    putText(out, live.facts.joined);
    putText(out, live.facts.region);
    return out;
}

// Reads in exactly the order encode writes. A result that ends early throws std::out_of_range;
// bytes left over at the end are not noticed.
LiveResult decodeLive(std::string_view result) {
    Reader in(result);
    LiveResult live;
    XtreamLiveRaw& r = live.item.raw;
    const uint8_t flags = in.get<uint8_t>();
    live.item.numGiven = flags & kNumGiven;
    r.archive = flags & kArchive;
    r.adult = flags & kAdult;
    live.facts.adultGroup = flags & kAdultGroup;
    live.facts.transcode = flags & kTranscode;
    // Without the flag no number was stored, and reading one would take the bytes of catOrder.
    if (live.item.numGiven) r.num = in.get<int64_t>();
    r.catOrder = in.get<int64_t>();
    r.archiveDays = in.get<int64_t>();
    r.sid = in.text();
    r.name = in.text();
    if (flags & kGrp) r.grp = in.text();
    if (flags & kLogo) r.logo = in.text();
    if (flags & kEpg) r.epgId = in.text();
    live.facts.split = in.text();
    live.facts.joined = in.text();
    live.facts.region = in.text();
    return live;
}

} // namespace XtreamMemo

} // namespace ondrel
