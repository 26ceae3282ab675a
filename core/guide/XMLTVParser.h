#pragma once

#include "core/guide/EpgTime.h"
#include "core/records/EpgEvent.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace ondrel {

// Bounds of what one document may cost, whatever it holds.
struct XMLTVLimits {
    // Bytes kept of one title or description; the rest is dropped at a character boundary.
    size_t textBytes = 65'536;
    // Elements nested deeper than this refuse the document.
    int depth = 64;
    // Memory of the XML parser itself (a start tag or name of any length sits in it whole);
    // past it the document is refused.
    size_t parserBytes = size_t{16} << 20;
};

// Reads an XMLTV document as a stream of parser events and hands its programmes on in
// batches, so a document of any size is read with bounded memory. One reader, one document.
// A document in UTF-8 has each ill-formed byte read as U+FFFD; one declared in another
// encoding that ICU converts is read in it (XmlEncoding).
class XMLTVParser {
public:
    using OnBatch = std::function<void(std::vector<EpgEvent>&&)>;

    // onlyChannels: guide channel ids to keep (nullopt keeps every channel). onBatch gets
    // each full batch and, after the parser finished, the rest.
    XMLTVParser(std::optional<std::unordered_set<std::string>> onlyChannels, size_t batch, OnBatch onBatch,
                XMLTVLimits limits = {});

    // Runs the whole document; false when the XML parser stopped on an error. What was
    // collected before is handed over in either case. An exception of onBatch ends the
    // parse and is passed on.
    bool parse(std::istream& input);

    // Expat's description of the error that stopped the last parse, empty when none.
    const std::string& errorText() const { return errorText_; }

private:
    friend struct XMLTVHandlers;

    void startElement(const char* name, const char** attributes);
    void endElement(const char* name);
    void characters(const char* data, int length);
    void handOver();

    std::optional<std::unordered_set<std::string>> only_;
    size_t batch_;
    OnBatch onBatch_;
    XMLTVLimits limits_;
    EpgTime::ZoneOffset zone_;

    std::vector<EpgEvent> out_;
    std::optional<std::string> ch_;
    int64_t start_ = 0;
    int64_t stop_ = 0;
    std::optional<std::string> title_;
    std::optional<std::string> desc_;
    bool inProgramme_ = false;
    bool wanted_ = false; // channel of the current programme passes the filter
    enum class Collecting { none, title, desc };
    Collecting cur_ = Collecting::none;
    std::string buf_;
    bool bufFull_ = false; // buf_ was cut at the text bound; later characters are dropped
    std::string errorText_;
};

} // namespace ondrel
