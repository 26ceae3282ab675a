#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

// The flat hash tables of the M3U builder: they are looked up once per entry, so they keep
// small slots in one array.
namespace ondrel::m3u {

// Addresses share long beginnings and differ near their ends: hash the length, the first
// eight and the last sixteen bytes. Equality still compares whole texts.
struct AddressHash {
    size_t operator()(std::string_view text) const {
        auto load = [&](size_t at) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + at, std::min<size_t>(8, text.size() - at));
            return word;
        };
        uint64_t h = text.size() * 0x9E3779B97F4A7C15ULL;
        if (!text.empty()) {
            h ^= load(0) * 0xBF58476D1CE4E5B9ULL;
            h = (h ^ (h >> 29)) * 0x94D049BB133111EBULL;
            h ^= load(text.size() > 8 ? text.size() - 8 : 0);
            h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ULL;
            h ^= load(text.size() > 16 ? text.size() - 16 : 0);
            h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
        }
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

// Address to row index, open addressing with linear probing over a small flat array: one
// probe in place of a bucket and a node per look-up. A slot holds the high half of the
// address hash and the row; the address and its full hash are the row's, which
// addressOf(row) answers as a pair (the address a view into the parsed text).
class AddressIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    AddressIndex()
        : slots_(16)
        , mask_(15) {}
    // Sizes the empty table for that many addresses.
    void reserve(size_t entries) {
        grow(entries, [](size_t) { return std::pair<std::string_view, uint64_t>(); });
    }
    void prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

    // The row holding the address, or npos; free is then where it would go (valid until the
    // next insert).
    template <typename AddressOf>
    size_t find(std::string_view address, uint64_t hash, const AddressOf& addressOf, size_t& free) const {
        const auto tag = static_cast<uint32_t>(hash >> 32);
        for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& s = slots_[at];
            if (s.row == 0) {
                free = at;
                return npos;
            }
            if (s.tag == tag && addressOf(s.row - 1).first == address) return s.row - 1;
        }
    }
    // Records the address of `row`, a row about to be added; free from find.
    template <typename AddressOf>
    void insert(size_t free, uint64_t hash, uint32_t row, const AddressOf& addressOf) {
        if (2 * (count_ + 1) > slots_.size()) {
            // Grown before the new slot is filled: addressOf does not know the new row yet.
            grow(count_ + 1, addressOf);
            for (free = hash & mask_; slots_[free].row != 0; free = (free + 1) & mask_) {
            }
        }
        slots_[free] = Slot{static_cast<uint32_t>(hash >> 32), row + 1};
        ++count_;
    }

private:
    struct Slot {
        uint32_t tag = 0;
        uint32_t row = 0; // 1-based; 0 marks a free slot
    };
    template <typename AddressOf>
    void grow(size_t entries, const AddressOf& addressOf) {
        size_t size = 16;
        while (size < 2 * entries)
            size *= 2;
        if (size <= slots_.size()) return;
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        for (const Slot& s : old) {
            if (s.row == 0) continue;
            size_t at = addressOf(s.row - 1).second & mask_;
            while (slots_[at].row != 0)
                at = (at + 1) & mask_;
            slots_[at] = s;
        }
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// A set of (series, address hash) pairs, open addressing: the episode ids taken per series.
class EpisodeIdSet {
public:
    // False when the pair was present already.
    bool insert(uint32_t series, uint64_t address);
    void prefetch(uint64_t address) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[position(address)]);
    }

private:
    struct Slot {
        uint64_t address = 0;
        uint32_t series = 0; // 1-based; 0 marks a free slot
    };
    size_t position(uint64_t address) const {
        const uint64_t h = address * 0xBF58476D1CE4E5B9ULL;
        return (h ^ (h >> 31)) & (slots_.size() - 1);
    }
    void grow();

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

} // namespace ondrel::m3u
