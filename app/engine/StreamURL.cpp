#include "app/engine/StreamURL.h"

namespace ondrel {

QUrl StreamURL::playable(const QUrl& url) {
    const QString text = url.toString(QUrl::FullyEncoded);
    const QLatin1StringView hls(".m3u8");
    // Both tests are exact and case-sensitive, on the whole text: a query after ".m3u8"
    // keeps the address as it is.
    if (!text.contains(QLatin1StringView("/live/")) || !text.endsWith(hls)) return url;
    const QUrl rewritten(text.chopped(hls.size()) + QLatin1StringView(".ts"), QUrl::StrictMode);
    return rewritten.isValid() ? rewritten : url;
}

} // namespace ondrel
