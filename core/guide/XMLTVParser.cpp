/*
 * Streams an XMLTV document through Expat and turns its programme elements into batches of events.
 * parse() reads chunks, scrubs UTF-8 input and feeds the parser; the static handlers pass each
 * parser event to startElement, characters and endElement, which gather one programme in member
 * fields and queue it in out_. Full batches go to the callback while parsing continues, so a
 * document that fails late has already delivered its earlier events. Parser memory, nesting depth
 * and text length are each bounded.
 */
#include "core/guide/XMLTVParser.h"

#include "core/guide/EpgText.h"
#include "core/guide/Utf8Scrubber.h"
#include "core/guide/XmlEncoding.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/text/Trim.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <expat.h>
#include <memory>
#include <string_view>
#include <vector>

namespace ondrel {

namespace {

constexpr size_t kReadBytes = 262'144;
constexpr const char* kNoTitle = "\u2014";

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// Expat lists names and values alternately up to a null, hence the step of two. The value belongs
// to Expat and lasts only for the handler's call, so callers copy what they keep.
const char* attribute(const char** attributes, const char* name) {
    for (const char** a = attributes; a && *a; a += 2) {
        if (std::strcmp(a[0], name) == 0) return a[1];
    }
    return nullptr;
}

// The memory of one parse's XML parser, counted against its bound. Expat hands its
// allocator no context, so the parse running on this thread is found through a
// thread-local; each block remembers its owner, so it is given back wherever it is freed.
struct ParserMemory {
    size_t limit;
    size_t used = 0;
};
thread_local ParserMemory* currentMemory = nullptr;

// Precedes each block handed out; the alignment keeps the address just after it fit for any
// ordinary type.
struct alignas(std::max_align_t) BlockHeader {
    size_t size;
    ParserMemory* owner;
};

void* boundedMalloc(size_t size) {
    ParserMemory* memory = currentMemory;
    // Comparing with the remainder avoids overflow in used + size. With a limit of 100 and 90
    // used, 11 is refused and 10 passes. Headers are not counted.
    if (memory && size > memory->limit - memory->used) return nullptr;
    auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!block) return nullptr;
    block->size = size;
    block->owner = memory;
    if (memory) memory->used += size;
    return block + 1;
}

void boundedFree(void* pointer) {
    if (!pointer) return;
    BlockHeader* block = static_cast<BlockHeader*>(pointer) - 1;
    if (block->owner) block->owner->used -= block->size;
    std::free(block);
}

void* boundedRealloc(void* pointer, size_t size) {
    if (!pointer) return boundedMalloc(size);
    BlockHeader* block = static_cast<BlockHeader*>(pointer) - 1;
    ParserMemory* memory = block->owner;
    const size_t old = block->size;
    // Only growth is checked, and against the block's owner. Refusal leaves the old block and its
    // count untouched, as realloc's contract demands.
    if (memory && size > old && size - old > memory->limit - memory->used) return nullptr;
    auto* moved = static_cast<BlockHeader*>(std::realloc(block, sizeof(BlockHeader) + size));
    if (!moved) return nullptr;
    moved->size = size;
    if (memory) memory->used = memory->used - old + size;
    return moved + 1;
}

// Restores the previous budget on leaving, so a parse started from within another on the same
// thread is charged separately.
class MemoryScope {
public:
    explicit MemoryScope(ParserMemory& memory)
        : previous_(currentMemory) {
        currentMemory = &memory;
    }
    ~MemoryScope() { currentMemory = previous_; }
    MemoryScope(const MemoryScope&) = delete;
    MemoryScope& operator=(const MemoryScope&) = delete;

private:
    ParserMemory* previous_;
};

} // namespace

// Expat is C: nothing may unwind through it, so a handler's exception is parked here and
// rethrown once the parser has returned.
struct XMLTVHandlers {
    XMLTVParser* reader;
    XML_Parser parser;
    std::exception_ptr failure;
    int depth = 0;
    bool tooDeep = false;

