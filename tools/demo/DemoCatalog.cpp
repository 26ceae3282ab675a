/*
 * Builds a whole demo provider catalog from one seed and answers lookups on it. A builder runs
 * three passes, live channels, then films, then series, and each takes names from the language
 * pools and chance from one shared generator. An added or removed draw therefore shifts whatever
 * is drawn after it, in the later passes too. Ids come from counters and loop positions instead of
 * chance, in separate ranges, so one number can stand for a channel, a film or an episode. The
 * lookups are linear searches whose pointers lead into the catalog's own vectors.
 */
#include "tools/demo/DemoCatalog.h"

#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string_view>

namespace ondrel::demo {
namespace {

using bench::Language;
using bench::Rng;

// What the demo takes of each name pool, by its country code.
struct LanguagePlan {
    // Must equal the code of the pool at the same position; it also goes into channel names and
    // guide ids.
    std::string_view code;
    // An upper limit: a pool with fewer live groups gives just those it has.
    size_t liveGroups;
    std::string_view episodeWord;
};

// 19 groups, with the adult group 20.
constexpr std::array<LanguagePlan, 6> kPlans{{
    {"TR", 4, "Bölüm"},
    {"DE", 4, "Folge"},
    {"AR", 3, "الحلقة"},
    {"RU", 3, "Серия"},
    {"GR", 1, "Επεισόδιο"},
    {"UK", 4, "Episode"},
}};

// The pool of a plan's language; the plans follow the pools' order, which this checks.
const Language& poolOf(size_t plan) {
    // The plan's position is used as the pool's index, so a reordered pool list would pair Turkish
    // settings with another language's names. The code comparison turns that into an exception.
    const Language& language = bench::languages()[plan];
    if (language.code != kPlans[plan].code) throw std::logic_error("demo catalog: name pools out of order");
    return language;
}

constexpr size_t kChannelsPerGroup = 15;
// Films go round the six languages in turn, so 200 films make 33 full rounds and two more films.
constexpr size_t kFilms = 200;
// Counted within kFilms, as its last entries: indexes 195 to 199.
constexpr size_t kAdultFilms = 5;
constexpr size_t kSeries = 30;
constexpr int64_t kFirstAdded = 1'704'067'200; // 2024-01-01

constexpr std::array<std::string_view, 8> kAdultChannels{"After Dark",    "Velvet Night", "Scarlet",
                                                         "Midnight Blue", "Red Lounge",   "Private Club",
                                                         "Night Fever",   "Blue Moon"};
constexpr std::array<std::string_view, 9> kGenres{
    "Drama", "Action", "Komödie", "Thriller", "Dokumentation", "Abenteuer", "Animation", "Krimi", "Romance"};

// The public functions and the channel records carry the language as an int; a negative one would
// become a huge index here, and the range is not checked.
const Language& pool(int language) {
    return poolOf(static_cast<size_t>(language));
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of UTF-8 text can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "Das Erste" -> "daserste"; empty for names without ASCII letters or digits.
std::string slug(std::string_view name) {
    std::string out;
    // Bytes from 0x80 up are parts of UTF-8 letters and are dropped, not transliterated: "Köln 1"
    // becomes "kln1".
    for (const unsigned char c : name)
        if (c < 0x80 && std::isalnum(c)) out += static_cast<char>(std::tolower(c));
    return out;
}

// The part of a group title after its country code: "DE | SPORT" -> "SPORT".
std::string groupText(std::string_view title) {
    // A title without a bar is returned whole.
    const size_t bar = title.find("| ");
    return std::string(bar == std::string_view::npos ? title : title.substr(bar + 2));
}

// Joins randomly picked words of the language, repeats allowed, and ends them with a full stop.
// The number of draws depends on the length drawn first.
std::string sentence(Rng& rng, int language, int lowWords, int highWords) {
    const auto words = pool(language).words;
    std::string out;
    const int n = rng.range(lowWords, highWords);
    for (int i = 0; i < n; ++i) {
        if (i) out += ' ';
        out += rng.pick(words);
    }
    return out + ".";
}

// The way one group writes its channel names, as providers keep one style per group.
std::string styledName(size_t style, std::string_view code, std::string_view name, std::string_view quality) {
    // No space is put between the two, so the quality text has to bring its own, as the copy
    // number " 2" does.
    const std::string base = std::string(name) + std::string(quality);
    // With code "DE" and base "Krimi" the four styles give "DE: Krimi", "|DE| Krimi", "Krimi" and
    // "DE - Krimi".
    switch (style % 4) {
    case 0:
        return std::string(code) + ": " + base;
    case 1:
        return std::string("|").append(code).append("| ").append(base);
    case 2:
        return base;
    default:
        return std::string(code) + " - " + base;
    }
}

// Holds the generator and the half-built catalog for one run. It serves for a single build, as the
// result is moved out of it.
class Builder {
public:
    explicit Builder(uint64_t seed)
        : rng_(seed) {
        catalog_.seed = seed;
    }

    DemoCatalog build() {
        live();
        films();
        series();
        return std::move(catalog_);
    }

private:
    // Gives the row its id and number from the current length of the list, overwriting what the
    // caller set: the first row gets stream id 1001 and number 1. Separator rows pass through here
    // too and use up a number each.
    void addChannel(DemoChannel channel) {
        channel.streamId = 1000 + static_cast<int64_t>(catalog_.channels.size()) + 1;
        channel.num = static_cast<int64_t>(catalog_.channels.size()) + 1;
        catalog_.channels.push_back(std::move(channel));
    }

    // Fills the live groups language by language, then adds the adult group. If the pools have all
    // the groups the plans ask for, this makes 19 groups of 15 channels, 7 separator rows and 15
    // adult channels, 307 rows in all.
    void live() {
        // Runs on across the languages, while g starts again for each. It decides the category id,
        // the naming style and which groups get a separator, so neighbouring groups differ in
        // style.
        size_t groupIndex = 0;
        for (int language = 0; language < static_cast<int>(kPlans.size()); ++language) {
            const LanguagePlan& plan = kPlans[static_cast<size_t>(language)];
            const Language& names = pool(language);
            for (size_t g = 0; g < plan.liveGroups && g < names.liveGroups.size(); ++g, ++groupIndex) {
                const std::string title(names.liveGroups[g]);
                const std::string id = std::to_string(groupIndex + 1);
                catalog_.liveCategories.push_back({id, title, false});
                // Names are kept unique within one group only; the same name may come back in
                // another.
                std::set<std::string> taken;
                for (size_t i = 0; i < kChannelsPerGroup; ++i) {
                    // Each group starts five names later than the one before, so neighbours
                    // overlap: with 20 names or more, group 0 takes 0 to 14 and group 1 takes 5 to
                    // 19. The ten shared names become copies of one channel in two groups.
                    const size_t at = (g * 5 + i) % names.channels.size();
                    const std::string_view base = names.channels[at];
                    std::string name =
                        styledName(groupIndex, plan.code, base, rng_.pick(bench::qualityTags()));
                    // A pool shorter than the group repeats a name: providers then add a copy number.
                    for (int copy = 2; !taken.insert(name).second; ++copy)
                        name = styledName(groupIndex, plan.code, base,
                                          std::string(" ").append(std::to_string(copy)));
                    DemoChannel channel{.name = std::move(name), .categoryId = id, .language = language};
                    if (rng_.percent(85)) {
                        // The guide id is made from the pool name, before style and quality are
                        // added, so copies in different groups that get an id get the same one. A
                        // name in Arabic script leaves an empty slug and falls back to its
                        // position: place 7 gives "kanal7.ar".
                        const std::string s = slug(base);
                        channel.epgId =
                            (s.empty() ? "kanal" + std::to_string(at) : s) + "." + lower(plan.code);
                        // Only channels with a guide id can have an archive, so about a quarter of
                        // them do (30 of each 85 in a hundred), split evenly between 3 and 7 days.
                        if (rng_.percent(30)) channel.archiveDays = rng_.percent(50) ? 3 : 7;
                    }
                    addChannel(std::move(channel));
                    // Every third group announces its later channels with a decoration row.
                    if (i == 4 && groupIndex % 3 == 0) {
                        // The row follows the group's fifth channel. Groups 0, 6, 12 and 18 get
                        // the double lines, groups 3, 9 and 15 the hash signs.
                        const std::string text = groupText(title);
                        addChannel(
                            {.name = groupIndex % 2 ? "##### " + text + " #####" : "═════ " + text + " ═════",
                             .categoryId = id,
                             .separator = true,
                             .language = language});
                    }
                }
            }
        }
        // After the loop groupIndex equals the number of groups made, so this id follows the last
        // one: "20" after 19 groups.
        const std::string adultId = std::to_string(groupIndex + 1);
        catalog_.liveCategories.push_back({adultId, "XXX | Adult", true});
        for (size_t i = 0; i < kChannelsPerGroup; ++i) {
            // The eight names are gone through again with a higher number: entry 0 is "After Dark
            // 1 HD", entry 8 "After Dark 2 HD". Language 5 is the English plan at the end of
            // kPlans.
            addChannel({.name = std::string(kAdultChannels[i % kAdultChannels.size()]) + " " +
                                std::to_string(i / kAdultChannels.size() + 1) + " HD",
                        .categoryId = adultId,
                        .language = 5});
        }
    }

    // Makes the film categories first, remembering the ids of each language, then deals the films
    // out over them. Each language needs at least one film group, since a category is picked from
    // its list by index.
    void films() {
        // Categories: every film group of the pools, then one adult category.
        std::vector<std::vector<std::string>> byLanguage(kPlans.size());
        // Live ids start at 1, film ids at 101 and series ids at 201; they stay distinct while the
        // pools hold no more than 99 film groups together.
        int next = 101;
        for (size_t language = 0; language < kPlans.size(); ++language) {
            for (const std::string_view name : pool(static_cast<int>(language)).filmGroups) {
                catalog_.vodCategories.push_back({std::to_string(next), std::string(name), false});
                byLanguage[language].push_back(std::to_string(next++));
            }
        }
        const std::string adultId = std::to_string(next);
        catalog_.vodCategories.push_back({adultId, "XXX | Adult Movies", true});

        std::set<std::string> taken;
        for (size_t i = 0; i < kFilms; ++i) {
            const bool adult = i >= kFilms - kAdultFilms;
            // Film 80 has language 2 and round 13. In a pool of ten films that is title 3 on the
            // second pass, so " 4K" is added.
            const int language = static_cast<int>(i % kPlans.size());
            const Language& names = pool(language);
            const size_t round = i / kPlans.size();
            // Drawn before the name because the third pass writes it into the title, where it must
            // agree with the film's year field.
            const std::string year = std::to_string(rng_.range(1962, 2025));
            std::string name;
            if (adult) {
                name = "Adult Movie " + std::to_string(i - (kFilms - kAdultFilms) + 1);
            } else {
                name = std::string(names.films[round % names.films.size()]);
                // Later rounds give the copies providers carry: other cuts, qualities and years.
                switch (round / names.films.size()) {
                case 0:
                    break;
                case 1:
                    name += " 4K";
                    break;
                case 2:
                    name = std::string(kPlans[static_cast<size_t>(language)].code) + ": " + name + " (" +
                           year + ")";
                    break;
                default:
                    name += " [" + std::to_string(round / names.films.size()) + "]";
                }
            }
            // The set spans all languages, so a title found in two pools also gets a number. The
            // number is appended to the name already tried: a third "X" becomes "X 2 3".
            for (int copy = 2; !taken.insert(name).second; ++copy)
                name.append(" ").append(std::to_string(copy));
            const auto& categories = byLanguage[static_cast<size_t>(language)];
            // The initialisers run in the order written, and a film's category is drawn only when
            // it is not an adult one. The added time falls within 730 days from kFirstAdded, and
            // the length is drawn in minutes and stored in seconds.
            catalog_.films.push_back({
                .streamId = 20'001 + static_cast<int64_t>(i),
                .num = static_cast<int64_t>(i) + 1,
                .name = std::move(name),
                .categoryId = adult ? adultId : categories[rng_.below(categories.size())],
                .year = year,
                .rating = rng_.percent(10)
                              ? "0"
                              : std::to_string(rng_.range(4, 8)) + "." + std::to_string(rng_.range(0, 9)),
                .extension = rng_.percent(15) ? "mkv" : "mp4",
                .genre = std::string(rng_.pick(std::span<const std::string_view>(kGenres))),
                .plot = sentence(rng_, language, 12, 24),
                .added = kFirstAdded + static_cast<int64_t>(rng_.below(730ULL * 86'400)),
                .durationSecs = rng_.range(80, 160) * 60,
            });
        }
    }

    // Works as the film pass does, with seasons and episodes nested in each show; here too each
    // language needs at least one series group.
    void series() {
        std::vector<std::vector<std::string>> byLanguage(kPlans.size());
        int next = 201;
        for (size_t language = 0; language < kPlans.size(); ++language) {
            for (const std::string_view name : pool(static_cast<int>(language)).seriesGroups) {
                catalog_.seriesCategories.push_back({std::to_string(next), std::string(name), false});
                byLanguage[language].push_back(std::to_string(next++));
            }
        }
        // Counts on through all shows and seasons, so an episode id is unique in the whole
        // catalog. At most 1200 episodes follow, far above the film ids, which end at 20200.
        int episodeId = 70'001;
        for (size_t i = 0; i < kSeries; ++i) {
            const int language = static_cast<int>(i % kPlans.size());
            const Language& names = pool(language);
            // Thirty shows over six languages make five for each; a pool with fewer titles repeats
            // them, with no number added.
            const size_t at = (i / kPlans.size()) % names.series.size();
            const int firstYear = rng_.range(2005, 2022);
            // The date is put together from digits: months 01 to 09 and days 10 to 19, which exist
            // in every month.
            DemoSeries show{
                .seriesId = 5'001 + static_cast<int64_t>(i),
                .num = static_cast<int64_t>(i) + 1,
                .name = std::string(names.series[at]),
                .categoryId = byLanguage[static_cast<size_t>(language)]
                                        [rng_.below(byLanguage[static_cast<size_t>(language)].size())],
                .releaseDate = std::to_string(firstYear) + "-0" + std::to_string(rng_.range(1, 9)) + "-1" +
                               std::to_string(rng_.range(0, 9)),
                .rating = std::to_string(rng_.range(5, 9)) + "." + std::to_string(rng_.range(0, 9)),
                .genre = std::string(rng_.pick(std::span<const std::string_view>(kGenres))),
                .plot = sentence(rng_, language, 16, 30),
                .lastModified = kFirstAdded + static_cast<int64_t>(rng_.below(730ULL * 86'400)),
            };
            const int seasons = rng_.range(1, 4);
            for (int s = 1; s <= seasons; ++s) {
                DemoSeason season{.number = s, .name = "Staffel " + std::to_string(s)};
                const int episodes = rng_.range(4, 10);
                for (int e = 1; e <= episodes; ++e) {
                    // Each season is dated one year after the one before, and days stay within 20
                    // to 28 so that February has them too. Months are drawn singly, so dates need
                    // not rise with the episode number.
                    season.episodes.push_back({
                        .id = std::to_string(episodeId++),
                        .season = s,
                        .episode = e,
                        .title = std::string(kPlans[static_cast<size_t>(language)].episodeWord) + " " +
                                 std::to_string(e),
                        .plot = sentence(rng_, language, 10, 18),
                        .releaseDate = std::to_string(firstYear + s - 1) + "-0" +
                                       std::to_string(rng_.range(1, 9)) + "-2" +
                                       std::to_string(rng_.range(0, 8)),
                        .extension = "mp4",
                        .durationSecs = rng_.range(22, 58) * 60,
                    });
                }
                show.seasons.push_back(std::move(season));
            }
            catalog_.series.push_back(std::move(show));
        }
    }

    Rng rng_;
    DemoCatalog catalog_;
};

} // namespace

DemoCatalog DemoCatalog::generate(uint64_t seed) {
    return Builder(seed).build();
}

size_t DemoCatalog::separatorCount() const {
    return static_cast<size_t>(
        std::count_if(channels.begin(), channels.end(), [](const DemoChannel& c) { return c.separator; }));
}

// The set removes the ids that copies share and leaves the result sorted by text, not in channel
// order.
std::vector<std::string> DemoCatalog::epgIds() const {
    std::set<std::string> ids;
    for (const DemoChannel& c : channels)
        if (c.epgId) ids.insert(*c.epgId);
    return {ids.begin(), ids.end()};
}

// Finds separator rows as well, since they have ids; a caller that wants something playable must
// check the mark. The pointer holds as long as the channel list is not changed.
const DemoChannel* DemoCatalog::channel(int64_t streamId) const {
    const auto it = std::find_if(channels.begin(), channels.end(),
                                 [&](const DemoChannel& c) { return c.streamId == streamId; });
    return it == channels.end() ? nullptr : &*it;
}

const DemoFilm* DemoCatalog::film(int64_t streamId) const {
    const auto it =
        std::find_if(films.begin(), films.end(), [&](const DemoFilm& f) { return f.streamId == streamId; });
    return it == films.end() ? nullptr : &*it;
}

const DemoSeries* DemoCatalog::findSeries(int64_t seriesId) const {
    const auto it = std::find_if(series.begin(), series.end(),
                                 [&](const DemoSeries& s) { return s.seriesId == seriesId; });
    return it == series.end() ? nullptr : &*it;
}

bool DemoCatalog::hasEpisode(const std::string& episodeId) const {
    for (const DemoSeries& s : series)
        for (const DemoSeason& season : s.seasons)
            for (const DemoEpisode& e : season.episodes)
                if (e.id == episodeId) return true;
    return false;
}

// The index must be from 0 to languageCount() - 1, here and in languageCode(); neither checks it.
std::vector<std::string> DemoCatalog::words(int language) {
    const auto pooled = pool(language).words;
    return {pooled.begin(), pooled.end()};
}

int DemoCatalog::languageCount() {
    return static_cast<int>(kPlans.size());
}

std::string DemoCatalog::languageCode(int language) {
    return std::string(kPlans[static_cast<size_t>(language)].code);
}

} // namespace ondrel::demo
