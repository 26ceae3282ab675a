#include "core/net/BodyBuffer.h"
#include "core/net/Http.h"
#include "core/net/SpeedFloor.h"
#include "core/text/Ascii.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <curl/curl.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel::net {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header names and values may come from settings; a line break would smuggle extra headers.
std::string withoutLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\0') out += c;
    return out;
}

std::string schemeOf(std::string_view url) {
    size_t colon = url.find(':');
    std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return scheme;
}

// CURL and CURLM are both void, so each needs its own deleter type.
struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Headers of real servers take a few kilobytes; a flood of them is refused before it costs
// memory (libcurl itself stops a single line at 100 KB).
constexpr size_t kMaxHeaderBytes = size_t{1} << 20;
constexpr size_t kMaxHeaderLines = 2'000;

// A Content-Length value: plain decimal digits (a comma list of one repeated value counts as
// that value); nullopt for anything else, overflow included.
std::optional<uint64_t> contentLength(std::string_view value) {
    std::optional<uint64_t> length;
    size_t from = 0;
    while (from <= value.size()) {
        size_t comma = value.find(',', from);
        if (comma == std::string_view::npos) comma = value.size();
        std::string_view item = text::trimAscii(value.substr(from, comma - from), " \t");
        if (item.empty()) return std::nullopt;
        uint64_t number = 0;
        for (char c : item) {
            if (c < '0' || c > '9') return std::nullopt;
            if (number > (UINT64_MAX - uint64_t(c - '0')) / 10) return std::nullopt;
            number = number * 10 + uint64_t(c - '0');
        }
        if (length && *length != number) return std::nullopt;
        length = number;
        from = comma + 1;
    }
    return length;
}

// One transfer's state, shared with libcurl's callbacks.
class Transfer {
public:
    // bodyCap: most body bytes accepted; the client gives the bounds of time and speed, the
    // header callback and a cancellation of its own.
    Transfer(const HttpRequest& request, const HttpClient& client, std::function<bool(std::string_view)> sink,
             uint64_t bodyCap)
        : request_(request)
        , onHeaders_(client.onHeaders)
        , clientCancel_(client.cancel)
        , sink_(std::move(sink))
        , bodyCap_(bodyCap)
        , transferSec_(request.resourceTimeoutSec > 0 &&
                               (client.limits.transferSec <= 0 ||
                                request.resourceTimeoutSec < client.limits.transferSec)
                           ? request.resourceTimeoutSec
                           : client.limits.transferSec)
        , floor_(client.limits) {}

    HttpResponse run();

private:
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);

    void touch() { lastActivity_ = std::chrono::steady_clock::now(); }
    bool cancelRequested() const {
        return (request_.cancel && request_.cancel->cancelled()) ||
               (clientCancel_ && clientCancel_->cancelled());
    }
    void received(size_t bytes) {
        receivedBytes_ += bytes;
        floor_.moved(receivedBytes_, std::chrono::steady_clock::now());
    }
    bool idleTooLong() const {
        return request_.timeoutSec > 0 && std::chrono::steady_clock::now() - lastActivity_ >
                                              std::chrono::duration<double>(request_.timeoutSec);
    }

    size_t write(std::string_view data);
    bool header(std::string_view line);
    // The body is short of, or disagrees with, what the final response announced.
    bool bodyContradictsLength() const;
    // Status and headers are known; checks the status and announces them once.
    bool headersDone();
    void configure(CURL* curl, curl_slist* headers);
    void fail(CURLcode code);

    const HttpRequest& request_;
    const std::function<void(const HttpResponse&)>& onHeaders_;
    const std::shared_ptr<CancelToken> clientCancel_;
    std::function<bool(std::string_view)> sink_;
    CURL* curl_ = nullptr;
    HttpResponse response_;
    bool announced_ = false;
    bool reachedMax_ = false;
    bool statusRefused_ = false;
    bool sinkStopped_ = false;
    bool cancelled_ = false;
    bool tooLarge_ = false;
    const uint64_t bodyCap_;
    const double transferSec_;
    size_t headerBytes_ = 0;
    size_t headerLines_ = 0;
    std::vector<std::string> contentLengths_; // of the current response
    std::exception_ptr error_;
    curl_off_t progressBytes_ = 0;
    std::chrono::steady_clock::time_point lastActivity_ = std::chrono::steady_clock::now();
    uint64_t receivedBytes_ = 0; // header lines and body, as they came
    SpeedFloor floor_;
};

size_t Transfer::onWrite(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    // Exceptions must not cross libcurl's C frames; carry them past it.
    try {
        return transfer->write(std::string_view(data, size * count));
    } catch (...) {
        transfer->error_ = std::current_exception();
        return 0;
    }
}

size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
    // Any value other than the line's size makes libcurl end the transfer.
    return static_cast<Transfer*>(self)->header(std::string_view(data, size * count)) ? size * count : 0;
}