    template <class F>
    static void guarded(void* data, F&& f) {
        auto* self = static_cast<XMLTVHandlers*>(data);
        // Expat may still deliver an event after XML_StopParser, such as the end of an empty
        // element; after a failure it must not reach the reader.
        if (self->failure) return;
        try {
            f(*self->reader);
        } catch (...) {
            self->failure = std::current_exception();
            XML_StopParser(self->parser, XML_FALSE);
        }
    }
    static void start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<XMLTVHandlers*>(data);
        // Nesting without end costs the parser memory for every level; XMLTV needs a few.
        if (++self->depth > self->reader->limits_.depth) {
            // Expat itself would report only an aborted parse; this flag lets parse() name the
            // real cause.
            self->tooDeep = true;
            XML_StopParser(self->parser, XML_FALSE);
            return;
        }
        guarded(data, [&](XMLTVParser& r) { r.startElement(name, attributes); });
    }
    static void end(void* data, const XML_Char* name) {
        --static_cast<XMLTVHandlers*>(data)->depth;
        guarded(data, [&](XMLTVParser& r) { r.endElement(name); });
    }
    static void text(void* data, const XML_Char* s, int length) {
        guarded(data, [&](XMLTVParser& r) { r.characters(s, length); });
    }
};

// A batch of 0 becomes 1. Without a channel set every channel is wanted, while an empty set wants
// none.
XMLTVParser::XMLTVParser(std::optional<std::unordered_set<std::string>> onlyChannels, size_t batch,
                         OnBatch onBatch, XMLTVLimits limits)
    : only_(std::move(onlyChannels))
    , batch_(batch == 0 ? 1 : batch)
    , onBatch_(std::move(onBatch))
    , limits_(limits)
    , zone_(EpgTime::currentZone()) {}

bool XMLTVParser::parse(std::istream& input) {
    // Declared before the parser, so it outlives every block the parser frees.
    ParserMemory memory{limits_.parserBytes};
    // Opened before the parser is created, so that its first allocations are counted too.
    const MemoryScope scope(memory);
    const XML_Memory_Handling_Suite allocator{&boundedMalloc, &boundedRealloc, &boundedFree};
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate_MM(nullptr, &allocator, nullptr));
    if (!parser) throw std::bad_alloc();
    XMLTVHandlers handlers{this, parser.get(), nullptr};
    XmlEncoding::install(parser.get());
    XML_SetUserData(parser.get(), &handlers);
    XML_SetElementHandler(parser.get(), &XMLTVHandlers::start, &XMLTVHandlers::end);
    // Text of CDATA sections reaches this handler too, so a title or description held in a
    // CDATA block counts like plain character data.
    XML_SetCharacterDataHandler(parser.get(), &XMLTVHandlers::text);

    errorText_.clear();
    std::vector<char> chunk(kReadBytes);
    Utf8Scrubber scrubber;
    std::optional<bool> utf8; // known from the first piece
    bool ok = true;
    for (;;) {
        input.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = input.gcount();
        // The final read can both deliver bytes and set eof: 300,000 bytes arrive as 262,144 and
        // then 37,856 with last set. A length that is an exact multiple of the chunk ends with an
        // empty last piece, which closes the document.
        const bool last = got == 0 || input.eof() || input.fail();
        std::string_view piece(chunk.data(), static_cast<size_t>(got));
        if (!utf8) utf8 = isUtf8Document(piece);
        // The resulting view may point into chunk or the scrubber's own buffers, so it must be
        // parsed before the next read.
        if (*utf8) piece = scrubber.feed(piece, last);
        if (XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()),
                      last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        if (last) break;
    }
    if (!ok && !handlers.failure) {
        if (handlers.tooDeep)
            errorText_ = "elements nested deeper than " + std::to_string(limits_.depth);
        else if (XML_GetErrorCode(parser.get()) == XML_ERROR_NO_MEMORY)
            errorText_ = "parser memory bound reached";
        else
            errorText_ = XML_ErrorString(XML_GetErrorCode(parser.get()));
        if (errorText_.empty()) errorText_ = "parse error";
    }
    // Comes before the final hand-over, so a callback that has thrown is not called again.
    if (handlers.failure) std::rethrow_exception(handlers.failure);
    if (input.bad()) ok = false; // a read error is a cut-off document
    // Delivers the last, partly filled batch, even when the document turned out to be faulty.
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
            // A missing time becomes 0, which endElement rejects.
            start_ = start ? EpgTime::parseXmltv(start, &zone_) : 0;
            stop_ = stop ? EpgTime::parseXmltv(stop, &zone_) : 0;
        } else {
            start_ = 0;
            stop_ = 0;
        }
        // Without this, a programme lacking a title or description would inherit the previous
        // one's.
        title_.reset();
        desc_.reset();
        return;
    }
    // Leaves cur_ at none for unwanted programmes, so characters() drops their text without
    // copying it.
    if (!inProgramme_ || !wanted_) return;
    if (std::strcmp(name, "title") == 0) {
        cur_ = Collecting::title;
        buf_.clear();
        bufFull_ = false;
    } else if (std::strcmp(name, "desc") == 0) {
        cur_ = Collecting::desc;
        buf_.clear();
        bufFull_ = false;
    }
}

