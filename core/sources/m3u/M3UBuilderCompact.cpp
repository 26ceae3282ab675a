#include "core/sources/m3u/M3UBuilder.h"

namespace ondrel::m3u {

TextRef Builder::refOf(std::string_view part) {
    const char* begin = text_.data();
    // Texts of a few GB cannot be offsets: their views are kept whole.
    if (part.empty()) return {};
    if (text_.size() < TextRef::own && part.data() >= begin &&
        part.data() + part.size() <= begin + text_.size())
        return {static_cast<uint32_t>(part.data() - begin), static_cast<uint32_t>(part.size())};
    ownTexts_.push_back(part);
    return {static_cast<uint32_t>(ownTexts_.size() - 1), TextRef::own};
}

std::string_view Builder::textOf(TextRef ref) const {
    if (ref.length == TextRef::own) return ownTexts_[ref.offset];
    return text_.substr(ref.offset, ref.length);
}

RowTexts Builder::textsOf(const Entry& entry) {
    RowTexts texts;
    texts.url = refOf(entry.url);
    texts.name = refOf(entry.name);
    if (entry.bits & HasLogo) texts.logo = refOf(entry.logo);
    if (entry.bits & HasEpg) texts.epg = refOf(entry.epg);
    texts.bits = entry.bits;
    return texts;
}

EntryTexts Builder::textsOf(const RowTexts& texts) const {
    return EntryTexts{textOf(texts.url), textOf(texts.name), textOf(texts.logo), textOf(texts.epg),
                      texts.bits};
}

void Builder::compact() {
    for (std::vector<Row>* rows : {&live_, &vod_})
        for (Row& row : *rows) {
            row.texts = textsOf(*row.entry);
            row.entry = nullptr;
        }
    for (SeriesAcc* acc : seriesOrder_)
        for (EpisodeRow& row : acc->eps) {
            row.texts = textsOf(*row.entry);
            row.entry = nullptr;
        }
    // Rows point to their catch-up facts, series to their titles, which may be cleaned names:
    // those stay, the rest of each piece goes.
    for (ScanPart& part : parts_) {
        keptCatchups_.push_back(std::move(part.catchups));
        keptNames_.push_back(std::move(part.cleanedNames));
        part = ScanPart{};
    }
    std::vector<ScanPart>().swap(parts_);
    std::vector<std::vector<GroupId>>().swap(pieceGroups_);
    std::vector<Pend>().swap(pend_);
    // The id and episode tables serve the taking of entries only; the suffixed ids stay.
    seenLive_ = Seen{};
    seenVod_ = Seen{};
    episodeIds_ = EpisodeIdSet{};
    std::vector<GStat>().swap(gstats_);
}

} // namespace ondrel::m3u
