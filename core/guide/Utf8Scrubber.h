#pragma once

#include <string>
#include <string_view>

namespace ondrel {

// Makes the bytes of a UTF-8 document acceptable to the XML parser piece by piece, so that
// one bad byte costs only the character it stands for: every ill-formed sequence (one per
// maximal ill-formed subpart), every control character XML forbids (below U+0020 except
// tab, line feed and carriage return) and the non-characters U+FFFE and U+FFFF become
// U+FFFD. A sequence cut by the end of a piece is held back and joined to the next one.
class Utf8Scrubber {
public:
    // The cleaned bytes of what was held back and `piece`; valid until the next call. With
    // `last`, nothing is held back: a sequence cut by the end of the document is a fault.
    std::string_view feed(std::string_view piece, bool last);

private:
    std::string held_;
    std::string joined_;
    std::string out_;
};

// Whether the document is UTF-8 by its start: no UTF-16 or UTF-32 byte order, and an XML
// declaration that names no encoding or names UTF-8. Only such a document is scrubbed; a
// declared legacy encoding is read by the parser as it is.
bool isUtf8Document(std::string_view head);

} // namespace ondrel
