/*
 * Splits a JSON array of objects that arrives in chunks into its elements, without holding the
 * whole array. feed runs a state machine whose phase, string state and depth survive between
 * calls, while an unfinished object is collected in pending_. Each closed object goes through
 * emit, as raw text or parsed, and finish must be called after the last chunk to detect a
 * truncated array.
 */
#include "core/json/ArrayScanner.h"

#include "core/json/JsonText.h"
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace ondrel::JsonStream {

namespace {

constexpr const char* kNotArray = "Value is not a JSON array";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first quote or backslash in [p, end), or end; eight bytes a step, as most of a body is
// the inside of strings.
const char* toQuoteOrBackslash(const char* p, const char* end) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    constexpr uint64_t quotes = ones * '"';
    constexpr uint64_t backslashes = ones * '\\';
    while (end - p >= 8) {
        uint64_t word;
        // Copying avoids an unaligned read, as p can point anywhere in the chunk.
        std::memcpy(&word, p, sizeof word);
        const uint64_t q = word ^ quotes;
        const uint64_t b = word ^ backslashes;
        // A byte is zero in q or b where the word holds a quote or a backslash.
        const uint64_t found = ((q - ones) & ~q & highs) | ((b - ones) & ~b & highs);
        // The bit position divided by eight is the byte offset: a quote in the third byte sets bit
        // 23, which gives 2.
        if (found) return p + (__builtin_ctzll(found) >> 3);
        p += 8;
    }
    while (p < end && *p != '"' && *p != '\\')
        ++p;
    return p;
}

} // namespace

void ArrayScanner::notAnObject() const {
    throw Failure("Value at " + std::to_string(index_) + " is not an object");
}

nlohmann::json parseObject(std::string_view text, int64_t index) {
    // The scanner only balances braces outside strings, so this is where the content of an object
    // is first read as JSON.
    nlohmann::json object = JsonText::parse(text);
    if (!object.is_object()) throw Failure("Value at " + std::to_string(index) + " is not an object");
    return object;
}

// For an object joined from several chunks the text lives in a local string of feed, so a text
// callback must copy whatever it keeps.
void ArrayScanner::emit(const char* begin, const char* end) {
    const std::string_view text(begin, static_cast<size_t>(end - begin));
    if (text_)
        (*text_)(index_, text);
    else
        (*fn_)(index_, parseObject(text, index_));
    // Raised after the callback, so an exception from it leaves the index at the element that
    // failed.
    ++index_;
}

bool ArrayScanner::feed(const char* data, size_t size) {
    const char* p = data;
    const char* const end = data + size;
    // Start of the current object inside this chunk; null when it began in an earlier one.
    const char* objectStart = nullptr;

    while (p < end) {
        switch (phase_) {
        case Phase::Done:
            return false;
        case Phase::Start:
            if (static_cast<unsigned char>(*p) == 0xEF) {
                phase_ = Phase::Bom1;
                ++p;
            } else {
                // The byte isn't consumed here; BeforeArray looks at it again.
                phase_ = Phase::BeforeArray;
            }
            break;
        // Each byte of the mark has its own phase, so it may be split between chunks.
        case Phase::Bom1:
            if (static_cast<unsigned char>(*p) != 0xBB) throw Failure(kNotArray);
            phase_ = Phase::Bom2;
            ++p;
            break;
        case Phase::Bom2:
            if (static_cast<unsigned char>(*p) != 0xBF) throw Failure(kNotArray);
            phase_ = Phase::BeforeArray;
            ++p;
            break;
        case Phase::BeforeArray:
            if (isSpace(*p)) {
                ++p;
            } else if (*p == '[') {
                phase_ = Phase::InArray;
                ++p;
            } else {
                throw Failure(kNotArray);
            }
            break;
        case Phase::InArray:
            // Commas are skipped like white space; the index counts emitted objects, not
            // separators.
            if (isSpace(*p) || *p == ',') {
                ++p;
            } else if (*p == ']') {
                // Bytes after the closing bracket are not examined, in this chunk or in later
                // ones.
                phase_ = Phase::Done;
                return false;
            } else if (*p == '{') {
                phase_ = Phase::InObject;
                inString_ = false;
                escape_ = false;
                depth_ = 0;
                // The brace isn't consumed, so the inner loop reads it and raises the depth from 0
                // to 1.
                objectStart = p;
            } else {
                notAnObject();
            }
            break;
        case Phase::InObject: {
            // Tight inner loop: the only state is in-string, escape and depth, kept in locals
            // so they live in registers. Inside a string only a quote or a backslash matters.
            bool inString = inString_;
            bool escape = escape_;
            int64_t depth = depth_;
            bool closed = false;
            while (p < end) {
                if (inString) {
                    if (escape) {
                        // The character after a backslash is skipped whatever it is, so an escaped
                        // quote doesn't end the string. The flag is saved at the end of a chunk,
                        // as the backslash may be its last byte.
                        escape = false;
                        ++p;
                        continue;
                    }
                    p = toQuoteOrBackslash(p, end);
                    if (p == end) break;
                    if (*p++ == '"')
                        inString = false;
                    else
                        escape = true;
                    continue;
                }
                const char c = *p++;
                if (c == '"') {
                    inString = true;
                } else if (c == '{') {
                    ++depth;
                } else if (c == '}') {
                    // A closing brace at depth 1 belongs to the object itself: {"a":{}} goes to 1,
                    // 2, 1 and closes at the last brace. By then p is just past it, the exclusive
                    // end that emit expects.
                    if (depth == 1) {
                        closed = true;
                        break;
                    }
                    --depth;
                }
            }
            inString_ = inString;
            escape_ = escape;
            depth_ = depth;
            if (!closed) {
                // Without objectStart the object began in an earlier chunk, so this one belongs to
                // it from its first byte.
                pending_.append(objectStart ? objectStart : data, p);
                return true;
            }
            phase_ = Phase::InArray;
            // An object that lies wholly in this chunk is passed on without a copy.
            if (pending_.empty() && objectStart) {
                emit(objectStart, p);
            } else {
                pending_.append(objectStart ? objectStart : data, p);
                std::string object;
                // The swap empties pending_ before the callback runs, so an exception there leaves
                // no old text to be joined to the next object.
                object.swap(pending_);
                emit(object.data(), object.data() + object.size());
            }
            objectStart = nullptr;
            break;
        }
        }
    }
    // An empty chunk skips the loop and gets its answer here, false once the array has been
    // closed.
    return phase_ != Phase::Done;
}

void ArrayScanner::finish() const {
    switch (phase_) {
    case Phase::Done:
        return;
    case Phase::InArray:
        throw Failure("Truncated JSON array");
    case Phase::InObject:
        throw Failure("Truncated JSON object");
    // Input that ended before the opening bracket, such as white space alone, lands here.
    default:
        throw Failure(kNotArray);
    }
}

} // namespace ondrel::JsonStream
