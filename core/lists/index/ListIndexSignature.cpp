/*
 * Turns a run of typed fields into one 64-bit hash. Adding a field only appends bytes to buf_; the
 * hash state moves on when append or value calls absorb, which feeds the buffer through
 * absorbBytes into compress a word at a time. Up to seven bytes that do not fill a word wait in
 * tail_, and total_ counts what was absorbed. value finishes the state in place, so it has to be
 * the last call.
 */
#include "core/lists/index/ListIndexSignature.h"

#include "core/base/SecureRandom.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace ondrel {

namespace {

struct Key {
    uint64_t k0 = 0;
    uint64_t k1 = 0;
};

// Drawn on first use and kept, so default-constructed signatures stay comparable for the rest of
// the run. If the draw throws, the static stays unset and the next call tries again.
const Key& processKey() {
    static const Key key = [] {
        std::array<unsigned char, 16> b{};
        if (!fillSecureRandom(b.data(), b.size())) throw std::runtime_error("getrandom failed");
        Key k;
        std::memcpy(&k.k0, b.data(), 8);
        std::memcpy(&k.k1, b.data() + 8, 8);
        return k;
    }();
    return key;
}

inline uint64_t rotl(uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

// No scalar at or above U+0300 (lead bytes from 0xCC on): nothing there can decompose or
// combine, so the text is already in its canonical composed form.
bool plainlyComposed(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0xCC) return false;
    return true;
}

const icu::Normalizer2* nfcInstance() {
    static const icu::Normalizer2* nfc = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return nfc;
}

} // namespace

ListIndexSignature::ListIndexSignature()
    : ListIndexSignature(processKey().k0, processKey().k1) {}

ListIndexSignature::ListIndexSignature(uint64_t k0, uint64_t k1)
    : v0_(0x736f6d6570736575ULL ^ k0)
    , v1_(0x646f72616e646f6dULL ^ k1)
    , v2_(0x6c7967656e657261ULL ^ k0)
    , v3_(0x7465646279746573ULL ^ k1) {}

void ListIndexSignature::sipRound() {
    v0_ += v1_;
    v1_ = rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = rotl(v0_, 32);
    v2_ += v3_;
    v3_ = rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = rotl(v2_, 32);
}

void ListIndexSignature::compress(uint64_t m) {
    v3_ ^= m;
    sipRound();
    sipRound();
    v0_ ^= m;
}

void ListIndexSignature::addBytes(const unsigned char* p, size_t n) {
    // Gathered first and hashed in whole words at the end: far cheaper than feeding many short
    // texts byte by byte.
    buf_.append(reinterpret_cast<const char*>(p), n);
}

void ListIndexSignature::append(const ListIndexSignature& part) {
    // Hashed straight from the part: the same stream as copying its bytes here first.
    absorb();
    // Only the part's buf_ is read, so bytes the part has already absorbed, by an append or value
    // of its own, would not be carried over.
    absorbBytes(reinterpret_cast<const unsigned char*>(part.buf_.data()), part.buf_.size());
}

void ListIndexSignature::absorb() {
    absorbBytes(reinterpret_cast<const unsigned char*>(buf_.data()), buf_.size());
    buf_.clear();
}

// Cutting the stream into different calls gives the same hash. With 3 bytes in the tail and 15
// arriving, 5 complete the waiting word, 8 go in as a whole word and the last 2 start a new tail.
void ListIndexSignature::absorbBytes(const unsigned char* p, size_t n) {
    total_ += n;
    while (n > 0 && tailLen_ > 0) {
        tail_ |= static_cast<uint64_t>(*p++) << (8 * tailLen_);
        --n;
        if (++tailLen_ == 8) {
            compress(tail_);
            tail_ = 0;
            tailLen_ = 0;
        }
    }
    while (n >= 8) {
        uint64_t m = 0;
        std::memcpy(&m, p, 8); // little-endian machines only; the value never leaves the process
        compress(m);
        p += 8;
        n -= 8;
    }
    while (n > 0) {
        tail_ |= static_cast<uint64_t>(*p++) << (8 * tailLen_);
        ++tailLen_;
        --n;
    }
}

void ListIndexSignature::addInt(int64_t v) {
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    addBytes(b, 8);
}

void ListIndexSignature::addLength(size_t n) {
    const uint32_t v = static_cast<uint32_t>(n);
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    addBytes(b, 4);
}

void ListIndexSignature::addByte(uint8_t b) {
    addBytes(&b, 1);
}

// The length written is that of the form hashed: 65 CC 81 and C3 A9 both go in as length 2 and C3
// A9. Without a normalizer, or when the check reports an error, the text goes in as it stands.
void ListIndexSignature::addText(std::string_view text) {
    const icu::Normalizer2* nfc = nfcInstance();
    if (nfc && !plainlyComposed(text)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
        if (!nfc->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) {
            const icu::UnicodeString n = nfc->normalize(icu::UnicodeString::fromUTF8(piece), status);
            std::string out;
            n.toUTF8String(out);
            addLength(out.size());
            addBytes(reinterpret_cast<const unsigned char*>(out.data()), out.size());
            return;
        }
    }
    addLength(text.size());
    addBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

int64_t ListIndexSignature::value() {
    absorb();
    // The closing word has the low byte of the length on top and the tail below. They cannot
    // overlap, as the tail is at most 7 bytes: after 18 bytes, the top byte is 18 and the lowest
    // two are the tail.
    uint64_t b = (total_ & 0xff) << 56;
    b |= tail_;
    compress(b);
    v2_ ^= 0xff;
    for (int i = 0; i < 4; ++i)
        sipRound();
    return static_cast<int64_t>(v0_ ^ v1_ ^ v2_ ^ v3_);
}

} // namespace ondrel
