#include "guide/XMLTVParser.h"

#include "guide/EpgText.h"
#include "lists/naming/SearchNorm.h"
#include "text/Trim.h"

#include <cstring>
#include <exception>
#include <expat.h>
#include <memory>

namespace ondrel {

namespace {

constexpr size_t kReadBytes = 262'144;
constexpr const char* kNoTitle = "\u2014";

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

const char* attribute(const char** attributes, const char* name) {
    for (const char** a = attributes; a && *a; a += 2) {
        if (std::strcmp(a[0], name) == 0) return a[1];
    }
    return nullptr;
}

} // namespace

// Expat is C: nothing may unwind through it, so a handler's exception is parked here and
// rethrown once the parser has returned.
struct XMLTVHandlers {
    XMLTVParser* reader;
    XML_Parser parser;
    std::exception_ptr failure;

    template <class F>
    static void guarded(void* data, F&& f) {
        auto* self = static_cast<XMLTVHandlers*>(data);
        if (self->failure) return;
        try {
            f(*self->reader);
        } catch (...) {
            self->failure = std::current_exception();
            XML_StopParser(self->parser, XML_FALSE);
        }
    }
    static void start(void* data, const XML_Char* name, const XML_Char** attributes) {
        guarded(data, [&](XMLTVParser& r) { r.startElement(name, attributes); });
    }
    static void end(void* data, const XML_Char* name) {
        guarded(data, [&](XMLTVParser& r) { r.endElement(name); });
    }
    static void text(void* data, const XML_Char* s, int length) {
        guarded(data, [&](XMLTVParser& r) { r.characters(s, length); });
    }
};

XMLTVParser::XMLTVParser(std::optional<std::unordered_set<std::string>> onlyChannels, size_t batch,
                         OnBatch onBatch)
    : only_(std::move(onlyChannels))
    , batch_(batch == 0 ? 1 : batch)
    , onBatch_(std::move(onBatch))
    , zone_(EpgTime::currentZone()) {}

bool XMLTVParser::parse(std::istream& input) {
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) throw std::bad_alloc();
    XMLTVHandlers handlers{this, parser.get(), nullptr};
    XML_SetUserData(parser.get(), &handlers);
    XML_SetElementHandler(parser.get(), &XMLTVHandlers::start, &XMLTVHandlers::end);
    // Text of CDATA sections reaches this handler too, so a title or description held in a
    // CDATA block counts like plain character data.
    XML_SetCharacterDataHandler(parser.get(), &XMLTVHandlers::text);

    errorText_.clear();
    bool ok = true;
    for (;;) {
        void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(kReadBytes));
        if (!buffer) {
            ok = false;
            break;
        }
        input.read(static_cast<char*>(buffer), static_cast<std::streamsize>(kReadBytes));
        const std::streamsize got = input.gcount();
        const bool last = got == 0 || input.eof() || input.fail();
        if (XML_ParseBuffer(parser.get(), static_cast<int>(got), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            ok = false;
            break;
        }
        if (last) break;
    }
    if (!ok && !handlers.failure) {
        errorText_ = XML_ErrorString(XML_GetErrorCode(parser.get()));
        if (errorText_.empty()) errorText_ = "parse error";
    }
    if (handlers.failure) std::rethrow_exception(handlers.failure);
    if (input.bad()) ok = false; // a read error is a cut-off document
    if (!out_.empty()) handOver();
    return ok;
}

void XMLTVParser::startElement(const char* name, const char** attributes) {
    if (std::strcmp(name, "programme") == 0) {
        inProgramme_ = true;
        const char* channel = attribute(attributes, "channel");
        if (channel)
            ch_ = channel;
        else
            ch_.reset();
        wanted_ = ch_ && (!only_ || only_->count(*ch_) > 0);
        // Times and texts of a programme that will be dropped are not worth reading.
        if (wanted_) {
            const char* start = attribute(attributes, "start");
            const char* stop = attribute(attributes, "stop");
            start_ = start ? EpgTime::parseXmltv(start, &zone_) : 0;
            stop_ = stop ? EpgTime::parseXmltv(stop, &zone_) : 0;
        } else {
            start_ = 0;
            stop_ = 0;
        }
        title_.reset();
        desc_.reset();
        return;
    }
    if (!inProgramme_ || !wanted_) return;
    if (std::strcmp(name, "title") == 0) {
        cur_ = Collecting::title;
        buf_.clear();
    } else if (std::strcmp(name, "desc") == 0) {
        cur_ = Collecting::desc;
        buf_.clear();
    }
}

void XMLTVParser::characters(const char* data, int length) {
    if (cur_ != Collecting::none) buf_.append(data, static_cast<size_t>(length));
}

void XMLTVParser::endElement(const char* name) {
    if (std::strcmp(name, "title") == 0 || std::strcmp(name, "desc") == 0) {
        if (cur_ == Collecting::title && !title_)
            title_ = buf_;
        else if (cur_ == Collecting::desc && !desc_)
            desc_ = buf_;
        cur_ = Collecting::none;
        return;
    }
    if (std::strcmp(name, "programme") != 0) return;
    inProgramme_ = false;
    if (!ch_ || !wanted_ || start_ < 1 || start_ >= stop_) return;
    EpgEvent event;
    event.epgChannelId = *ch_;
    event.startSec = start_;
    event.endSec = stop_;
    event.title = EpgText::clean(title_);
    if (text::trimBlanks(event.title).empty()) event.title = kNoTitle;
    event.titleNorm = SearchNorm::normalize(event.title);
    std::string desc = EpgText::clean(desc_);
    if (!text::trimBlanks(desc).empty()) event.desc = std::move(desc);
    out_.push_back(std::move(event));
    if (out_.size() >= batch_) handOver();
}

void XMLTVParser::handOver() {
    std::vector<EpgEvent> batch;
    batch.swap(out_);
    out_.reserve(batch_ < 65'536 ? batch_ : 65'536);
    onBatch_(std::move(batch));
}

} // namespace ondrel