// Expat may split one run of text over several calls, so pieces are appended until the element
// ends. buf_ never exceeds textBytes, which keeps the subtraction for room from wrapping.
void XMLTVParser::characters(const char* data, int length) {
    if (cur_ == Collecting::none || bufFull_) return;
    size_t n = static_cast<size_t>(length);
    const size_t room = limits_.textBytes - buf_.size();
    if (n > room) {
        // Expat hands over whole UTF-8 characters: step back to the start of the one cut.
        n = room;
        // With room for 5 bytes and the text "abcdéf", data[5] is the second byte of é, so n drops
        // to 4 and "abcd" is kept.
        while (n > 0 && (static_cast<unsigned char>(data[n]) & 0xC0) == 0x80)
            --n;
        // Later pieces are refused even if they would fit, or the text would continue after a gap.
        bufFull_ = true;
    }
    buf_.append(data, n);
}

void XMLTVParser::endElement(const char* name) {
    if (std::strcmp(name, "title") == 0 || std::strcmp(name, "desc") == 0) {
        // The first title and the first description win, even when empty; repeats, for example in
        // other languages, are discarded.
        if (cur_ == Collecting::title && !title_)
            title_ = buf_;
        else if (cur_ == Collecting::desc && !desc_)
            desc_ = buf_;
        cur_ = Collecting::none;
        return;
    }
    if (std::strcmp(name, "programme") != 0) return;
    inProgramme_ = false;
    // Drops programmes that are unwanted, lack a usable start or do not end after they start;
    // equal times are dropped as well.
    if (!ch_ || !wanted_ || start_ < 1 || start_ >= stop_) return;
    EpgEvent event;
    event.epgChannelId = *ch_;
    event.startSec = start_;
    event.endSec = stop_;
    event.title = EpgText::clean(title_);
    // Replaced before normalizing, so titleNorm is derived from the title that is stored.
    if (text::trimBlanks(event.title).empty()) event.title = kNoTitle;
    event.titleNorm = SearchNorm::normalize(event.title);
    std::string desc = EpgText::clean(desc_);
    if (!text::trimBlanks(desc).empty()) event.desc = std::move(desc);
    out_.push_back(std::move(event));
    if (out_.size() >= batch_) handOver();
}

void XMLTVParser::handOver() {
    // Swapping empties out_ before the callback runs, so an exception there cannot cause the same
    // events to be handed over twice. The swap also takes the capacity away, hence the new
    // reservation, capped so that a huge batch size does not claim its memory up front.
    std::vector<EpgEvent> batch;
    batch.swap(out_);
    out_.reserve(batch_ < 65'536 ? batch_ : 65'536);
    onBatch_(std::move(batch));
}

} // namespace ondrel
