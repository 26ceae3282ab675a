/*
 * Tells whether an address is https, or http to a loopback host. accepted() first asks
 * net::isHttpUrl, then lets libcurl split the address and judges the scheme and host it finds,
 * handing an http host to isLoopbackHost. An address that libcurl cannot parse is refused.
 */
#include "core/update/PackageUrl.h"

#include "core/net/Http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <memory>
#include <string>

namespace ondrel::PackageUrl {
namespace {

struct UrlHandleRelease {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct CurlTextRelease {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextRelease>;

CurlText part(CURLU* handle, CURLUPart which) {
    // libcurl allocates the text, so the returned pointer releases it with curl_free; a part that
    // cannot be had comes back as null.
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, 0) != CURLUE_OK) return nullptr;
    return CurlText(text);
}

} // namespace

bool isLoopbackHost(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool accepted(std::string_view url) {
    if (!net::isHttpUrl(url)) return false;
    std::unique_ptr<CURLU, UrlHandleRelease> handle(curl_url());
    if (!handle) return false;
    const std::string text(url);
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
    const CurlText scheme = part(handle.get(), CURLUPART_SCHEME);
    const CurlText host = part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || *host.get() == '\0') return false;
    const std::string_view schemeText(scheme.get());
    if (schemeText == "https") return true;
    return schemeText == "http" && isLoopbackHost(host.get());
}

} // namespace ondrel::PackageUrl