int Transfer::onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(self);
    if (downloaded + uploaded != transfer->progressBytes_) {
        transfer->progressBytes_ = downloaded + uploaded;
        transfer->touch();
    }
    if (transfer->cancelRequested()) {
        transfer->cancelled_ = true;
        return 1;
    }
    return 0;
}

bool Transfer::header(std::string_view line) {
    touch();
    received(line.size());
    headerBytes_ += line.size();
    if (++headerLines_ > kMaxHeaderLines || headerBytes_ > kMaxHeaderBytes) {
        tooLarge_ = true;
        return false;
    }
    // Each response (redirects, 100 Continue) starts with its status line; keep only the last.
    if (line.starts_with("HTTP/")) {
        response_.headers = HttpHeaders();
        contentLengths_.clear();
        return true;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t')
        return true;
    auto trimmed = [](std::string_view s) { return std::string(text::trimAscii(s, " \t\r\n")); };
    std::string name = trimmed(line.substr(0, colon));
    std::string value = trimmed(line.substr(colon + 1));
    // Every copy is kept: libcurl believes the last one, a short body may hide behind another.
    if (text::equalsIgnoringAsciiCase(name, "Content-Length")) contentLengths_.push_back(value);
    response_.headers.set(std::move(name), std::move(value));
    return true;
}

bool Transfer::bodyContradictsLength() const {
    if (contentLengths_.empty() || reachedMax_ || request_.method == "HEAD") return false;
    const long status = response_.status;
    if ((status >= 100 && status < 200) || status == 204 || status == 304) return false;
    // A chunked body carries its own framing, which libcurl checks.
    if (response_.headers.get("Transfer-Encoding")) return false;
    std::optional<uint64_t> announced;
    for (const std::string& value : contentLengths_) {
        std::optional<uint64_t> length = contentLength(value);
        if (!length || (announced && *announced != *length)) return true;
        announced = length;
    }
    return response_.bytes != *announced;
}

bool Transfer::headersDone() {
    if (announced_) return !statusRefused_;
    announced_ = true;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &response_.status);
    char* effective = nullptr;
    if (curl_easy_getinfo(curl_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response_.finalUrl = effective;
    if (request_.requireSuccess && (response_.status < 200 || response_.status > 299)) {
        statusRefused_ = true;
        return false;
    }
    // An announced body beyond the bound is refused before its first byte is kept, unless
    // the caller reads only its start anyway.
    curl_off_t announced = -1;
    if ((!request_.maxBytes || *request_.maxBytes > bodyCap_) &&
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0 && uint64_t(announced) > bodyCap_) {
        tooLarge_ = true;
        return false;
    }
    if (onHeaders_) onHeaders_(response_);
    return true;
}

size_t Transfer::write(std::string_view data) {
    touch();
    received(data.size());
    // Any value other than data.size() makes libcurl end the transfer.
    if (!headersDone()) return 0;
    if (request_.maxBytes) {
        size_t room = *request_.maxBytes - size_t(response_.bytes);
        if (data.size() >= room) {
            reachedMax_ = true;
            data = data.substr(0, room);
        }
    }
    if (data.size() > bodyCap_ - response_.bytes) {
        tooLarge_ = true;
        return 0;
    }
    if (!data.empty()) {
        if (!sink_(data)) {
            sinkStopped_ = true;
            return 0;
        }
        response_.bytes += data.size();
    }
    return reachedMax_ ? 0 : data.size();
}

void Transfer::configure(CURL* curl, curl_slist* headers) {
    curl_easy_setopt(curl, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request_.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    if (request_.timeoutSec > 0) {
        // The transfer loop ends a transfer idle for the whole time-out; libcurl's low-speed
        // check (less than a byte per second) is only a backstop, as it averages and lags.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max(1.0, std::ceil(request_.timeoutSec))));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::ceil(request_.timeoutSec * 1000)));
    }
    if (transferSec_ > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::ceil(transferSec_ * 1000)));
    if (!request_.userAgent.empty()) {
        std::string agent = withoutLineBreaks(request_.userAgent);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str()); // libcurl copies strings
    }
    if (request_.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request_.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request_.body.data());
    } else if (request_.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request_.method != "GET") {
        std::string method = withoutLineBreaks(request_.method);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
}

void Transfer::fail(CURLcode code) {
    using Kind = HttpError::Kind;
    if (statusRefused_)
        throw HttpError(Kind::Status, "HTTP " + std::to_string(response_.status), response_.status);
    if (tooLarge_) throw HttpError(Kind::InvalidResponse, "Invalid response");
    if (cancelled_ || sinkStopped_) throw HttpError(Kind::Cancelled, "Cancelled");
    // libcurl reports a header line beyond its own bound as lack of memory.
    if (code == CURLE_OUT_OF_MEMORY && !announced_)
        throw HttpError(Kind::InvalidResponse, "Invalid response");
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        throw HttpError(Kind::Timeout, "Timed out");
    case CURLE_ABORTED_BY_CALLBACK:
        throw HttpError(Kind::Cancelled, "Cancelled");
    case CURLE_URL_MALFORMAT:
        throw HttpError(Kind::BadUrl, "Bad URL");
    case CURLE_UNSUPPORTED_PROTOCOL: {
        // Either a redirect to another scheme, or an answer that is not HTTP at all.
        char* effective = nullptr;
        curl_easy_getinfo(curl_, CURLINFO_EFFECTIVE_URL, &effective);
        std::string scheme = schemeOf(effective ? effective : "");
        if (scheme != "http" && scheme != "https") throw HttpError(Kind::BadUrl, "Bad URL");
        throw HttpError(Kind::InvalidResponse, "Invalid response");
    }
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        throw HttpError(Kind::InvalidResponse, "Invalid response");
    default:
        throw HttpError(Kind::Network, curl_easy_strerror(code));
    }
}

