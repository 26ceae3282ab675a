#include "core/program/L10n.h"
#include "core/program/MacTexts.h"
#include "core/program/TextCatalog.h"
#include "tests/support/TempDir.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

// The shipped text catalog: every text in all 16 languages, and every key the program looks
// up present in it.
namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ONDREL_SOURCE_DIR;

const TextTable& shipped() {
    static const TextTable table =
        TextCatalog::parse(readFile(kSource / "app/resources" / TextCatalog::kFileName));
    return table;
}

// The families of text keys: the part before the first full stop.
std::set<std::string> families() {
    std::set<std::string> found{"Mac", "Verbindung"};
    for (const auto& [key, texts] : shipped())
        found.insert(key.substr(0, key.find('.')));
    return found;
}

bool keyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Quoted texts of the application's sources that read as a key of a known family.
std::set<std::string> keysInSources() {
    const std::set<std::string> known = families();
    std::set<std::string> keys;
    for (const char* tree : {"app", "core/model", "core/program", "core/session"})
        for (const auto& entry : fs::recursive_directory_iterator(kSource / tree)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".qml")) continue;
            const std::string text = readFile(entry.path());
            for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
                size_t end = open + 1;
                while (end < text.size() && keyChar(text[end]))
                    ++end;
                if (end >= text.size() || text[end] != '"') continue;
                const std::string candidate = text.substr(open + 1, end - open - 1);
                const size_t dot = candidate.find('.');
                if (dot == std::string::npos || dot + 1 >= candidate.size() || candidate.back() == '.')
                    continue;
                if (known.contains(candidate.substr(0, dot))) keys.insert(candidate);
                open = end;
            }
        }
    return keys;
}

// The placeholders of a text: "%s", "%d", "%lld", "%@", optionally numbered ("%2$d"); "%%" is none.
std::multiset<std::string> placeholders(const std::string& text) {
    std::multiset<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            ++j;
        if (j > i + 1 && j < text.size() && text[j] == '$') {
            ++j;
        } else {
            j = i + 1;
        }
        for (const std::string conversion : {"lld", "ld", "d", "s", "@"}) {
            if (text.compare(j, conversion.size(), conversion) == 0) {
                found.insert(text.substr(i, j - i + conversion.size()));
                break;
            }
        }
    }
    return found;
}

TEST(CatalogContentTest, EveryKeyHasATextInEveryLanguage) {
    ASSERT_FALSE(shipped().empty());
    for (const auto& [key, texts] : shipped()) {
        for (const std::string_view code : L10n::languages) {
            const auto text = texts.find(code);
            if (text == texts.end()) {
                ADD_FAILURE() << key << " has no " << code << " text";
                continue;
            }
            EXPECT_FALSE(text->second.empty()) << key << " " << code;
        }
        for (const auto& [code, text] : texts)
            EXPECT_TRUE(L10n::supported(code)) << key << " has a text in " << code;
    }
}

TEST(CatalogContentTest, EveryLanguageFillsTheSamePlaceholders) {
    for (const auto& [key, texts] : shipped()) {
        const auto german = texts.find("de");
        if (german == texts.end()) continue;
        for (const auto& [code, text] : texts)
            EXPECT_EQ(placeholders(text), placeholders(german->second)) << key << " " << code << ": " << text;
    }
}

TEST(CatalogContentTest, SerbianIsWrittenInCyrillic) {
    // Abbreviations, units and names stay Latin, as Serbian writes them too.
    const std::set<std::string> latinWords{
        "PIN", "ID",  "TV", "IPTV", "EPG",  "Mbit",     "ms",     "s",      "d",    "lld", "HD",  "K",
        "UTC", "VLC", "Wi", "Fi",   "OLED", "Xtream",   "M3U",    "E",      "Z",    "A",   "URL", "IP",
        "h",   "GB",  "MB", "KB",   "GMT",  "VideoLAN", "Ondrel", "Player", "LGPL", "GPL", "Mbps"};
    for (const auto& [key, texts] : shipped()) {
        const auto serbian = texts.find("sr");
        if (serbian == texts.end()) continue;
        const std::string& text = serbian->second;
        for (size_t i = 0; i < text.size();) {
            if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
                ++end;
            EXPECT_TRUE(latinWords.contains(text.substr(i, end - i))) << key << ": " << text;
            i = end;
        }
    }
}

TEST(CatalogContentTest, EveryKeyTheProgramLooksUpHasItsTexts) {
    const TextTable& builtIn = MacTexts::table();
    const std::set<std::string> keys = keysInSources();
    ASSERT_FALSE(keys.empty());
    for (const std::string& key : keys) {
        if (key == "Verbindung.pageTitle" || builtIn.contains(key)) continue;
        const auto entry = shipped().find(key);
        if (entry == shipped().end()) {
            ADD_FAILURE() << key << " is looked up but not in the catalog";
            continue;
        }
        for (const std::string_view code : L10n::languages)
            EXPECT_TRUE(entry->second.contains(code)) << key << " lacks " << code;
    }
}

} // namespace
} // namespace ondrel::test
