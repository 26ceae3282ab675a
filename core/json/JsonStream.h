#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

// Reads a JSON array of objects one object at a time, so the whole array is never held as
// one tree: only the bytes of the current object are parsed.
namespace ondrel::JsonStream {

// The reader's own error; its text is the description.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    std::string description() const { return what(); }
};

// Called with the index of the object (counting objects only) and the object. May throw;
// the error ends the reading and passes through unchanged.
using ObjectFn = std::function<void(int64_t index, const nlohmann::json& object)>;
// Called with the index of the object and its bytes from "{" to "}", valid during the call.
using TextFn = std::function<void(int64_t index, std::string_view object)>;

// The file is mapped read-only; pages already read are given back as the reading moves on,
// so resident memory follows the current object rather than the file.
void forEachObject(const std::filesystem::path& file, const ObjectFn& fn);
// A byte buffer; objects are parsed in place, without copying.
void forEachObject(std::string_view data, const ObjectFn& fn);
// A body held in a text is data, never a file name.
inline void forEachObject(const std::string& data, const ObjectFn& fn) {
    forEachObject(std::string_view(data), fn);
}
// A stream read in chunks; only the bytes of an object cut by a chunk boundary are copied.
void forEachObject(std::istream& in, const ObjectFn& fn);

// The objects of a file unparsed: the array is checked as forEachObject checks it, the
// objects are not, so a caller may look at some of them only (with parseObject).
void forEachObjectText(const std::filesystem::path& file, const TextFn& fn);
// The object of the array at `index`, from its bytes as forEachObject reads it.
nlohmann::json parseObject(std::string_view text, int64_t index);

} // namespace ondrel::JsonStream