HttpResponse Transfer::run() {
    if (!isHttpUrl(request_.url)) throw HttpError(HttpError::Kind::BadUrl, "Bad URL");
    if (cancelRequested()) throw HttpError(HttpError::Kind::Cancelled, "Cancelled");
    initCurlOnce();

    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!curl || !multi) throw HttpError(HttpError::Kind::Network, "Out of memory");
    curl_ = curl.get();

    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto append = [&headers](const std::string& line) {
        curl_slist* list = curl_slist_append(headers.get(), line.c_str());
        if (!list) throw HttpError(HttpError::Kind::Network, "Out of memory");
        headers.release();
        headers.reset(list);
    };
    for (const auto& [name, value] : request_.headers)
        append(withoutLineBreaks(name) + ": " + withoutLineBreaks(value));
    // Large POST bodies would otherwise wait for a "100 Continue" many servers never send.
    if (request_.method == "POST") append("Expect:");
    configure(curl_, headers.get());

    // The multi loop wakes at least every 100 ms, so a cancel ends a stalled transfer promptly.
    touch();
    curl_multi_add_handle(multi.get(), curl_);
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi.get(), &running);
        if (mc != CURLM_OK) {
            curl_multi_remove_handle(multi.get(), curl_);
            throw HttpError(HttpError::Kind::Network, curl_multi_strerror(mc));
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
                if (message->msg == CURLMSG_DONE) result = message->data.result;
            break;
        }
        if (cancelRequested()) {
            cancelled_ = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (idleTooLong() || floor_.below(std::chrono::steady_clock::now())) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    }
    curl_multi_remove_handle(multi.get(), curl_);

    if (error_) std::rethrow_exception(error_);
    if (result == CURLE_WRITE_ERROR && reachedMax_) result = CURLE_OK;
    if (result != CURLE_OK) fail(result);
    if (!headersDone()) fail(CURLE_WRITE_ERROR);
    if (bodyContradictsLength()) throw HttpError(HttpError::Kind::InvalidResponse, "Invalid response");
    return std::move(response_);
}

class FileSink {
public:
    explicit FileSink(const std::filesystem::path& file)
        : file_(file) {
        fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd_ < 0) throw HttpError(HttpError::Kind::Network, "Cannot write file");
        ::fchmod(fd_, 0600); // an older file may have had wider permissions
    }
    ~FileSink() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove(file_, ignored);
        }
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool write(std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::write(fd_, data.data(), data.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                return false;
            }
            data.remove_prefix(size_t(n));
        }
        return true;
    }
    bool failed() const { return failed_; }
    void keep() {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw HttpError(HttpError::Kind::Network, "Cannot write file");
        kept_ = true;
    }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool failed_ = false;
    bool kept_ = false;
};

} // namespace

HttpResponse HttpClient::fetch(const HttpRequest& request) const {
    // Resident memory stays within the bound plus a block, however the body grows.
    BodyBuffer body;
    Transfer transfer(
        request, *this,
        [&body](std::string_view data) {
            body.append(data);
            return true;
        },
        limits.memoryBytes);
    HttpResponse response = transfer.run();
    response.body = body.take();
    return response;
}

HttpResponse HttpClient::download(const HttpRequest& request, const std::filesystem::path& file) const {
    if (!isHttpUrl(request.url)) throw HttpError(HttpError::Kind::BadUrl, "Bad URL");
    FileSink sink(file);
    Transfer transfer(
        request, *this, [&sink](std::string_view data) { return sink.write(data); }, limits.fileBytes);
    HttpResponse response;
    try {
        response = transfer.run();
    } catch (const HttpError& error) {
        // A full disk stops the transfer through the sink; say so rather than "Cancelled".
        if (sink.failed()) throw HttpError(HttpError::Kind::Network, "Cannot write file");
        throw;
    }
    sink.keep();
    return response;
}

HttpResponse HttpClient::stream(const HttpRequest& request,
                                const std::function<bool(std::string_view)>& onData) const {
    Transfer transfer(request, *this, onData, limits.memoryBytes);
    return transfer.run();
}

} // namespace ondrel::net
