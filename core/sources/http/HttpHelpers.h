#pragma once

#include "core/net/Http.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

// The plain HTTP exchanges of the sources: to memory, to a file and the first bytes of an
// answer. Blocking; meant for worker threads. They add no headers or time-outs of their
// own (the request carries them) and leave status codes to their callers.
namespace ondrel {

// Body and response. Transport errors (including cancellation through the request's token
// and time-outs) are thrown unchanged as net::HttpError.
std::pair<std::string, net::HttpResponse> syData(const net::HttpClient& session, net::HttpRequest request);

// Body in a new file "sy_dl_<UUID>" in the program's temporary folder, which belongs to the
// caller. Nothing is left behind when the transfer fails.
std::pair<std::filesystem::path, net::HttpResponse> syDownload(const net::HttpClient& session,
                                                               net::HttpRequest request);

// At most `limit` bytes of a successful (2xx) answer: empty for an empty body, absent on a
// failure before the first byte or any other status; the bytes so far when the transfer
// breaks later. Never throws.
std::optional<std::string> syHead(const net::HttpClient& session, net::HttpRequest request, size_t limit);

} // namespace ondrel
