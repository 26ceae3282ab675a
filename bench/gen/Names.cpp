/*
 * Holds fixed pools of channel, group, film, series and word texts for six provider languages and
 * hands them out as read-only spans. Each pool is a compile-time array; s() views it as a span,
 * allLanguages groups seven such views with a country code and logo folder, and languages()
 * returns the table. qualityTags() gives the suffixes the same way. Nothing changes at run time,
 * so the returned views hold for the whole program. Seeded generators pick entries by index modulo
 * pool size, so adding, removing or reordering entries can change what an existing seed yields.
 */
#include "bench/gen/Names.h"

#include <array>

namespace ondrel::bench {

namespace {

using namespace std::string_view_literals;

// The sv suffix on each literal lets std::array deduce string_view as its element type and count
// the entries itself, 20 in this pool. A plain literal among them would be a const char* and break
// the deduction, so new entries need the suffix too.
constexpr std::array trChannels{"TRT 1"sv,        "Show TV"sv,       "Kanal D"sv,  "ATV"sv,
                                "Star TV"sv,      "FOX Türkiye"sv,   "TV8"sv,      "Habertürk"sv,
                                "NTV"sv,          "beIN Sports 1"sv, "TRT Spor"sv, "Çocuk Kanalı"sv,
                                "TRT Müzik"sv,    "Kanal 7"sv,       "Halk TV"sv,  "Sözcü TV"sv,
                                "TRT Belgesel"sv, "Beyaz TV"sv,      "Teve2"sv,    "A Haber"sv};
// Group names follow no single form: most use a bar, "TR ➾ Belgesel" uses an arrow, and "TÜRKİYE
// 4K" has no country prefix, so a reader cannot count on finding one.
constexpr std::array trLiveGroups{"TR | ULUSAL"sv,   "TR | SPOR"sv,  "TR | HABER"sv, "TR | ÇOCUK"sv,
                                  "TR ➾ Belgesel"sv, "TR | MÜZİK"sv, "TÜRKİYE 4K"sv};
// size() of an entry counts bytes, not letters: in UTF-8 "Dağ II" is 6 characters but 7 bytes, so
// code that cuts names by length can split a letter.
constexpr std::array trFilms{
    "Eşkıya"sv,     "Babam ve Oğlum"sv, "Ayla"sv,           "Kış Uykusu"sv, "Bir Zamanlar Anadolu'da"sv,
    "Vizontele"sv,  "G.O.R.A."sv,       "Hababam Sınıfı"sv, "Dağ II"sv,     "Müslüm"sv,
    "Issız Adam"sv, "Ahlat Ağacı"sv};
// providerTitles() may put the country code in front once more and appends a number, so "TR |
// Yerli Filmler" can come out as "TR | TR | Yerli Filmler 0".
constexpr std::array trFilmGroups{"TR | Yerli Filmler"sv, "TR | Aksiyon Filmleri"sv, "VOD | Türk Filmleri"sv,
                                  "Filmler 2024"sv};
constexpr std::array trSeries{"Diriliş Ertuğrul"sv, "Kuruluş Osman"sv, "Muhteşem Yüzyıl"sv, "Ezel"sv,
                              "Kurtlar Vadisi"sv,   "Aşk-ı Memnu"sv,   "Çukur"sv,           "Yargı"sv,
                              "Şahsiyet"sv,         "Behzat Ç."sv};
constexpr std::array trSeriesGroups{"TR | Diziler"sv, "TR | Yerli Diziler"sv, "Dizi | Netflix Türkiye"sv};
// The capital of "İstanbul" lowercases to a plain i under Turkish rules, but to i plus a combining
// dot under Unicode's default full mapping, so matching this word without case depends on the
// rules used.
constexpr std::array trWords{"haber"sv,   "gündem"sv,   "maç"sv,   "özet"sv,  "bölüm"sv,
                             "yarışma"sv, "belgesel"sv, "çocuk"sv, "şarkı"sv, "güneş"sv,
                             "ağaç"sv,    "İstanbul"sv, "dünya"sv};

constexpr std::array deChannels{"Das Erste"sv,
                                "ZDF"sv,
                                "RTL"sv,
                                "SAT.1"sv,
                                "ProSieben"sv,
                                "VOX"sv,
                                "kabel eins"sv,
                                "3sat"sv,
                                "arte"sv,
                                "WDR Köln"sv,
                                "BR Süd"sv,
                                "NDR Niedersachsen"sv,
                                "Sky Sport Bundesliga 1"sv,
                                "DAZN 1"sv,
                                "n-tv"sv,
                                "WELT"sv,
                                "KiKA"sv,
                                "Super RTL"sv,
                                "Tele 5"sv,
                                "SWR Baden-Württemberg"sv};
constexpr std::array deLiveGroups{"DE | Vollprogramm"sv,     "DE | Nachrichten"sv, "DE | SPORT"sv,
                                  "DE | Dritte Programme"sv, "DE ➾ Kinder"sv,      "Deutschland HD"sv};
// "Good Bye, Lenin!" contains a comma, which is also the mark before the title in an M3U #EXTINF
// line; here it belongs to the name.
constexpr std::array deFilms{
    "Das Boot"sv,     "Lola rennt"sv,     "Good Bye, Lenin!"sv, "Der Untergang"sv, "Im Westen nichts Neues"sv,
    "Toni Erdmann"sv, "Systemsprenger"sv, "Die Welle"sv,        "Fack ju Göhte"sv, "Das Leben der Anderen"sv};
constexpr std::array deFilmGroups{"DE | Filme"sv, "VOD | Deutsche Filme"sv, "DE | Kino 2025"sv,
                                  "Filme | Komödie"sv};
// "(Fast)" is part of the title, although providerTitles() uses the same brackets to add a year to
// a film.
constexpr std::array deSeries{"Dark"sv,           "Babylon Berlin"sv,
                              "Tatort"sv,         "Der Bergdoktor"sv,
                              "Dogs of Berlin"sv, "How to Sell Drugs Online (Fast)"sv,
                              "Die Kaiserin"sv,   "Kleo"sv};
constexpr std::array deSeriesGroups{"DE | Serien"sv, "Serien | Netflix"sv, "DE | Krimi Serien"sv};
// The ß in "Größe" and "Straße" folds to ss under full Unicode case folding, so the folded text
// has more letters than the original.
constexpr std::array deWords{"Nachrichten"sv, "Wetter"sv, "Fußball"sv, "Spielfilm"sv,   "Dokumentation"sv,
                             "Größe"sv,       "Straße"sv, "Mädchen"sv, "Übertragung"sv, "Tagesschau"sv};

constexpr std::array arChannels{"الجزيرة"sv,      "العربية"sv,         "MBC 1"sv,         "MBC Drama"sv,
                                "روتانا سينما"sv, "بي إن سبورت 1"sv,   "دبي"sv,           "أبوظبي"sv,
                                "الحدث"sv,        "سكاي نيوز عربية"sv, "قناة السعودية"sv, "LBC"sv,
                                "ON E"sv,         "الشرقية"sv};
constexpr std::array arLiveGroups{"AR | أخبار"sv, "AR | رياضة"sv, "AR | MBC"sv, "AR | أطفال"sv,
                                  "ARABIC | عام"sv};
constexpr std::array arFilms{"الرسالة"sv, "عمر المختار"sv, "الفيل الأزرق"sv, "كيرة والجن"sv,
                             "وجدة"sv,    "ذيب"sv,         "كفرناحوم"sv};
constexpr std::array arFilmGroups{"AR | أفلام عربية"sv, "VOD | Arabic Movies"sv, "AR | أفلام مصرية"sv};
constexpr std::array arSeries{"باب الحارة"sv, "الهيبة"sv, "ليالي الحلمية"sv, "الاختيار"sv, "جعفر العمدة"sv};
constexpr std::array arSeriesGroups{"AR | مسلسلات"sv, "AR | مسلسلات رمضان"sv, "Series | Arabic"sv};
constexpr std::array arWords{"أخبار"sv, "مباراة"sv, "فيلم"sv, "حلقة"sv, "برنامج"sv, "الطقس"sv, "موسيقى"sv};

constexpr std::array ruChannels{"Первый канал"sv, "Россия 1"sv, "НТВ"sv,    "СТС"sv,      "ТНТ"sv,
                                "Матч ТВ"sv,      "Пятница"sv,  "РЕН ТВ"sv, "Карусель"sv, "Культура"sv,
                                "Звезда"sv,       "Дом кино"sv, "Мир"sv,    "Москва 24"sv};
constexpr std::array ruLiveGroups{"RU | Общие"sv, "RU | Спорт"sv, "RU | Кино"sv, "RU | Детские"sv,
                                  "RU | Новости"sv};
// Two entries carry marks that look like structure but are part of the name: the number in
// "Легенда №17" is not a year, and the last title has a comma inside.
constexpr std::array ruFilms{"Брат"sv,
                             "Левиафан"sv,
                             "Сталкер"sv,
                             "Движение вверх"sv,
                             "Легенда №17"sv,
                             "Москва слезам не верит"sv,
                             "Ирония судьбы, или С лёгким паром!"sv};
constexpr std::array ruFilmGroups{"RU | Фильмы"sv, "VOD | Русское кино"sv, "RU | Фильмы 2023"sv};
constexpr std::array ruSeries{"Слово пацана"sv, "Бригада"sv, "Метод"sv, "Эпидемия"sv, "Кухня"sv};
constexpr std::array ruSeriesGroups{"RU | Сериалы"sv, "Сериалы | Русские"sv};
constexpr std::array ruWords{"новости"sv, "погода"sv,  "футбол"sv, "фильм"sv,
                             "серия"sv,   "концерт"sv, "ёлка"sv};

// The el pools are published under the code "GR" and the logo folder "gr", which is also the
// prefix of most of their group names.
constexpr std::array elChannels{"ΕΡΤ1"sv,         "ΕΡΤ2"sv,  "ΣΚΑΪ"sv,
                                "ANT1"sv,         "Alpha"sv, "Star Channel"sv,
                                "Open Beyond"sv,  "Mega"sv,  "Cosmote Sport 1"sv,
                                "Novasports 1"sv, "Βουλή"sv};
constexpr std::array elLiveGroups{"GR | Ελληνικά"sv, "GR | Αθλητικά"sv, "GR | Ειδήσεις"sv, "GREECE"sv};
constexpr std::array elFilms{"Ζορμπάς ο Έλληνας"sv, "Κυνόδοντας"sv, "Η αιωνιότητα και μια μέρα"sv,
                             "Το ξύπνημα της άνοιξης"sv};
constexpr std::array elFilmGroups{"GR | Ταινίες"sv, "VOD | Ελληνικές Ταινίες"sv};
constexpr std::array elSeries{"Η Γη της Ελιάς"sv, "Άγριες Μέλισσες"sv, "Ο Όρκος"sv, "Σασμός"sv};
constexpr std::array elSeriesGroups{"GR | Σειρές"sv, "Series | Greek"sv};
// Sigma has a second lowercase form at the end of a word, as in "ειδήσεις"; simple lowercasing of
// a capital Σ gives σ instead, so the two spellings match only after case folding.
constexpr std::array elWords{"ειδήσεις"sv, "καιρός"sv,    "ποδόσφαιρο"sv,
                             "ταινία"sv,   "επεισόδιο"sv, "μουσική"sv};

// The en pools go out under the code "UK", though their groups also use "US", "PPV" or no country
// at all. "24/7 Friends" has a slash and digits inside a channel name.
constexpr std::array enChannels{"BBC One"sv,           "BBC Two"sv,     "ITV 1"sv,
                                "Channel 4"sv,         "Sky News"sv,    "Sky Sports Main Event"sv,
                                "CNN International"sv, "Discovery"sv,   "National Geographic"sv,
                                "Cartoon Network"sv,   "Eurosport 1"sv, "MTV 80s"sv,
                                "24/7 Friends"sv,      "PPV Event 1"sv};
constexpr std::array enLiveGroups{"UK | Entertainment"sv, "UK | Sports"sv,  "UK | News"sv, "US | Kids"sv,
                                  "24/7 Channels"sv,      "PPV | Events"sv, "Radio"sv};
// The colon in "Dune: Part Two" is the same ": " that providerTitles() can place between a country
// code and a category, so a colon alone does not prove a prefix.
constexpr std::array enFilms{"The Godfather"sv,
                             "Inception"sv,
                             "Dune: Part Two"sv,
                             "Oppenheimer"sv,
                             "Spider-Man: Across the Spider-Verse"sv,
                             "The Dark Knight"sv,
                             "Top Gun: Maverick"sv,
                             "Everything Everywhere All at Once"sv,
                             "Parasite"sv,
                             "Amélie"sv,
                             "Léon"sv};
constexpr std::array enFilmGroups{"Movies | Action"sv, "Movies | Drama"sv, "VOD | English Movies"sv,
                                  "4K Movies"sv, "Movies | New Releases 2025"sv};
// The brackets in "The Office (US)" and "Money Heist [La casa de papel]" hold neither a year nor a
// quality tag.
constexpr std::array enSeries{
    "Breaking Bad"sv, "Game of Thrones"sv, "The Office (US)"sv, "Stranger Things"sv,
    "The Crown"sv,    "Friends"sv,         "Peaky Blinders"sv,  "Money Heist [La casa de papel]"sv};
constexpr std::array enSeriesGroups{"Series | Netflix"sv, "Series | HBO"sv, "TV Shows | Drama"sv,
                                    "Series | Apple TV+"sv};
constexpr std::array enWords{"news"sv,        "weather"sv, "match"sv, "highlights"sv, "episode"sv,
                             "documentary"sv, "live"sv,    "show"sv,  "music"sv,      "season"sv};

// The leading space is part of each tag, so a tag can be appended directly to a name. The empty
// string stands twice to weight an even pick: 2 of 9 draws, about 22%, add nothing. The last tag
// is written in superscript letters, which equal "HD" only after compatibility normalization.
constexpr std::array quality{""sv, ""sv, " HD"sv, " FHD"sv, " SD"sv, " 4K"sv, " HEVC"sv, " UHD"sv, " ᴴᴰ"sv};

template <typename A>
std::span<const std::string_view> s(const A& array) {
    // The span points into the array and does not own it, so s() is only for arrays that live as
    // long as the program, never for a temporary. It also gives pools of different lengths one
    // common type.
    return {array.data(), array.size()};
}

// The values follow the member order of Language. All seven spans have the same type, so two
// swapped pools would still compile and films would appear as series. Keep the 6 in step with the
// entries: an extra entry fails to compile, but a missing one leaves a Language with empty pools,
// and picking from those makes Rng::below() divide by zero.
const std::array<Language, 6> allLanguages{
    Language{"TR", "tr", s(trChannels), s(trLiveGroups), s(trFilms), s(trFilmGroups), s(trSeries),
             s(trSeriesGroups), s(trWords)},
    Language{"DE", "de", s(deChannels), s(deLiveGroups), s(deFilms), s(deFilmGroups), s(deSeries),
             s(deSeriesGroups), s(deWords)},
    Language{"AR", "ar", s(arChannels), s(arLiveGroups), s(arFilms), s(arFilmGroups), s(arSeries),
             s(arSeriesGroups), s(arWords)},
    Language{"RU", "ru", s(ruChannels), s(ruLiveGroups), s(ruFilms), s(ruFilmGroups), s(ruSeries),
             s(ruSeriesGroups), s(ruWords)},
    Language{"GR", "gr", s(elChannels), s(elLiveGroups), s(elFilms), s(elFilmGroups), s(elSeries),
             s(elSeriesGroups), s(elWords)},
    Language{"UK", "uk", s(enChannels), s(enLiveGroups), s(enFilms), s(enFilmGroups), s(enSeries),
             s(enSeriesGroups), s(enWords)},
};

} // namespace

// The order is part of the result, since providerTitles() chooses a language by index modulo size:
// category 7 gives 7 % 6 = 1, which is DE.
std::span<const Language> languages() {
    return {allLanguages.data(), allLanguages.size()};
}

// Entries can be empty and the others start with a space, so callers add no separator of their
// own.
std::span<const std::string_view> qualityTags() {
    return s(quality);
}

} // namespace ondrel::bench
