// The streaming array reader over arbitrary bytes: the whole-buffer road, a stream and the
// byte scanner fed in small chunks must agree on every object and on the error.
#include "FuzzCheck.h"

#include "core/json/ArrayScanner.h"
#include "core/json/JsonFields.h"
#include "core/json/JsonStream.h"
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace ondrel;

namespace {

struct Outcome {
    std::vector<std::string> objects;
    std::string error; // "" when the array was read whole
    bool operator==(const Outcome&) const = default;
};

// Exercises the lenient readers on every member, as the section parsers do.
void readFields(const nlohmann::json& object) {
    for (const auto& [key, value] : object.items()) {
        (void)optString(object, key);
        (void)optLong(object, key, -1);
        (void)optInt(object, key, -1);
        (void)JsonRead::text(value);
        (void)JsonRead::integer(value);
    }
    (void)optString(object, "missing");
}

template <typename Run>
Outcome collect(Run&& run) {
    Outcome out;
    JsonStream::ObjectFn fn = [&](int64_t index, const nlohmann::json& object) {
        FUZZ_CHECK(index == static_cast<int64_t>(out.objects.size()));
        FUZZ_CHECK(object.is_object());
        readFields(object);
        out.objects.push_back(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    };
    try {
        run(fn);
    } catch (const JsonStream::Failure& e) {
        out.error = std::string("failure: ") + e.what();
    } catch (const nlohmann::json::exception& e) {
        out.error = "json";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 17;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Outcome whole =
        collect([&](const JsonStream::ObjectFn& fn) { JsonStream::forEachObject(text, fn); });

    const Outcome stream = collect([&](const JsonStream::ObjectFn& fn) {
        std::istringstream in{std::string(text)};
        JsonStream::forEachObject(in, fn);
    });
    FUZZ_CHECK(stream == whole);

    const Outcome pieces = collect([&](const JsonStream::ObjectFn& fn) {
        JsonStream::ArrayScanner scanner(fn);
        for (size_t at = 0; at < text.size(); at += chunk) {
            const size_t n = std::min(chunk, text.size() - at);
            if (!scanner.feed(text.data() + at, n)) break;
        }
        scanner.finish();
    });
    FUZZ_CHECK(pieces == whole);
    return 0;
}
