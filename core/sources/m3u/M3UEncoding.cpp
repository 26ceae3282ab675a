#include "core/sources/m3u/M3UEncoding.h"

#include "core/sources/m3u/M3UText.h"
#include "core/text/Utf8Repair.h"

#include <cstdint>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace ondrel::m3u {

namespace {

// Detection reads at most this much.
constexpr size_t kSampleBytes = size_t{1} << 20;
// Below this confidence (of 100) ICU's guess is not worth more than the replacement: a
// handful of stray bytes gives 10 for any encoding.
constexpr int32_t kMinConfidence = 15;

struct DetectorClose {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};
struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// A legacy text holds well-formed multi-byte sequences only by chance; a UTF-8 text with a
// stray byte holds many of them for each fault.
bool mostlyUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int64_t>(text.size());
    size_t wellFormed = 0;
    size_t faults = 0;
    for (int64_t i = 0; i < n;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        if (c < 0)
            ++faults;
        else
            ++wellFormed;
    }
    return wellFormed > 10 * faults;
}

bool separates(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '"' || c == '\'' || c == '=';
}

// What detection reads: the words that hold bytes outside ASCII, one space between them.
// Addresses and attribute names are ASCII in any encoding; left in, they drown the letter
// statistics by which ICU tells one legacy encoding from another.
std::string sample(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size() && out.size() < kSampleBytes) {
        while (i < text.size() && separates(text[i]))
            ++i;
        const size_t start = i;
        bool high = false;
        while (i < text.size() && !separates(text[i]))
            high |= static_cast<unsigned char>(text[i++]) >= 0x80;
        if (!high) continue;
        out.append(text.substr(start, i - start));
        out += ' ';
    }
    return out;
}

std::optional<std::string> detectedName(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_FAILURE(status)) return std::nullopt;
    const std::string part = sample(text);
    ucsdet_setText(detector.get(), part.data(), static_cast<int32_t>(part.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status)) return std::nullopt;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        const char* name = ucsdet_getName(matches[i], &status);
        if (U_FAILURE(status) || !name || confidence < kMinConfidence) return std::nullopt;
        // Not UTF-8, which it is known not to be; the sample cannot show UTF-16 or UTF-32.
        const std::string_view found(name);
        if (!found.starts_with("UTF-")) return std::string(found);
    }
    return std::nullopt;
}

std::optional<std::string> converted(std::string_view text, const std::string& encoding) {
    // ICU counts in 32-bit lengths.
    if (text.size() > size_t{INT32_MAX}) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(encoding.c_str(), &status));
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString unicode(text.data(), static_cast<int32_t>(text.size()), converter.get(), status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

} // namespace

std::optional<std::string> playlistUtf8(std::string_view bytes) {
    std::optional<std::string> repaired = text::repairUtf8(bytes);
    if (!repaired || mostlyUtf8(bytes)) return repaired;
    // A byte-order mark names its encoding; ICU's "UTF-16" and "UTF-32" read it.
    std::optional<std::string> encoding;
    using namespace std::string_view_literals;
    if (bytes.starts_with("\xFF\xFE\x00\x00"sv) || bytes.starts_with("\x00\x00\xFE\xFF"sv))
        encoding = "UTF-32";
    else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        encoding = "UTF-16";
    else
        encoding = detectedName(bytes);
    if (encoding) {
        if (std::optional<std::string> text = converted(bytes, *encoding)) return text;
    }
    return repaired;
}

} // namespace ondrel::m3u
