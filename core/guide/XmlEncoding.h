#pragma once

#include <expat.h>

namespace ondrel::XmlEncoding {

// Lets the parser read every encoding that ICU converts and expat's unknown-encoding
// interface can express: single-byte tables (windows-1252, ISO-8859-9, windows-1251,
// KOI8-R, ...) and multi-byte ones whose sequence length follows from the first byte
// (Shift_JIS, EUC-JP, GBK, Big5, EUC-KR, ...). Characters beyond U+FFFF, which that
// interface cannot carry, and bytes that mean nothing in the encoding read as U+FFFD.
// Any other encoding (stateful ones, UTF-32, names ICU does not know) still stops the
// parse with expat's unknown-encoding error.
void install(XML_Parser parser);

} // namespace ondrel::XmlEncoding
