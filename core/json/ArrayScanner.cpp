#include "json/ArrayScanner.h"

#include "json/JsonText.h"
#include <string>

namespace ondrel::JsonStream {

namespace {

constexpr const char* kNotArray = "Value is not a JSON array";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

void ArrayScanner::notAnObject() const {
    throw Failure("Value at " + std::to_string(index_) + " is not an object");
}

void ArrayScanner::emit(const char* begin, const char* end) {
    const nlohmann::json object = JsonText::parse(std::string_view(begin, static_cast<size_t>(end - begin)));
    if (!object.is_object()) notAnObject();
    fn_(index_, object);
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
                phase_ = Phase::BeforeArray;
            }
            break;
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
            if (isSpace(*p) || *p == ',') {
                ++p;
            } else if (*p == ']') {
                phase_ = Phase::Done;
                return false;
            } else if (*p == '{') {
                phase_ = Phase::InObject;
                inString_ = false;
                escape_ = false;
                depth_ = 0;
                objectStart = p;
            } else {
                notAnObject();
            }
            break;
        case Phase::InObject: {
            // Tight inner loop: the only state is in-string, escape and depth.
            bool closed = false;
            while (p < end) {
                const char c = *p++;
                if (inString_) {
                    if (escape_) {
                        escape_ = false;
                    } else if (c == '\\') {
                        escape_ = true;
                    } else if (c == '"') {
                        inString_ = false;
                    }
                } else if (c == '"') {
                    inString_ = true;
                } else if (c == '{') {
                    ++depth_;
                } else if (c == '}') {
                    if (depth_ == 1) {
                        closed = true;
                        break;
                    }
                    --depth_;
                }
            }
            if (!closed) {
                pending_.append(objectStart ? objectStart : data, p);
                return true;
            }
            phase_ = Phase::InArray;
            if (pending_.empty() && objectStart) {
                emit(objectStart, p);
            } else {
                pending_.append(objectStart ? objectStart : data, p);
                std::string object;
                object.swap(pending_);
                emit(object.data(), object.data() + object.size());
            }
            objectStart = nullptr;
            break;
        }
        }
    }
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
    default:
        throw Failure(kNotArray);
    }
}

} // namespace ondrel::JsonStream
