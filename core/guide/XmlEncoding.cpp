/*
 * Teaches expat encodings it does not know by asking an ICU converter what each byte sequence
 * means. install registers unknownEncoding, which opens the converter and fills expat's 256-entry
 * map by trial decoding, with sequenceLength finding how many bytes follow from a lead byte. For
 * multi-byte encodings, convert then decodes sequences during the parse. The converter and the
 * lengths live in a Table that expat holds from success until it calls release.
 */
#include "core/guide/XmlEncoding.h"

#include <array>
#include <memory>
#include <optional>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

namespace ondrel::XmlEncoding {

namespace {

constexpr int kReplacement = 0xFFFD;

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// What a few bytes are to the converter on their own.
struct Decoded {
    enum class Kind { character, truncated, invalid } kind;
    UChar32 scalar = 0;
};

Decoded decode(UConverter* converter, const char* bytes, size_t n) {
    // Clears what the previous trial left in the converter, so that the bytes of one trial cannot
    // run into the next.
    ucnv_resetToUnicode(converter);
    UChar out[4];
    UChar* target = out;
    const char* source = bytes;
    UErrorCode status = U_ZERO_ERROR;
    // Flushing (true) makes an unfinished sequence come back as U_TRUNCATED_CHAR_FOUND instead of
    // waiting inside the converter for more bytes.
    ucnv_toUnicode(converter, &target, out + 4, &source, bytes + n, nullptr, true, &status);
    if (status == U_TRUNCATED_CHAR_FOUND) return {Decoded::Kind::truncated};
    if (U_FAILURE(status) || source != bytes + n) return {Decoded::Kind::invalid};
    const auto units = static_cast<int32_t>(target - out);
    if (units == 0) return {Decoded::Kind::truncated};
    int32_t i = 0;
    UChar32 c;
    // Joins a surrogate pair: D83D DE00 gives U+1F600 with i at 2, while two separate characters
    // leave i at 1 and are refused below.
    U16_NEXT(out, i, units, c);
    if (i != units) return {Decoded::Kind::invalid}; // more than one character
    return {Decoded::Kind::character, c};
}

// Bytes in a multi-byte sequence that starts with `lead`, when the converter agrees on one
// length for all of them; 0 when no sequence of 2 to 4 bytes completes; nullopt when the
// length depends on later bytes, which expat's table cannot say.
std::optional<int> sequenceLength(UConverter* converter, unsigned char lead) {
    // Lead 0x81 of GB18030 shows the mixed case: 81 30 is truncated and completes at four bytes,
    // so length becomes 4; then 81 40 is a two-byte character, agree(2) fails and the result is
    // nullopt.
    int length = 0;
    auto agree = [&length](int found) {
        if (length != 0 && length != found) return false;
        length = found;
        return true;
    };
    bool longerProbed = false;
    for (int second = 0; second < 256; ++second) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(second)};
        const Decoded two = decode(converter, pair, 2);
        if (two.kind == Decoded::Kind::character) {
            if (!agree(2)) return std::nullopt;
            continue;
        }
        if (two.kind != Decoded::Kind::truncated) continue;
        if (length > 2) continue; // the longer length is known from an earlier second byte
        if (length == 2) return std::nullopt;
        // One unfinished second byte is followed further and its length stands for the others,
        // which bounds the nested trials at 256 x 256 quads per lead byte.
        if (longerProbed) continue;
        longerProbed = true;
        for (int third = 0; third < 256 && length == 0; ++third) {
            const char triple[3] = {pair[0], pair[1], static_cast<char>(third)};
            const Decoded three = decode(converter, triple, 3);
            if (three.kind == Decoded::Kind::character) {
                length = 3;
            } else if (three.kind == Decoded::Kind::truncated) {
                for (int fourth = 0; fourth < 256 && length == 0; ++fourth) {
                    const char quad[4] = {pair[0], pair[1], triple[2], static_cast<char>(fourth)};
                    if (decode(converter, quad, 4).kind == Decoded::Kind::character) length = 4;
                }
            }
        }
    }
    return length;
}

// Owned by the parser once handed over; expat calls release when it is done with it.
struct Table {
    Converter converter;
    std::array<int, 256> length{};
};

int XMLCALL convert(void* data, const char* s) {
    auto* table = static_cast<Table*>(data);
    // The unsigned cast matters: 0x82 in a signed char would index at -126. Expat calls this for
    // bytes mapped below -1, so n is 2 to 4.
    const int n = table->length[static_cast<unsigned char>(*s)];
    const Decoded decoded = decode(table->converter.get(), s, static_cast<size_t>(n));
    // Expat's tables carry only the Basic Multilingual Plane.
    if (decoded.kind != Decoded::Kind::character || decoded.scalar > 0xFFFF || U_IS_SURROGATE(decoded.scalar))
        return kReplacement;
    return decoded.scalar;
}

void XMLCALL release(void* data) {
    delete static_cast<Table*>(data);
}

bool expressible(UConverter* converter) {
    switch (ucnv_getType(converter)) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
    case UCNV_UTF8:
        return ucnv_getMinCharSize(converter) == 1;
    default:
        return false; // stateful, UTF-16 and UTF-32 forms and the other algorithmic ones
    }
}

int XMLCALL unknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter || !expressible(converter.get())) return XML_STATUS_ERROR;
    // ICU's default callback writes U+FFFD for illegal bytes, which decode would take for a
    // character; stopping with an error keeps the two apart.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return XML_STATUS_ERROR;

    auto table = std::make_unique<Table>();
    bool multiByte = false;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const Decoded one = decode(converter.get(), &byte, 1);
        if (one.kind == Decoded::Kind::character) {
            info->map[b] = one.scalar > 0xFFFF || U_IS_SURROGATE(one.scalar) ? kReplacement : one.scalar;
        } else if (one.kind == Decoded::Kind::invalid) {
            info->map[b] = kReplacement;
        } else {
            const std::optional<int> length = sequenceLength(converter.get(), static_cast<unsigned char>(b));
            if (!length) return XML_STATUS_ERROR;
            // -1 marks a byte that starts no complete sequence, -2 to -4 a lead byte of that
            // length. In Shift_JIS 82 A0 is U+3042, so the entry of 0x82 is -2.
            info->map[b] = *length == 0 ? -1 : -*length;
            table->length[b] = *length;
            multiByte |= *length > 0;
        }
    }
    table->converter = std::move(converter);
    // Ownership passes to expat here, after the last failing return; until then the unique_ptrs
    // free the table and the converter.
    info->data = table.release();
    info->convert = multiByte ? &convert : nullptr;
    info->release = &release;
    return XML_STATUS_OK;
}

} // namespace

void install(XML_Parser parser) {
    XML_SetUnknownEncodingHandler(parser, &unknownEncoding, nullptr);
}

} // namespace ondrel::XmlEncoding
