#pragma once

#include "tools/demo/DemoCatalog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ondrel::demo {

struct DemoProgramme {
    int64_t startSec = 0;
    int64_t stopSec = 0;
    std::string title;
    std::string desc;
};

// The provider's programme guide: seven days around the current day (three back for catch-up,
// four ahead), the same programmes for the same seed and day. A few guide ids of the channels
// have no programmes, as with real providers.
class DemoGuide {
public:
    static constexpr int kDaysBack = 3;
    static constexpr int kDaysAhead = 4;

    // One day's XMLTV document with its validators.
    struct Document {
        std::string xml;
        std::string etag;         // changes with the day
        std::string lastModified; // the day's start as an HTTP date
        int64_t lastModifiedSec = 0;
        size_t programmes = 0;
    };

    explicit DemoGuide(const DemoCatalog& catalog);

    // The document of the day that holds nowSec (UTC), made on first use and kept for the day.
    std::shared_ptr<const Document> document(int64_t nowSec) const;
    // The programmes of one guide channel in that day's window; empty for an id without guide.
    std::vector<DemoProgramme> programmes(const std::string& epgId, int64_t nowSec) const;
    bool covers(const std::string& epgId) const;

    static int64_t dayStart(int64_t nowSec);

private:
    const DemoCatalog& catalog_;
    std::map<std::string, int> languages_; // guide id -> language of its first channel
    std::map<std::string, std::string> names_;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Document> cached_;
};

} // namespace ondrel::demo
