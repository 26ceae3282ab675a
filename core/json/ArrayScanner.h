#pragma once

#include "core/json/JsonStream.h"
#include <cstddef>
#include <cstdint>
#include <string>

namespace ondrel::JsonStream {

// The byte scan behind forEachObject, fed in chunks of any size. It finds where each
// top-level object of the array ends and hands those bytes to the JSON parser, or as they
// are to a text function; the array around the objects is checked only for its brackets.
class ArrayScanner {
public:
    explicit ArrayScanner(const ObjectFn& fn)
        : fn_(&fn) {}
    explicit ArrayScanner(const TextFn& fn)
        : text_(&fn) {}

    // Scans one chunk; answers false once the closing "]" was seen (later input is ignored).
    bool feed(const char* data, size_t size);
    // The input ended: fails unless the array was closed.
    void finish() const;

    bool done() const { return phase_ == Phase::Done; }
    // Bytes of an object cut by a chunk boundary, held until its end arrives.
    size_t pendingBytes() const { return pending_.size(); }

private:
    enum class Phase { Start, Bom1, Bom2, BeforeArray, InArray, InObject, Done };

    void emit(const char* begin, const char* end);
    [[noreturn]] void notAnObject() const;

    const ObjectFn* fn_ = nullptr;
    const TextFn* text_ = nullptr;
    Phase phase_ = Phase::Start;
    bool inString_ = false;
    bool escape_ = false;
    int64_t depth_ = 0;
    int64_t index_ = 0;
    std::string pending_;
};

} // namespace ondrel::JsonStream
