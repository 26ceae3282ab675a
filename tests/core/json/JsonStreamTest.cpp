/*
 * Checks how JsonStream cuts an array into objects and reports its end, in three input forms: text
 * in memory, a stream that yields one byte per read, and a file. A table of inputs goes through
 * the three forms by way of run, which turns the callbacks and exceptions of a reading into an
 * Outcome to compare with the expected objects and error text. The remaining tests cover the raw
 * text form, exceptions thrown by the callback, a missing file and the wording of parse errors.
 */
#include "core/json/JsonStream.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

// Keeps what a reading delivered before it failed, so a case can expect both objects and an error:
// [{"a":1}, 5] gives one object and then "Value at 1 is not an object".
struct Outcome {
    std::vector<std::string> objects; // dumped, in call order
    std::vector<int64_t> indexes;
    std::string error; // "" when the reading completed
};

// Catches the two kinds of error the table expects; anything else, such as a std::system_error,
// passes through and fails the test.
template <typename Read>
Outcome run(Read read) {
    Outcome out;
    try {
        read([&](int64_t n, const nlohmann::json& o) {
            out.indexes.push_back(n);
            out.objects.push_back(o.dump());
        });
    } catch (const JsonStream::Failure& e) {
        out.error = e.description();
    } catch (const nlohmann::json::parse_error&) {
        out.error = "parse error";
    }
    return out;
}

Outcome fromData(const std::string& text) {
    return run(
        [&](const JsonStream::ObjectFn& fn) { JsonStream::forEachObject(std::string_view(text), fn); });
}

// The same input through the stream form, one byte per read, so every object is cut.
Outcome fromTinyPieces(const std::string& text) {
    struct OneByte : std::stringbuf {
        using std::stringbuf::stringbuf;
        // Gives 1 while bytes remain and 0 at the end, so a reader that took a short count for the
        // end of input would lose everything after the first byte.
        std::streamsize xsgetn(char* s, std::streamsize n) override {
            return std::stringbuf::xsgetn(s, n > 0 ? 1 : 0);
        }
    } buf(text);
    std::istream in(&buf);
    return run([&](const JsonStream::ObjectFn& fn) { JsonStream::forEachObject(in, fn); });
}

Outcome fromFile(const std::string& text) {
    test::TempDir dir;
    test::writeFile(dir / "body.json", text);
    return run([&](const JsonStream::ObjectFn& fn) { JsonStream::forEachObject(dir / "body.json", fn); });
}

struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> objects;
    std::string error;
};

const std::string kBom = "\xEF\xBB\xBF";

// Positions in error texts count from zero. A byte that is not valid UTF-8 comes back as U+FFFD,
// the bytes EF BF BD, and a number too large for a double as null, while the same digits inside a
// string stay. Commas between objects are not enforced, but inside an object the usual grammar
// holds, so {"a":1,} is a parse error.
std::vector<Case> cases() {
    return {
        {"empty", "", {}, "Value is not a JSON array"},
        {"only white space", " \t\r\n ", {}, "Value is not a JSON array"},
        {"only a byte-order mark", kBom, {}, "Value is not a JSON array"},
        {"empty array", "[]", {}, ""},
        {"empty array with space and mark", kBom + " \n[ \t]", {}, ""},
        {"object without array", R"({"a":1})", {}, "Value is not a JSON array"},
        {"object then number", R"([{"a":1}, 5])", {R"({"a":1})"}, "Value at 1 is not an object"},
        {"no closing bracket", R"([{"a":1})", {R"({"a":1})"}, "Truncated JSON array"},
        {"cut inside object", R"([{"a":1},{"b":)", {R"({"a":1})"}, "Truncated JSON object"},
        {"brace and quote inside text", R"([{"a":"x}y\"}"}])", {R"({"a":"x}y\"}"})"}, ""},
        {"escaped backslash closes text", R"([{"a":"x\\"},{"b":2}])", {R"({"a":"x\\"})", R"({"b":2})"}, ""},
        {"nested objects and arrays",
         R"([{"a":{"b":[{"c":1}]},"d":[1,{}]}])",
         {R"({"a":{"b":[{"c":1}]},"d":[1,{}]})"},
         ""},
        {"no commas and extra commas", R"([,,{"a":1}{"b":2},,])", {R"({"a":1})", R"({"b":2})"}, ""},
        {"bytes after the array ignored", "[{\"a\":1}] \xFF\xFE garbage {", {R"({"a":1})"}, ""},
        {"multi-byte text",
         "[{\"n\":\"\xC3\xA9t\xC3\xA9 \xE2\x80\x94\"}]",
         {"{\"n\":\"\xC3\xA9t\xC3\xA9 \xE2\x80\x94\"}"},
         ""},
        {"array element", R"([{"a":1},[1]])", {R"({"a":1})"}, "Value at 1 is not an object"},
        {"broken mark", "\xEF\xBB[]", {}, "Value is not a JSON array"},
        {"malformed object", R"([{"a":1,}])", {}, "parse error"},
        {"ill-formed UTF-8 costs only its characters",
         "[{\"name\":\"T\xE9l\xE9 5\",\"n\xFF\":1},{\"name\":\"ok\"}]",
         {"{\"name\":\"T\xEF\xBF\xBDl\xEF\xBF\xBD 5\",\"n\xEF\xBF\xBD\":1}", R"({"name":"ok"})"},
         ""},
        {"ill-formed UTF-8 and a huge number in one object",
         "[{\"a\":\"\xC0\",\"b\":1e999}]",
         {"{\"a\":\"\xEF\xBF\xBD\",\"b\":null}"},
         ""},
        {"number beyond a double reads as null",
         R"([{"a":1e999,"b":"1e999","c":[-2E+400,3]},{"d":4}])",
         {R"({"a":null,"b":"1e999","c":[null,3]})", R"({"d":4})"},
         ""},
    };
}

} // namespace

