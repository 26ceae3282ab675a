#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ondrel {

// Streaming SipHash-2-4 under a key drawn at random once per process run, so signatures are
// comparable within one run only and are never stored.
class ListIndexSignature {
public:
    ListIndexSignature();
    // A fixed key, for checks against published vectors.
    ListIndexSignature(uint64_t k0, uint64_t k1);

    void reserve(size_t bytes) { buf_.reserve(bytes); }
    size_t gathered() const { return buf_.size(); }
    void addInt(int64_t v);
    void addRaw(const unsigned char* p, size_t n) { addBytes(p, n); }
    void addByte(uint8_t b);
    // Canonical (NFC) form of the text, preceded by its byte length so fields cannot run into
    // each other.
    void addText(std::string_view text);

    // The bytes another signature gathered so far, as if they had been added here (lets
    // slices of a long input be put into canonical form at once, then fed in order).
    void append(const ListIndexSignature& part);

    // Once, at the end.
    int64_t value();

private:
    void addBytes(const unsigned char* p, size_t n);
    void addLength(size_t n);
    void sipRound();
    void compress(uint64_t m);
    void absorb();
    void absorbBytes(const unsigned char* p, size_t n);

    std::string buf_;
    uint64_t v0_, v1_, v2_, v3_;
    uint64_t tail_ = 0;
    size_t tailLen_ = 0;
    uint64_t total_ = 0;
};

} // namespace ondrel
