#include "tools/demo/DemoImages.h"

#include "core/base/Fnv1a.h"
#include "tools/demo/DemoText.h"

#include <cctype>

namespace ondrel::demo {
namespace {

// A hue from the name; saturation and lightness stay fixed so white text always reads.
std::string colourOf(std::string_view name) {
    Fnv1a64 hash;
    hash.addBytes(name);
    return "hsl(" + std::to_string(hash.value() % 360) + ",55%,38%)";
}

// The first letters of the first two words (whole UTF-8 characters).
std::string initials(std::string_view name) {
    std::string out;
    bool atWordStart = true;
    int words = 0;
    for (size_t i = 0; i < name.size() && words < 2;) {
        const auto c = static_cast<unsigned char>(name[i]);
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const bool letter = c >= 0x80 || std::isalnum(c);
        if (letter && atWordStart) {
            out.append(name.substr(i, length));
            ++words;
        }
        atWordStart = !letter;
        i += length;
    }
    return out;
}

} // namespace

std::string DemoImages::logo(std::string_view name) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">"
           "<rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"40\" fill=\"" +
           colourOf(name) +
           "\"/><text x=\"128\" y=\"150\" font-family=\"sans-serif\" font-size=\"84\" font-weight=\"bold\" "
           "fill=\"#ffffff\" text-anchor=\"middle\">" +
           xmlEscaped(initials(name)) + "</text></svg>";
}

std::string DemoImages::poster(std::string_view title, std::string_view caption) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"450\" viewBox=\"0 0 300 450\">"
           "<rect width=\"300\" height=\"450\" fill=\"" +
           colourOf(title) +
           "\"/><rect y=\"300\" width=\"300\" height=\"150\" fill=\"#000000\" fill-opacity=\"0.45\"/>"
           "<text x=\"150\" y=\"190\" font-family=\"sans-serif\" font-size=\"96\" font-weight=\"bold\" "
           "fill=\"#ffffff\" fill-opacity=\"0.85\" text-anchor=\"middle\">" +
           xmlEscaped(initials(title)) +
           "</text><text x=\"150\" y=\"370\" font-family=\"sans-serif\" font-size=\"24\" fill=\"#ffffff\" "
           "text-anchor=\"middle\">" +
           xmlEscaped(title) +
           "</text><text x=\"150\" y=\"410\" font-family=\"sans-serif\" font-size=\"18\" "
           "fill=\"#dddddd\" text-anchor=\"middle\">" +
           xmlEscaped(caption) + "</text></svg>";
}

} // namespace ondrel::demo
