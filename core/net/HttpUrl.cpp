#include "core/net/Http.h"

#include <curl/curl.h>

namespace ondrel::net {

bool isHttpUrl(std::string_view url) {
    // Embedded NULs or control characters would be cut or rejected later; refuse them here.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    // libcurl's parser forgives "http:/x" and "http:///x"; an address must spell "//host" out.
    size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep + 3 >= url.size() || url[sep + 3] == '/') return false;
    CURLU* handle = curl_url();
    if (!handle) return false;
    bool ok = false;
    std::string text(url);
    if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            std::string_view s(scheme);
            ok = (s == "http" || s == "https") && host[0] != '\0';
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(handle);
    return ok;
}

} // namespace ondrel::net
