/*
 * Serves three single-colour posters and a playlist from a loopback server, then starts the
 * inherited program on that playlist, so that tests can work with the film tab through films().
 * Everything is served before start(), and the destructor stops the program while the server still
 * exists.
 */
#pragma once

#include "core/program/L10n.h"
#include "tests/app/vod/TabProgram.h"
#include "tests/support/qt/PngBody.h"

#include <string>

namespace ondrel::test {

inline const QColor kPosterRed(220, 30, 30);

// The program started in a fresh home over an M3U playlist with live channels and films in
// two categories, posters from the same loopback server, at the window's minimum size.
class VodTab : public TabProgram {
public:
    explicit VodTab(const std::string& language, bool adult = false)
        : adult_(adult) {
        files.serve("/poster1.png", png(kPosterRed));
        files.serve("/poster2.png", png(QColor(30, 160, 60)));
        files.serve("/poster3.png", png(QColor(40, 60, 200)));
        files.serve("/list.m3u", TestResponse::text(playlist()));
        start(language, "Filme", files.url("/list.m3u"));
    }
    // Members are destroyed before the base class, so leaving the stop to TabProgram would let the
    // program outlive its server.
    ~VodTab() { stop(); }

    VodCatalogObject& films() { return catalog("filmCatalog"); }

    HttpTestServer files;

private:
    bool adult_ = false;
    static TestResponse png(QColor colour) {
        TestResponse response;
        response.headers = {{"Content-Type", "image/png"}};
        response.body = pngBody(200, 300, colour);
        return response;
    }
    // Without the adult entry this makes two live channels and three films, and "TR | Filmler"
    // holds just one film.
    std::string playlist() const {
        auto entry = [&](const std::string& group, const std::string& name, const std::string& poster,
                         const std::string& path) {
            // The red film becomes an #EXTINF line with its poster's full address, group-title="DE
            // | Filme" and the name after the comma, then the stream address on its own line. An
            // empty poster leaves tvg-logo empty; passing it to url() would name the server
            // itself.
            return "#EXTINF:-1 tvg-logo=\"" + (poster.empty() ? std::string() : files.url(poster)) +
                   "\" group-title=\"" + group + "\"," + name + "\n" + files.url(path) + "\n";
        };
        return "#EXTM3U\n" + entry("DE | Nachrichten", "Das Erste", "", "/live/1.ts") +
               entry("DE | Nachrichten", "ZDF", "", "/live/2.ts") +
               entry("DE | Filme", "Der rote Film", "/poster1.png", "/movie/u/p/11.mp4") +
               entry("DE | Filme", "Der grüne Film", "/poster2.png", "/movie/u/p/12.mp4") +
               entry("TR | Filmler", "Mavi Film", "/poster3.png", "/movie/u/p/13.mp4") +
               (adult_ ? entry("XXX | Filme Adult", "Nachtfilm", "", "/movie/u/p/14.mp4") : std::string());
    }
};

} // namespace ondrel::test
