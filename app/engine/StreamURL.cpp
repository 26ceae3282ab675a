/*
 * Passes a URL's fully encoded text through the address rule and parses the result strictly,
 * falling back to the given URL.
 */
#include "app/engine/StreamURL.h"

#include "core/engine/StreamAddress.h"

namespace ondrel {

QUrl StreamURL::playable(const QUrl& url) {
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    const std::string wanted = StreamAddress::playable(text);
    if (wanted == text) return url;
    const QUrl rewritten(QString::fromStdString(wanted), QUrl::StrictMode);
    return rewritten.isValid() ? rewritten : url;
}

} // namespace ondrel