TEST(JsonStream, ArrayShapesInEveryInputForm) {
    for (const Case& c : cases()) {
        // The three functions share a signature, which lets the braced list deduce one pointer
        // type; a further form has to match it.
        for (auto read : {fromData, fromTinyPieces, fromFile}) {
            Outcome out = read(c.input);
            EXPECT_EQ(out.objects, c.objects) << c.name;
            EXPECT_EQ(out.error, c.error) << c.name;
            for (size_t i = 0; i < out.indexes.size(); ++i)
                EXPECT_EQ(out.indexes[i], static_cast<int64_t>(i));
        }
    }
}

// Texts long and short with quotes, backslashes and braces at every offset, so that each
// lands on every place of the scan's eight-byte steps; the objects come back whole, and
// their bytes as they stand from the text form.
TEST(JsonStream, EscapesAtEveryOffsetOfLongTexts) {
    std::vector<std::string> texts;
    std::string body = "[";
    for (size_t k = 0; k < 20; ++k) {
        for (const char* inner : {"\"", "\\", "}{", "\\\"", "\u00e9\\"}) {
            // k moves the special characters forward one byte at a time, and k % 9 varies what
            // follows them. With k = 10 and a quote, the value is ten x, the quote and one y.
            const std::string value = std::string(k, 'x') + inner + std::string(k % 9, 'y');
            const nlohmann::json object{{"a", value}, {"b", {{"c", std::string(k, '}')}}}};
            texts.push_back(object.dump());
            body += (texts.size() > 1 ? "," : "") + texts.back();
        }
    }
    body += "]";
    std::vector<std::string> dumped;
    for (const std::string& t : texts)
        dumped.push_back(nlohmann::json::parse(t).dump());
    for (auto read : {fromData, fromTinyPieces, fromFile}) {
        const Outcome out = read(body);
        EXPECT_EQ(out.error, "");
        EXPECT_EQ(out.objects, dumped);
    }

    test::TempDir dir;
    test::writeFile(dir / "body.json", body);
    std::vector<std::string> seen;
    JsonStream::forEachObjectText(dir / "body.json", [&](int64_t n, std::string_view text) {
        EXPECT_EQ(n, static_cast<int64_t>(seen.size()));
        seen.emplace_back(text);
    });
    EXPECT_EQ(seen, texts);
    EXPECT_EQ(JsonStream::parseObject(texts[3], 3).dump(), dumped[3]);
    EXPECT_THROW(JsonStream::forEachObjectText(dir / "missing.json", [](int64_t, std::string_view) {}),
                 std::system_error);
}

TEST(JsonStream, CallerErrorEndsTheReadingUnchanged) {
    int calls = 0;
    // A type the reader cannot know, so EXPECT_THROW shows that the callback's exception arrives
    // unwrapped. The count of 2 shows that the third object is not delivered after it.
    struct Stop {};
    EXPECT_THROW(JsonStream::forEachObject(std::string_view(R"([{"a":1},{"a":2},{"a":3}])"),
                                           [&](int64_t n, const nlohmann::json&) {
                                               ++calls;
                                               if (n == 1) throw Stop{};
                                           }),
                 Stop);
    EXPECT_EQ(calls, 2);
}

TEST(JsonStream, MissingFileThrowsTheFileSystemError) {
    test::TempDir dir;
    EXPECT_THROW(JsonStream::forEachObject(dir / "absent.json", [](int64_t, const nlohmann::json&) {}),
                 std::system_error);
}

TEST(JsonStream, ParseErrorsQuoteNoInputBytes) {
    // The library's own messages quote the last token read, which would repeat the input. The word
    // stands in a bare token, after an ill-formed byte and inside a key.
    for (const std::string input :
         {"[{\"user\": s3cret}]", "[{\"a\":\"\xE9\" s3cret}]", "[{\"s3cret\xFF\": }]"}) {
        try {
            JsonStream::forEachObject(std::string_view(input), [](int64_t, const nlohmann::json&) {});
            ADD_FAILURE() << input;
        } catch (const nlohmann::json::parse_error& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
            // Ill-formed bytes must not reach the message either, so it has to be printable ASCII
            // throughout.
            EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
                << text;
        }
    }
}
