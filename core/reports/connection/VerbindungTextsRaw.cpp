/*
 * Holds the connection page's written texts for 16 languages and turns them, on the first call of
 * RAW(), into a table of owned strings. Each language is a plain list of 53 texts in which the
 * position alone says what a text is for, following the slot layout of VerbindungL. Two positions
 * per language are held by POLICY and are filled from VerbindungPolicyTexts while the table is
 * built. The result is the input for build() in VerbindungTexts.cpp, which appends further
 * sentences to some of the slots, so the lists here contain only the base wording.
 */
#include "core/reports/connection/VerbindungPolicyTexts.h"
#include "core/reports/connection/VerbindungTexts.h"

#include <map>

namespace ondrel::VerbindungTexts {

namespace {

using Written = std::array<std::string_view, VerbindungL::SIZE>;

// The "on" caption and the description of row "A-5" come from VerbindungPolicyTexts, which words
// them after the background test as this program runs it.
constexpr std::string_view POLICY{};
// The "on" caption of the sixth row in DETAIL_ORDER: 21 + 3 * 5 + 0 = 36. The number is fixed here
// while VerbindungTexts.cpp works out its slots from DETAIL_ORDER, so "A-5" has to stay at
// position 5 there. If the row moved, the policy texts would land on another row's captions. The
// POLICY entries in the lists below stand at this same position and have to move with it.
constexpr size_t A5_CAP_ON = 36;
// The description of the same row: 21 + 3 * 5 + 2 = 38. Slot 37 between the two is the "off"
// caption, which is written in the lists below and is not replaced. build() later appends the
// dependency note to the description slot of "A-5", so that note follows the policy text placed
// here.
constexpr size_t A5_BODY = 38;

// One language as written. Both members are views onto string literals, which live as long as the
// program, so an entry owns nothing and the whole list can be constexpr. The code is the key under
// which RAW() stores the language, and the other tables have to use the same spelling for their
// additions to be found.
struct Entry {
    std::string_view code;
    Written s;
};

// Order is everything: slots 0-2, 3-20, 21-44 and 45-52 are told apart by counting alone. A list
// that is too long does not compile, but one that is too short does, with empty texts at its end.
// Neighbouring literals without a comma form one text, which is how long descriptions are split
// over lines; a comma lost between two texts joins them and shifts all that follow. In each
// language the mobile-data description (slot 41) quotes the title in slot 5, so both change
// together. Figures such as 7 seconds or 40 MB are plain words in each language.
constexpr Entry WRITTEN[] = {
    {"de",
     {{
         // sections
         "Bei Störungen",
         "Signalbalken",
         "Tempo & Datenschutz",
         // titles and summaries, ROW_ORDER
         "Ersatzquelle automatisch",
         "Wechselt bei Ausfall zu einer anderen Quelle des Senders.",
         "Ursache bei Störung suchen",
         "Prüft bei Stocken kurz Ihr Internet und zeigt das Tempo.",
         "Hinweise bei Störung",
         "Sagt in einem Satz, woran es wahrscheinlich liegt.",
         "Signalbalken anzeigen",
         "Zeigt in der Infoleiste die Empfangsqualität des Senders.",
         "Signalbalken länger zeigen",
         "Die Balken bleiben noch kurz nach der Infoleiste stehen.",
         "Tempo im Hintergrund prüfen",
         "Misst gelegentlich Ihr übliches Internet-Tempo.",
         "Test im Mobilfunk erlauben",
         "Im Mobilfunk oder Hotspot nur mit Ihrer Erlaubnis messen.",
         "Tempoverlauf speichern",
         "Merkt sich Ihr übliches Tempo nur auf diesem Gerät.",
         "Verlauf löschen",
         "Löscht Tempo und letzte Störungen von diesem Gerät.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Fällt ein Sender aus, wechselt die App von selbst.",
         "Die App bleibt beim Sender und versucht nur, neu zu verbinden.",
         "Viele Sender gibt es in mehreren Kopien. Fällt die aktuelle aus, schaltet die App ohne Ihr Zutun "
         "zu einer anderen Kopie. Ausgeschaltet bleibt sie bei der aktuellen Kopie und verbindet nur neu.",
         "Die Karte zeigt Ihr aktuelles Tempo.",
         "Die Karte zeigt keine Zahl.",
         "Stockt ein Sender, misst die App kurz Ihr Internet und zeigt das Tempo auf der Karte. So sehen "
         "Sie, ob es an Ihrer Leitung liegt. Ausgeschaltet erscheint keine Zahl; die App versucht trotzdem, "
         "den Sender zu retten.",
         "Die Karte zeigt, wo es hakt.",
         "Die Karte nennt keine Ursache. Nur „Netzwerk“ oder „Internet“ mit Kreuz bleibt.",
         "Nach einem längeren Stocken zeigt die Karte mit Häkchen, was funktioniert und was nicht, zum "
         "Beispiel Internet in Ordnung, Anbieter nicht erreichbar. Ausgeschaltet nennt sie keine Ursache. "
         "Nur wenn das Netzwerk oder das Internet fehlt, zeigt die Karte das weiterhin, als „Netzwerk“ oder "
         "„Internet“ mit Kreuz.",
         "Vier Balken zeigen, wie gut der Sender ankommt.",
         "Keine Balken. Die App prüft im Stillen weiter.",
         "Die Balken erscheinen links unten, wenn Sie die Infoleiste öffnen. Grün heißt: alles gut. Gelb "
         "oder rot: der Empfang ist schwach. Ausgeschaltet sehen Sie keine Balken.",
         "Die Balken bleiben auch nach der Infoleiste sichtbar.",
         "Die Balken verschwinden mit der Infoleiste.",
         "Nach dem Öffnen der Infoleiste bleiben die Balken mindestens 7 Sekunden sichtbar, auch wenn die "
         "Leiste schon zu ist. Dafür müssen die Signalbalken eingeschaltet sein. Ausgeschaltet verschwinden "
         "sie mit der Infoleiste.",
         POLICY,
         "Kein Test im Hintergrund.",
         POLICY,
         "Im Mobilfunk darf die App bei einer Störung kurz testen.",
         "Im Mobilfunk wird nicht getestet.",
         "Im Mobilfunk oder über einen Hotspot kostet jeder Test Datenvolumen. Deshalb misst die App dort "
         "nur mit Ihrer Erlaubnis und nur bei einer Störung: höchstens 40 MB und 5 Sekunden, zweimal am Tag. "
         "Dafür muss „Ursache bei Störung suchen“ eingeschaltet sein.",
         "Info zeigt, ob das Tempo wie gewohnt ist.",
         "Info zeigt nur die aktuelle Zahl.",
         "Die App merkt sich Ihr übliches Tempo, damit sie sagen kann: wie gewohnt oder schwächer. Das "
         "bleibt nur auf diesem Gerät. Ausgeschaltet wird nichts gemerkt und Vorhandenes gelöscht.",
         // single texts
         "Internet",
         "Anbieter",
         "OK: öffnen",
         "OK: ändern  ·  Zurück: Liste",
         "Verlauf löschen?",
         "Ihr übliches Tempo und die letzten Störungen werden von diesem Gerät gelöscht.",
         "Wiedergabe & Verbindung",
         "Verlauf gelöscht",
     }}},
    {"tr",
     {{
         // sections
         "Oynatma takıldığında",
         "Sinyal çubukları",
         "Hız ve gizlilik",
         // titles and summaries, ROW_ORDER
         "Yedek kaynağa otomatik geç",
         "Kanal kesilirse kanalın başka bir kaynağına geçer.",
         "Sorunun nedenini ara",
         "Kanal takıldığında internetinizi kısaca kontrol eder.",
         "Sorun sırasında ipuçları",
         "Olası nedeni tek cümleyle söyler.",
         "Sinyal çubuklarını göster",
         "Kanalın alım kalitesini bilgi çubuğunda gösterir.",
         "Sinyal çubuklarını daha uzun göster",
         "Çubuklar bilgi çubuğu kapandıktan sonra bir süre kalır.",
         "Hızı arka planda kontrol et",
         "Olağan internet hızınızı ara sıra ölçer.",
         "Mobil veride teste izin ver",
         "Mobil veride veya hotspot'ta yalnızca izin verirseniz ölçer.",
         "Hız geçmişini kaydet",
         "Olağan hızınızı yalnızca bu cihazda hatırlar.",
         "Geçmişi sil",
         "Hızı ve son sorunları bu cihazdan siler.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Bir kanal kesilirse uygulama kendiliğinden geçiş yapar.",
         "Uygulama kanalda kalır ve yalnızca yeniden bağlanmayı dener.",
         "Birçok kanalın birden fazla kopyası vardır. Geçerli kopya kesilirse uygulama siz bir şey yapmadan "
         "başka bir kopyaya geçer. Kapalıyken geçerli kopyada kalır ve yalnızca yeniden bağlanır.",
         "Kart o anki hızınızı gösterir.",
         "Kart sayı göstermez.",
         "Bir kanal takıldığında uygulama internetinizi kısaca ölçer ve hızı kartta gösterir. Böylece "
         "sorunun bağlantınızdan kaynaklanıp kaynaklanmadığını görürsünüz. Kapalıyken sayı görünmez; "
         "uygulama yine de kanalı kurtarmaya çalışır.",
         "Kart, sorunun nerede olduğunu gösterir.",
         "Kart neden belirtmez. Yalnızca çarpı işaretli “Ağ” veya “İnternet” görünmeye devam eder.",
         "Daha uzun bir takılmadan sonra kart, neyin çalışıp neyin çalışmadığını onay işaretleriyle "
         "gösterir, örneğin internet sorunsuz, sağlayıcıya ulaşılamıyor. Kapalıyken neden belirtmez. Ağ veya "
         "internet yoksa kart bunu yine de çarpı işaretli “Ağ” veya “İnternet” olarak gösterir.",
         "Dört çubuk, kanalın ne kadar iyi geldiğini gösterir.",
         "Çubuk yok. Uygulama sessizce kontrol etmeye devam eder.",
         "Bilgi çubuğunu açtığınızda çubuklar sol altta görünür. Yeşil: her şey yolunda. Sarı veya kırmızı: "
         "alım zayıf. Kapalıyken çubuk görmezsiniz.",
         "Çubuklar bilgi çubuğundan sonra da görünür kalır.",
         "Çubuklar bilgi çubuğuyla birlikte kaybolur.",
         "Bilgi çubuğunu açtıktan sonra çubuklar, bilgi çubuğu kapansa bile en az 7 saniye görünür kalır. "
         "Bunun için sinyal çubuklarının açık olması gerekir. Kapalıyken bilgi çubuğuyla birlikte "
         "kaybolurlar.",
         POLICY,
         "Arka planda test yapılmaz.",
         POLICY,
         "Mobil veride uygulama takılma sırasında kısa bir test yapabilir.",
         "Mobil veride test yapılmaz.",
         "Mobil veride veya hotspot üzerinden her test veri harcar. Bu yüzden uygulama orada yalnızca sizin "
         "izninizle ve yalnızca takılma sırasında ölçer: en fazla 40 MB ve 5 saniye, günde iki kez. Bunun "
         "için “Sorunun nedenini ara” açık olmalıdır.",
         "Bilgi, hızın her zamanki gibi olup olmadığını gösterir.",
         "Bilgi yalnızca güncel sayıyı gösterir.",
         "Uygulama olağan hızınızı hatırlar, böylece hızın her zamanki gibi mi yoksa daha zayıf mı olduğunu "
         "söyleyebilir. Bu bilgi yalnızca bu cihazda kalır. Kapalıyken hiçbir şey hatırlanmaz ve mevcut "
         "veriler silinir.",
         // single texts
         "İnternet",
         "Sağlayıcı",
         "OK: aç",
         "OK: değiştir  ·  Geri: liste",
         "Geçmiş silinsin mi?",
         "Olağan hızınız ve son sorunlar bu cihazdan silinir.",
         "Oynatma ve bağlantı",
         "Geçmiş silindi",
     }}},
    {"en",
     {{
         // sections
         "When playback stalls",
         "Signal bars",
         "Speed & privacy",
         // titles and summaries, ROW_ORDER
         "Switch to backup source",
         "Switches to another source of the channel if it fails.",
         "Look for the cause",
         "Briefly checks your internet when a channel stalls.",
         "Hints during problems",
         "Says in one sentence what the likely cause is.",
         "Show signal bars",
         "Shows the channel’s reception quality in the info bar.",
         "Keep signal bars longer",
         "Bars stay a moment after the info bar closes.",
         "Check speed in background",
         "Occasionally measures your usual internet speed.",
         "Allow tests on mobile data",
         "On mobile data or hotspot, measures only if you allow it.",
         "Save speed history",
         "Remembers your usual speed on this device only.",
         "Clear history",
         "Deletes speed and recent problems from this device.",
         // captions on and off and descriptions, DETAIL_ORDER
         "If a channel fails, the app switches by itself.",
         "The app stays on the channel and only tries to reconnect.",
         "Many channels exist in several copies. If the current one fails, the app moves to another copy "
         "without you doing anything. When off, it stays on the current copy and only reconnects.",
         "The card shows your current speed.",
         "The card shows no number.",
         "When a channel stalls, the app briefly measures your internet and shows the speed on the card. You "
         "can see if your connection is the cause. When off, no number appears; the app still tries to save "
         "the channel.",
         "The card shows where things are stuck.",
         "The card names no cause. Only “Network” or “Internet” with a cross still shows.",
         "After a longer stall, the card uses check marks to show what works and what does not, for example "
         "internet fine, provider not reachable. When off, it names no cause. If the network or internet is "
         "missing, the card still shows that, as “Network” or “Internet” with a cross.",
         "Four bars show how well the channel comes in.",
         "No bars. The app keeps checking quietly.",
         "The bars appear at the bottom left when you open the info bar. Green means all good. Yellow or "
         "red: weak reception. When off, you see no bars.",
         "The bars stay visible after the info bar.",
         "The bars disappear with the info bar.",
         "After you open the info bar, the bars stay visible for at least 7 seconds, even once the bar is "
         "closed. The signal bars must be on for this. When off, they disappear with the info bar.",
         POLICY,
         "No test in the background.",
         POLICY,
         "On mobile data the app may run a short test during a stall.",
         "No tests run on mobile data.",
         "On mobile data or a hotspot, every test uses data. So the app only measures there with your "
         "permission, and only during a stall: at most 40 MB and 5 seconds, twice a day. “Look for the "
         "cause” must be switched on for this.",
         "Info shows whether the speed is as usual.",
         "Info shows only the current number.",
         "The app remembers your usual speed so it can say: as usual, or weaker. This stays on this device "
         "only. When off, nothing is remembered and existing data is deleted.",
         // single texts
         "Internet",
         "Provider",
         "OK: open",
         "OK: change  ·  Back: list",
         "Clear history?",
         "Your usual speed and recent problems are deleted from this device.",
         "Playback & connection",
         "History cleared",
     }}},
    {"fr",
     {{
         // sections
         "En cas de blocage",
         "Barres de signal",
         "Débit et confidentialité",
         // titles and summaries, ROW_ORDER
         "Source de secours automatique",
         "Passe à une autre source de la chaîne en cas de panne.",
         "Chercher la cause",
         "Vérifie brièvement votre internet quand une chaîne se bloque.",
         "Conseils en cas de problème",
         "Indique en une phrase la cause probable.",
         "Afficher les barres de signal",
         "Montre la qualité de réception de la chaîne dans la barre d’infos.",
         "Garder les barres plus longtemps",
         "Les barres restent un instant après la fermeture de la barre d’infos.",
         "Vérifier le débit en arrière-plan",
         "Mesure de temps en temps votre débit internet habituel.",
         "Autoriser les tests en données mobiles",
         "En données mobiles ou partage de connexion, ne mesure qu’avec votre accord.",
         "Enregistrer l’historique du débit",
         "Retient votre débit habituel sur cet appareil uniquement.",
         "Effacer l’historique",
         "Efface le débit et les problèmes récents de cet appareil.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Si une chaîne tombe en panne, l’app bascule d’elle-même.",
         "L’app reste sur la chaîne et essaie seulement de se reconnecter.",
         "Beaucoup de chaînes existent en plusieurs copies. Si la copie actuelle tombe en panne, l’app passe "
         "à une autre copie sans que vous ayez à agir. Désactivé, elle reste sur la copie actuelle et se "
         "reconnecte seulement.",
         "La carte affiche votre débit actuel.",
         "La carte n’affiche aucun chiffre.",
         "Quand une chaîne se bloque, l’app mesure brièvement votre internet et affiche le débit sur la "
         "carte. Vous voyez ainsi si votre connexion est en cause. Désactivé, aucun chiffre "
         "n’apparaît\u00a0; l’app essaie quand même de sauver la chaîne.",
         "La carte montre où ça coince.",
         "La carte n’indique aucune cause. Seuls «\u00a0Réseau\u00a0» ou «\u00a0Internet\u00a0» avec une "
         "croix restent affichés.",
         "Après un blocage prolongé, la carte montre par des coches ce qui fonctionne et ce qui ne "
         "fonctionne pas, par exemple internet en ordre, fournisseur injoignable. Désactivé, elle n’indique "
         "aucune cause. S’il manque le réseau ou internet, la carte l’affiche quand même, sous la forme "
         "«\u00a0Réseau\u00a0» ou «\u00a0Internet\u00a0» avec une croix.",
         "Quatre barres montrent la qualité de réception de la chaîne.",
         "Pas de barres. L’app continue de vérifier discrètement.",
         "Les barres apparaissent en bas à gauche quand vous ouvrez la barre d’infos. Vert\u00a0: tout va "
         "bien. Jaune ou rouge\u00a0: réception faible. Désactivé, vous ne voyez aucune barre.",
         "Les barres restent visibles après la barre d’infos.",
         "Les barres disparaissent avec la barre d’infos.",
         "Après l’ouverture de la barre d’infos, les barres restent visibles au moins 7\u00a0secondes, même "
         "une fois la barre fermée. Les barres de signal doivent être activées pour cela. Désactivé, elles "
         "disparaissent avec la barre d’infos.",
         POLICY,
         "Aucun test en arrière-plan.",
         POLICY,
         "En données mobiles, l’app peut faire un court test lors d’un blocage.",
         "Aucun test en données mobiles.",
         "En données mobiles ou via un partage de connexion, chaque test consomme des données. L’app n’y "
         "mesure donc qu’avec votre accord et seulement lors d’un blocage\u00a0: au plus 40\u00a0Mo et "
         "5\u00a0secondes, deux fois par jour. «\u00a0Chercher la cause\u00a0» doit être activé pour cela.",
         "Infos indique si le débit est habituel.",
         "Infos n’affiche que le chiffre actuel.",
         "L’app retient votre débit habituel pour pouvoir dire\u00a0: comme d’habitude, ou plus faible. Cela "
         "reste sur cet appareil uniquement. Désactivé, rien n’est retenu et les données existantes sont "
         "effacées.",
         // single texts
         "Internet",
         "Fournisseur",
         "OK\u00a0: ouvrir",
         "OK\u00a0: modifier  ·  Retour\u00a0: liste",
         "Effacer l’historique\u00a0?",
         "Votre débit habituel et les problèmes récents sont effacés de cet appareil.",
         "Lecture et connexion",
         "Historique effacé",
     }}},
    {"pl",
     {{
         // sections
         "Gdy obraz się zacina",
         "Paski sygnału",
         "Prędkość i prywatność",
         // titles and summaries, ROW_ORDER
         "Automatyczne źródło zapasowe",
         "Przy awarii przełącza na inne źródło kanału.",
         "Szukaj przyczyny",
         "Krótko sprawdza internet, gdy kanał się zacina.",
         "Wskazówki przy problemach",
         "Mówi w jednym zdaniu, co jest prawdopodobną przyczyną.",
         "Pokazuj paski sygnału",
         "Pokazuje jakość odbioru kanału na pasku informacji.",
         "Dłużej pokazuj paski sygnału",
         "Paski zostają chwilę po zamknięciu paska informacji.",
         "Sprawdzaj prędkość w tle",
         "Od czasu do czasu mierzy Twoją zwykłą prędkość internetu.",
         "Zezwalaj na testy w sieci komórkowej",
         "W sieci komórkowej lub przez hotspot mierzy tylko za Twoją zgodą.",
         "Zapisuj historię prędkości",
         "Zapamiętuje Twoją zwykłą prędkość tylko na tym urządzeniu.",
         "Wyczyść historię",
         "Usuwa prędkość i ostatnie problemy z tego urządzenia.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Gdy kanał przestaje działać, aplikacja sama się przełącza.",
         "Aplikacja zostaje na kanale i tylko próbuje połączyć się ponownie.",
         "Wiele kanałów ma kilka kopii. Gdy bieżąca przestaje działać, aplikacja sama przechodzi na inną "
         "kopię. Po wyłączeniu zostaje przy bieżącej kopii i tylko łączy się ponownie.",
         "Karta pokazuje Twoją bieżącą prędkość.",
         "Karta nie pokazuje liczby.",
         "Gdy kanał się zacina, aplikacja krótko mierzy Twój internet i pokazuje prędkość na karcie. Widzisz "
         "wtedy, czy przyczyną jest Twoje łącze. Po wyłączeniu liczba się nie pojawia; aplikacja i tak "
         "próbuje ratować kanał.",
         "Karta pokazuje, gdzie jest problem.",
         "Karta nie podaje przyczyny. Zostaje tylko „Sieć” lub „Internet” z krzyżykiem.",
         "Po dłuższym zacięciu karta pokazuje znaczkami, co działa, a co nie, na przykład internet w "
         "porządku, dostawca nieosiągalny. Po wyłączeniu nie podaje przyczyny. Gdy brakuje sieci lub "
         "internetu, karta nadal to pokazuje jako „Sieć” lub „Internet” z krzyżykiem.",
         "Cztery paski pokazują, jak dobrze odbierany jest kanał.",
         "Bez pasków. Aplikacja nadal po cichu sprawdza.",
         "Paski pojawiają się w lewym dolnym rogu, gdy otworzysz pasek informacji. Zielony oznacza, że "
         "wszystko gra. Żółty lub czerwony: słaby odbiór. Po wyłączeniu nie widać pasków.",
         "Paski zostają widoczne także po pasku informacji.",
         "Paski znikają razem z paskiem informacji.",
         "Po otwarciu paska informacji paski sygnału zostają widoczne co najmniej 7 sekund, nawet gdy pasek "
         "jest już zamknięty. Wymaga to włączonych pasków sygnału. Po wyłączeniu znikają razem z paskiem "
         "informacji.",
         POLICY,
         "Brak testu w tle.",
         POLICY,
         "W sieci komórkowej aplikacja może przy zacięciu zrobić krótki test.",
         "W sieci komórkowej nie ma testów.",
         "W sieci komórkowej lub przez hotspot każdy test zużywa dane. Dlatego aplikacja mierzy tam tylko za "
         "Twoją zgodą i tylko przy zacięciu: najwyżej 40 MB i 5 sekund, dwa razy dziennie. Wymaga to "
         "włączenia opcji „Szukaj przyczyny”.",
         "Info pokazuje, czy prędkość jest taka jak zwykle.",
         "Info pokazuje tylko bieżącą liczbę.",
         "Aplikacja zapamiętuje Twoją zwykłą prędkość, aby móc powiedzieć: jak zwykle albo słabiej. Zostaje "
         "to tylko na tym urządzeniu. Po wyłączeniu nic nie jest zapamiętywane, a istniejące dane są "
         "usuwane.",
         // single texts
         "Internet",
         "Dostawca",
         "OK: otwórz",
         "OK: zmień  ·  Wstecz: lista",
         "Wyczyścić historię?",
         "Twoja zwykła prędkość i ostatnie problemy zostaną usunięte z tego urządzenia.",
         "Odtwarzanie i połączenie",
         "Historia wyczyszczona",
     }}},
    {"ro",
     {{
         // sections
         "La blocări",
         "Bare de semnal",
         "Viteză și confidențialitate",
         // titles and summaries, ROW_ORDER
         "Sursă de rezervă automată",
         "Trece la altă sursă a canalului dacă aceasta cade.",
         "Caută cauza",
         "Verifică scurt internetul când un canal se blochează.",
         "Sfaturi la probleme",
         "Spune într-o frază care este cauza probabilă.",
         "Afișează barele de semnal",
         "Arată calitatea recepției canalului în bara de informații.",
         "Păstrează barele mai mult",
         "Barele mai rămân puțin după închiderea barei de informații.",
         "Verifică viteza în fundal",
         "Măsoară din când în când viteza obișnuită a internetului.",
         "Permite teste pe date mobile",
         "Pe date mobile sau hotspot, măsoară doar cu permisiunea dvs.",
         "Salvează istoricul vitezei",
         "Reține viteza dvs. obișnuită doar pe acest dispozitiv.",
         "Șterge istoricul",
         "Șterge viteza și problemele recente de pe acest dispozitiv.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Dacă un canal cade, aplicația comută singură.",
         "Aplicația rămâne pe canal și doar încearcă să se reconecteze.",
         "Multe canale există în mai multe copii. Dacă cea curentă cade, aplicația trece la altă copie fără "
         "să faceți nimic. Dezactivat, rămâne pe copia curentă și doar se reconectează.",
         "Cardul arată viteza dvs. actuală.",
         "Cardul nu arată niciun număr.",
         "Când un canal se blochează, aplicația vă măsoară scurt internetul și arată viteza pe card. Vedeți "
         "astfel dacă de vină este conexiunea dvs. Dezactivat, nu apare niciun număr; aplicația încearcă "
         "totuși să salveze canalul.",
         "Cardul arată unde e problema.",
         "Cardul nu numește nicio cauză. Rămâne doar „Rețea” sau „Internet” cu un X.",
         "După o blocare mai lungă, cardul arată cu bife ce funcționează și ce nu, de exemplu internet în "
         "regulă, furnizor inaccesibil. Dezactivat, nu numește nicio cauză. Dacă lipsește rețeaua sau "
         "internetul, cardul arată totuși acest lucru, ca „Rețea” sau „Internet” cu un X.",
         "Patru bare arată cât de bine se recepționează canalul.",
         "Fără bare. Aplicația verifică în continuare discret.",
         "Barele apar în stânga jos când deschideți bara de informații. Verde înseamnă că totul e bine. "
         "Galben sau roșu: recepție slabă. Dezactivat, nu vedeți bare.",
         "Barele rămân vizibile și după bara de informații.",
         "Barele dispar odată cu bara de informații.",
         "După ce deschideți bara de informații, barele rămân vizibile cel puțin 7 secunde, chiar și după ce "
         "bara s-a închis. Pentru asta barele de semnal trebuie să fie activate. Dezactivat, dispar odată cu "
         "bara de informații.",
         POLICY,
         "Niciun test în fundal.",
         POLICY,
         "Pe date mobile, aplicația poate face un test scurt la o blocare.",
         "Pe date mobile nu se fac teste.",
         "Pe date mobile sau prin hotspot, fiecare test consumă date. De aceea aplicația măsoară acolo doar "
         "cu permisiunea dvs. și doar la o blocare: cel mult 40 MB și 5 secunde, de două ori pe zi. Pentru "
         "asta trebuie activat „Caută cauza”.",
         "Info arată dacă viteza e cea obișnuită.",
         "Info arată doar numărul actual.",
         "Aplicația reține viteza dvs. obișnuită ca să poată spune: ca de obicei sau mai slab. Acest lucru "
         "rămâne doar pe acest dispozitiv. Dezactivat, nu se reține nimic, iar datele existente se șterg.",
         // single texts
         "Internet",
         "Furnizor",
         "OK: deschide",
         "OK: schimbă  ·  Înapoi: listă",
         "Ștergeți istoricul?",
         "Viteza dvs. obișnuită și problemele recente vor fi șterse de pe acest dispozitiv.",
         "Redare și conexiune",
         "Istoric șters",
     }}},
    {"hu",
     {{
         // sections
         "Akadozáskor",
         "Jelcsíkok",
         "Sebesség és adatvédelem",
         // titles and summaries, ROW_ORDER
         "Automatikus tartalékforrás",
         "Kiesés esetén a csatorna másik forrására vált.",
         "Ok keresése akadozáskor",
         "Akadozáskor röviden ellenőrzi az internetet.",
         "Tippek hiba esetén",
         "Egy mondatban megmondja, mi a valószínű ok.",
         "Jelcsíkok megjelenítése",
         "Az információs sávban mutatja a csatorna vételi minőségét.",
         "Jelcsíkok hosszabb megjelenítése",
         "A csíkok az információs sáv bezárása után még egy ideig látszanak.",
         "Sebesség ellenőrzése a háttérben",
         "Időnként megméri a szokásos internetsebességét.",
         "Teszt engedélyezése mobilneten",
         "Mobilneten vagy hotspoton csak az Ön engedélyével mér.",
         "Sebességelőzmények mentése",
         "A szokásos sebességét csak ezen az eszközön jegyzi meg.",
         "Előzmények törlése",
         "Törli a sebességet és a legutóbbi hibákat erről az eszközről.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Ha egy csatorna kiesik, az alkalmazás magától vált.",
         "Az alkalmazás a csatornán marad, és csak újracsatlakozni próbál.",
         "Sok csatorna több példányban is létezik. Ha az aktuális kiesik, az alkalmazás az Ön közreműködése "
         "nélkül másik példányra vált. Kikapcsolva az aktuális példánynál marad, és csak újracsatlakozik.",
         "A kártya az aktuális sebességét mutatja.",
         "A kártya nem mutat számot.",
         "Ha egy csatorna akadozik, az alkalmazás röviden megméri az internetet, és a kártyán mutatja a "
         "sebességet. Így látja, hogy a kapcsolata-e az ok. Kikapcsolva nem jelenik meg szám; az alkalmazás "
         "ettől még megpróbálja megmenteni a csatornát.",
         "A kártya megmutatja, hol van a gond.",
         "A kártya nem nevez meg okot. Csak a „Hálózat” vagy az „Internet” marad látható egy X-szel.",
         "Hosszabb akadozás után a kártya pipákkal mutatja, mi működik és mi nem, például internet rendben, "
         "szolgáltató nem érhető el. Kikapcsolva nem nevez meg okot. Ha a hálózat vagy az internet hiányzik, "
         "a kártya ezt továbbra is mutatja, „Hálózat” vagy „Internet” formájában egy X-szel.",
         "Négy csík mutatja, milyen jól jön a csatorna.",
         "Nincsenek csíkok. Az alkalmazás csendben tovább ellenőriz.",
         "A csíkok bal lent jelennek meg, amikor megnyitja az információs sávot. A zöld azt jelenti: minden "
         "rendben. Sárga vagy piros: gyenge a vétel. Kikapcsolva nem lát csíkokat.",
         "A csíkok az információs sáv után is láthatók maradnak.",
         "A csíkok az információs sávval együtt eltűnnek.",
         "Az információs sáv megnyitása után a csíkok legalább 7 másodpercig láthatók maradnak, akkor is, ha "
         "a sáv már bezárult. Ehhez a jelcsíkoknak bekapcsolva kell lenniük. Kikapcsolva az információs "
         "sávval együtt eltűnnek.",
         POLICY,
         "Nincs háttérteszt.",
         POLICY,
         "Mobilneten az alkalmazás akadozáskor végezhet egy rövid tesztet.",
         "Mobilneten nincs teszt.",
         "Mobilneten vagy hotspoton minden teszt adatforgalmat használ. Ezért az alkalmazás ott csak az Ön "
         "engedélyével és csak akadozáskor mér: legfeljebb 40 MB és 5 másodperc, naponta kétszer. Ehhez be "
         "kell kapcsolni ezt: „Ok keresése akadozáskor”.",
         "Az Info megmutatja, hogy a sebesség a szokásos szinten van-e.",
         "Az Info csak az aktuális számot mutatja.",
         "Az alkalmazás megjegyzi a szokásos sebességét, hogy meg tudja mondani, a szokásos szinten van-e, "
         "vagy gyengébb. Ez csak ezen az eszközön marad. Kikapcsolva semmit nem jegyez meg, és a meglévő "
         "adatokat törli.",
         // single texts
         "Internet",
         "Szolgáltató",
         "OK: megnyitás",
         "OK: módosítás  ·  Vissza: lista",
         "Törli az előzményeket?",
         "A szokásos sebessége és a legutóbbi hibák törlődnek erről az eszközről.",
         "Lejátszás és kapcsolat",
         "Előzmények törölve",
     }}},
    {"sk",
     {{
         // sections
         "Pri výpadkoch",
         "Stĺpčeky signálu",
         "Rýchlosť a súkromie",
         // titles and summaries, ROW_ORDER
         "Automaticky záložný zdroj",
         "Pri výpadku prepne na iný zdroj kanála.",
         "Hľadať príčinu",
         "Pri zaseknutí krátko overí váš internet.",
         "Tipy pri problémoch",
         "Jednou vetou povie, čo je pravdepodobná príčina.",
         "Zobrazovať stĺpčeky signálu",
         "Ukazuje kvalitu príjmu kanála v informačnom pruhu.",
         "Zobrazovať stĺpčeky dlhšie",
         "Stĺpčeky zostanú chvíľu aj po zatvorení informačného pruhu.",
         "Overovať rýchlosť na pozadí",
         "Občas zmeria vašu bežnú rýchlosť internetu.",
         "Povoliť test v mobilnej sieti",
         "V mobilnej sieti alebo cez hotspot meria len s vaším povolením.",
         "Ukladať históriu rýchlosti",
         "Pamätá si vašu bežnú rýchlosť len v tomto zariadení.",
         "Vymazať históriu",
         "Vymaže rýchlosť a nedávne problémy z tohto zariadenia.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Ak kanál vypadne, aplikácia sama prepne.",
         "Aplikácia zostane na kanáli a len sa skúsi znova pripojiť.",
         "Mnohé kanály existujú vo viacerých kópiách. Ak aktuálna vypadne, aplikácia bez vášho zásahu prejde "
         "na inú kópiu. Po vypnutí zostane pri aktuálnej kópii a len sa znova pripojí.",
         "Karta ukazuje vašu aktuálnu rýchlosť.",
         "Karta neukazuje číslo.",
         "Keď sa kanál zasekne, aplikácia krátko zmeria váš internet a ukáže rýchlosť na karte. Tak vidíte, "
         "či je príčinou vaše pripojenie. Po vypnutí sa číslo nezobrazí; aplikácia sa aj tak pokúsi kanál "
         "zachrániť.",
         "Karta ukazuje, kde je problém.",
         "Karta neuvádza príčinu. Zostane len „Sieť“ alebo „Internet“ s krížikom.",
         "Po dlhšom zaseknutí karta fajkami ukáže, čo funguje a čo nie, napríklad internet v poriadku, "
         "poskytovateľ nedostupný. Po vypnutí neuvádza príčinu. Ak chýba sieť alebo internet, karta to ukáže "
         "aj naďalej, ako „Sieť“ alebo „Internet“ s krížikom.",
         "Štyri stĺpčeky ukazujú, ako dobre kanál prichádza.",
         "Žiadne stĺpčeky. Aplikácia ďalej potichu kontroluje.",
         "Stĺpčeky sa zobrazia vľavo dole, keď otvoríte informačný pruh. Zelená znamená, že je všetko v "
         "poriadku. Žltá alebo červená: slabý príjem. Po vypnutí stĺpčeky neuvidíte.",
         "Stĺpčeky zostanú viditeľné aj po informačnom pruhu.",
         "Stĺpčeky zmiznú spolu s informačným pruhom.",
         "Po otvorení informačného pruhu zostanú stĺpčeky viditeľné aspoň 7 sekúnd, aj keď je pruh už "
         "zatvorený. Stĺpčeky signálu musia byť na to zapnuté. Po vypnutí zmiznú spolu s informačným pruhom.",
         POLICY,
         "Žiadny test na pozadí.",
         POLICY,
         "V mobilnej sieti smie aplikácia pri zaseknutí urobiť krátky test.",
         "V mobilnej sieti sa netestuje.",
         "V mobilnej sieti alebo cez hotspot spotrebuje každý test dáta. Preto tam aplikácia meria len s "
         "vaším povolením a len pri zaseknutí: najviac 40 MB a 5 sekúnd, dvakrát denne. Na to musí byť "
         "zapnuté „Hľadať príčinu“.",
         "Info ukazuje, či je rýchlosť ako zvyčajne.",
         "Info ukazuje len aktuálne číslo.",
         "Aplikácia si pamätá vašu bežnú rýchlosť, aby mohla povedať: ako zvyčajne, alebo slabšie. Zostáva "
         "to len v tomto zariadení. Po vypnutí si nič nepamätá a existujúce údaje sa vymažú.",
         // single texts
         "Internet",
         "Poskytovateľ",
         "OK: otvoriť",
         "OK: zmeniť  ·  Späť: zoznam",
         "Vymazať históriu?",
         "Vaša bežná rýchlosť a nedávne problémy sa z tohto zariadenia vymažú.",
         "Prehrávanie a pripojenie",
         "História vymazaná",
     }}},
    {"hr",
     {{
         // sections
         "Pri zastoju",
         "Stupići signala",
         "Brzina i privatnost",
         // titles and summaries, ROW_ORDER
         "Automatski pričuvni izvor",
         "Prelazi na drugi izvor kanala ako ovaj zakaže.",
         "Traži uzrok zastoja",
         "Kratko provjerava vaš internet kad kanal zastane.",
         "Savjeti pri smetnjama",
         "Jednom rečenicom kaže što je vjerojatni uzrok.",
         "Prikaži stupiće signala",
         "Prikazuje kvalitetu prijema kanala na traci s informacijama.",
         "Dulje prikazuj stupiće signala",
         "Stupići ostaju još malo nakon trake s informacijama.",
         "Provjeravaj brzinu u pozadini",
         "Povremeno mjeri vašu uobičajenu brzinu interneta.",
         "Dopusti test na mobilnim podacima",
         "Na mobilnim podacima ili hotspotu mjeri samo uz vaše dopuštenje.",
         "Spremaj povijest brzine",
         "Pamti vašu uobičajenu brzinu samo na ovom uređaju.",
         "Izbriši povijest",
         "Briše brzinu i nedavne probleme s ovog uređaja.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Ako kanal zakaže, aplikacija sama prelazi na drugi.",
         "Aplikacija ostaje na kanalu i samo se pokušava ponovno povezati.",
         "Mnogi kanali postoje u više kopija. Ako trenutačna zakaže, aplikacija bez vaše pomoći prelazi na "
         "drugu kopiju. Kad je isključeno, ostaje na trenutačnoj kopiji i samo se ponovno povezuje.",
         "Kartica prikazuje vašu trenutačnu brzinu.",
         "Kartica ne prikazuje broj.",
         "Kad kanal zastane, aplikacija kratko mjeri vaš internet i prikazuje brzinu na kartici. Tako vidite "
         "je li uzrok vaša veza. Kad je isključeno, broj se ne prikazuje; aplikacija ipak pokušava spasiti "
         "kanal.",
         "Kartica pokazuje gdje je problem.",
         "Kartica ne navodi uzrok. Ostaje samo „Mreža” ili „Internet” s križićem.",
         "Nakon duljeg zastoja kartica kvačicama pokazuje što radi, a što ne, na primjer internet u redu, "
         "pružatelj nije dostupan. Kad je isključeno, ne navodi uzrok. Ako nema mreže ili interneta, kartica "
         "to i dalje prikazuje, kao „Mreža” ili „Internet” s križićem.",
         "Četiri stupića pokazuju koliko dobro kanal stiže.",
         "Nema stupića. Aplikacija i dalje tiho provjerava.",
         "Stupići se pojavljuju dolje lijevo kad otvorite traku s informacijama. Zeleno znači da je sve u "
         "redu. Žuto ili crveno: prijem je slab. Kad je isključeno, ne vidite stupiće.",
         "Stupići ostaju vidljivi i nakon trake s informacijama.",
         "Stupići nestaju zajedno s trakom s informacijama.",
         "Kad otvorite traku s informacijama, stupići ostaju vidljivi najmanje 7 sekundi, čak i kad se traka "
         "zatvori. Za to stupići signala moraju biti uključeni. Kad je isključeno, nestaju zajedno s trakom "
         "s informacijama.",
         POLICY,
         "Nema testa u pozadini.",
         POLICY,
         "Na mobilnim podacima aplikacija smije kratko testirati pri zastoju.",
         "Na mobilnim podacima nema testova.",
         "Na mobilnim podacima ili preko hotspota svaki test troši podatke. Zato aplikacija ondje mjeri samo "
         "uz vaše dopuštenje i samo pri zastoju: najviše 40 MB i 5 sekundi, dvaput dnevno. Za to mora biti "
         "uključeno „Traži uzrok zastoja”.",
         "Info pokazuje je li brzina uobičajena.",
         "Info pokazuje samo trenutačni broj.",
         "Aplikacija pamti vašu uobičajenu brzinu kako bi mogla reći: kao i obično ili slabije. To ostaje "
         "samo na ovom uređaju. Kad je isključeno, ništa se ne pamti, a postojeći se podaci brišu.",
         // single texts
         "Internet",
         "Pružatelj",
         "OK: otvori",
         "OK: promijeni  ·  Natrag: popis",
         "Izbrisati povijest?",
         "Vaša uobičajena brzina i nedavni problemi bit će izbrisani s ovog uređaja.",
         "Reprodukcija i veza",
         "Povijest je izbrisana",
     }}},
    {"sq",
     {{
         // sections
         "Kur luajtja ngec",
         "Vijat e sinjalit",
         "Shpejtësia dhe privatësia",
         // titles and summaries, ROW_ORDER
         "Burim rezervë automatikisht",
         "Kalon te një burim tjetër i kanalit nëse ky dështon.",
         "Kërko shkakun",
         "Kontrollon shkurt internetin kur një kanal ngec.",
         "Këshilla gjatë problemeve",
         "Thotë me një fjali cili është shkaku i mundshëm.",
         "Shfaq vijat e sinjalit",
         "Tregon cilësinë e marrjes së kanalit në shiritin e informacionit.",
         "Mbaji vijat e sinjalit më gjatë",
         "Vijat qëndrojnë edhe pak pasi mbyllet shiriti i informacionit.",
         "Kontrollo shpejtësinë në sfond",
         "Mat herë pas here shpejtësinë tuaj të zakonshme të internetit.",
         "Lejo testet në të dhëna celulare",
         "Në të dhëna celulare ose hotspot mat vetëm me lejen tuaj.",
         "Ruaj historikun e shpejtësisë",
         "Mban mend shpejtësinë tuaj të zakonshme vetëm në këtë pajisje.",
         "Fshi historikun",
         "Fshin shpejtësinë dhe problemet e fundit nga kjo pajisje.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Nëse një kanal dështon, aplikacioni kalon vetë.",
         "Aplikacioni mbetet te kanali dhe vetëm provon të rilidhet.",
         "Shumë kanale ekzistojnë në disa kopje. Nëse kopja aktuale dështon, aplikacioni kalon te një kopje "
         "tjetër pa bërë ju asgjë. Kur është i çaktivizuar, mbetet te kopja aktuale dhe vetëm rilidhet.",
         "Karta tregon shpejtësinë tuaj aktuale.",
         "Karta nuk tregon asnjë numër.",
         "Kur një kanal ngec, aplikacioni mat shkurt internetin tuaj dhe tregon shpejtësinë në kartë. Kështu "
         "shihni nëse shkaku është lidhja juaj. Kur është i çaktivizuar, nuk shfaqet asnjë numër; "
         "aplikacioni përsëri përpiqet ta shpëtojë kanalin.",
         "Karta tregon ku është problemi.",
         "Karta nuk përmend asnjë shkak. Mbetet vetëm “Rrjeti” ose “Interneti” me një kryq.",
         "Pas një ngecjeje më të gjatë, karta tregon me shenja se çfarë funksionon dhe çfarë jo, për "
         "shembull interneti në rregull, ofruesi nuk arrihet. Kur është i çaktivizuar, nuk përmend asnjë "
         "shkak. Nëse mungon rrjeti ose interneti, karta e tregon përsëri këtë, si “Rrjeti” ose “Interneti” "
         "me një kryq.",
         "Katër vija tregojnë sa mirë vjen kanali.",
         "Pa vija. Aplikacioni vazhdon të kontrollojë në heshtje.",
         "Vijat shfaqen poshtë majtas kur hapni shiritin e informacionit. E gjelbër do të thotë që gjithçka "
         "është në rregull. E verdhë ose e kuqe: marrje e dobët. Kur është i çaktivizuar, nuk shihni vija.",
         "Vijat mbeten të dukshme edhe pas shiritit të informacionit.",
         "Vijat zhduken bashkë me shiritin e informacionit.",
         "Pasi hapni shiritin e informacionit, vijat mbeten të dukshme të paktën 7 sekonda, edhe kur shiriti "
         "është mbyllur. Për këtë duhet të jenë aktive vijat e sinjalit. Kur është i çaktivizuar, zhduken "
         "bashkë me shiritin e informacionit.",
         POLICY,
         "Asnjë test në sfond.",
         POLICY,
         "Në të dhëna celulare aplikacioni mund të bëjë një test të shkurtër gjatë një ngecjeje.",
         "Në të dhëna celulare nuk bëhen teste.",
         "Në të dhëna celulare ose përmes hotspot-it, çdo test harxhon të dhëna. Prandaj aplikacioni mat "
         "atje vetëm me lejen tuaj dhe vetëm gjatë një ngecjeje: më së shumti 40 MB dhe 5 sekonda, dy herë "
         "në ditë. Për këtë duhet të jetë aktiv “Kërko shkakun”.",
         "Info tregon nëse shpejtësia është si zakonisht.",
         "Info tregon vetëm numrin aktual.",
         "Aplikacioni mban mend shpejtësinë tuaj të zakonshme, që të mund të thotë: si zakonisht ose më e "
         "dobët. Kjo mbetet vetëm në këtë pajisje. Kur është i çaktivizuar, nuk mbahet mend asgjë dhe të "
         "dhënat ekzistuese fshihen.",
         // single texts
         "Interneti",
         "Ofruesi",
         "OK: hap",
         "OK: ndrysho  ·  Mbrapa: lista",
         "Të fshihet historiku?",
         "Shpejtësia juaj e zakonshme dhe problemet e fundit fshihen nga kjo pajisje.",
         "Luajtja dhe lidhja",
         "Historiku u fshi",
     }}},
    {"sr",
     {{
         // sections
         "При застоју",
         "Стубићи сигнала",
         "Брзина и приватност",
         // titles and summaries, ROW_ORDER
         "Аутоматски резервни извор",
         "Прелази на други извор канала ако овај откаже.",
         "Тражи узрок застоја",
         "Кратко проверава ваш интернет када канал застане.",
         "Савети при сметњама",
         "Једном реченицом каже шта је вероватни узрок.",
         "Прикажи стубиће сигнала",
         "Приказује квалитет пријема канала на траци са информацијама.",
         "Дуже приказуј стубиће сигнала",
         "Стубићи остају још мало после траке са информацијама.",
         "Проверавај брзину у позадини",
         "Повремено мери вашу уобичајену брзину интернета.",
         "Дозволи тест на мобилним подацима",
         "На мобилним подацима или хотспоту мери само уз вашу дозволу.",
         "Чувај историју брзине",
         "Памти вашу уобичајену брзину само на овом уређају.",
         "Обриши историју",
         "Брише брзину и недавне проблеме са овог уређаја.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Ако канал откаже, апликација сама прелази на други.",
         "Апликација остаје на каналу и само покушава поново да се повеже.",
         "Многи канали постоје у више копија. Ако тренутна откаже, апликација без ваше помоћи прелази на "
         "другу копију. Када је искључено, остаје на тренутној копији и само се поново повезује.",
         "Картица приказује вашу тренутну брзину.",
         "Картица не приказује број.",
         "Када канал застане, апликација кратко мери ваш интернет и приказује брзину на картици. Тако видите "
         "да ли је узрок ваша веза. Када је искључено, број се не приказује; апликација ипак покушава да "
         "спасе канал.",
         "Картица показује где је проблем.",
         "Картица не наводи узрок. Остаје само „Мрежа“ или „Интернет“ са крстићем.",
         "После дужег застоја картица квачицама показује шта ради, а шта не, на пример интернет у реду, "
         "добављач није доступан. Када је искључено, не наводи узрок. Ако нема мреже или интернета, картица "
         "то и даље приказује, као „Мрежа“ или „Интернет“ са крстићем.",
         "Четири стубића показују колико добро канал стиже.",
         "Нема стубића. Апликација и даље тихо проверава.",
         "Стубићи се појављују доле лево када отворите траку са информацијама. Зелено значи да је све у "
         "реду. Жуто или црвено: пријем је слаб. Када је искључено, не видите стубиће.",
         "Стубићи остају видљиви и после траке са информацијама.",
         "Стубићи нестају заједно са траком са информацијама.",
         "Када отворите траку са информацијама, стубићи остају видљиви најмање 7 секунди, чак и кад се трака "
         "затвори. За то стубићи сигнала морају бити укључени. Када је искључено, нестају заједно са траком "
         "са информацијама.",
         POLICY,
         "Нема теста у позадини.",
         POLICY,
         "На мобилним подацима апликација сме кратко да тестира при застоју.",
         "На мобилним подацима нема тестова.",
         "На мобилним подацима или преко хотспота сваки тест троши податке. Зато апликација тамо мери само "
         "уз вашу дозволу и само при застоју: највише 40 MB и 5 секунди, двапут дневно. За то мора бити "
         "укључено „Тражи узрок застоја“.",
         "Инфо показује да ли је брзина уобичајена.",
         "Инфо показује само тренутни број.",
         "Апликација памти вашу уобичајену брзину да би могла да каже: као и обично или слабије. То остаје "
         "само на овом уређају. Када је искључено, ништа се не памти, а постојећи подаци се бришу.",
         // single texts
         "Интернет",
         "Добављач",
         "OK: отвори",
         "OK: промени  ·  Назад: листа",
         "Обрисати историју?",
         "Ваша уобичајена брзина и недавни проблеми биће обрисани са овог уређаја.",
         "Репродукција и веза",
         "Историја је обрисана",
     }}},
    {"bg",
     {{
         // sections
         "При засичане",
         "Чертички на сигнала",
         "Скорост и поверителност",
         // titles and summaries, ROW_ORDER
         "Автоматичен резервен източник",
         "При отказ превключва към друг източник на канала.",
         "Търси причината",
         "Проверява накратко интернета ви, когато каналът засича.",
         "Подсказки при проблеми",
         "Казва с едно изречение каква е вероятната причина.",
         "Показвай чертичките на сигнала",
         "Показва качеството на приемане на канала в информационната лента.",
         "Показвай чертичките по-дълго",
         "Чертичките остават още малко след информационната лента.",
         "Проверявай скоростта във фонов режим",
         "От време на време мери обичайната ви скорост на интернета.",
         "Разреши тест при мобилни данни",
         "При мобилни данни или хотспот мери само с ваше разрешение.",
         "Запазвай историята на скоростта",
         "Запомня обичайната ви скорост само на това устройство.",
         "Изчисти историята",
         "Изтрива скоростта и скорошните проблеми от това устройство.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Ако каналът откаже, приложението превключва само.",
         "Приложението остава на канала и само опитва да се свърже отново.",
         "Много канали съществуват в няколко копия. Ако текущото откаже, приложението преминава към друго "
         "копие, без да правите нищо. Когато е изключено, остава на текущото копие и само се свързва отново.",
         "Картата показва текущата ви скорост.",
         "Картата не показва число.",
         "Когато каналът засича, приложението мери накратко интернета ви и показва скоростта на картата. "
         "Така виждате дали причината е във връзката ви. Когато е изключено, не се показва число; "
         "приложението пак се опитва да спаси канала.",
         "Картата показва къде е проблемът.",
         "Картата не посочва причина. Остава само „Мрежа“ или „Интернет“ с кръстче.",
         "След по-дълго засичане картата показва с отметки какво работи и какво не, например интернетът е "
         "наред, доставчикът е недостъпен. Когато е изключено, не посочва причина. Ако липсва мрежа или "
         "интернет, картата пак показва това, като „Мрежа“ или „Интернет“ с кръстче.",
         "Четири чертички показват колко добре се приема каналът.",
         "Няма чертички. Приложението продължава да проверява тихо.",
         "Чертичките се появяват долу вляво, когато отворите информационната лента. Зелено значи, че всичко "
         "е наред. Жълто или червено: приемането е слабо. Когато е изключено, не виждате чертички.",
         "Чертичките остават видими и след информационната лента.",
         "Чертичките изчезват заедно с информационната лента.",
         "След като отворите информационната лента, чертичките остават видими поне 7 секунди, дори когато "
         "лентата вече е затворена. За целта чертичките на сигнала трябва да са включени. Когато е "
         "изключено, изчезват заедно с информационната лента.",
         POLICY,
         "Няма тест във фонов режим.",
         POLICY,
         "При мобилни данни приложението може да направи кратък тест при засичане.",
         "При мобилни данни не се правят тестове.",
         "При мобилни данни или през хотспот всеки тест харчи данни. Затова там приложението мери само с "
         "ваше разрешение и само при засичане: най-много 40 MB и 5 секунди, два пъти на ден. За целта „Търси "
         "причината“ трябва да е включено.",
         "Инфо показва дали скоростта е обичайната.",
         "Инфо показва само текущото число.",
         "Приложението запомня обичайната ви скорост, за да може да каже: както обикновено или по-слабо. "
         "Това остава само на това устройство. Когато е изключено, нищо не се запомня, а наличните данни се "
         "изтриват.",
         // single texts
         "Интернет",
         "Доставчик",
         "OK: отвори",
         "OK: промени  ·  Назад: списък",
         "Да се изчисти ли историята?",
         "Обичайната ви скорост и скорошните проблеми ще бъдат изтрити от това устройство.",
         "Възпроизвеждане и връзка",
         "Историята е изчистена",
     }}},
    {"ru",
     {{
         // sections
         "При сбоях",
         "Полоски сигнала",
         "Скорость и конфиденциальность",
         // titles and summaries, ROW_ORDER
         "Резервный источник автоматически",
         "При сбое переключается на другой источник канала.",
         "Искать причину сбоя",
         "Кратко проверяет ваш интернет, когда канал зависает.",
         "Подсказки при сбоях",
         "Одной фразой говорит, в чём вероятная причина.",
         "Показывать полоски сигнала",
         "Показывает качество приёма канала на информационной панели.",
         "Дольше показывать полоски",
         "Полоски остаются ещё ненадолго после информационной панели.",
         "Проверять скорость в фоне",
         "Время от времени измеряет вашу обычную скорость интернета.",
         "Разрешить тест в мобильной сети",
         "В мобильной сети или через точку доступа измеряет только с вашего разрешения.",
         "Сохранять историю скорости",
         "Запоминает вашу обычную скорость только на этом устройстве.",
         "Очистить историю",
         "Удаляет скорость и недавние сбои с этого устройства.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Если канал не работает, приложение переключается само.",
         "Приложение остаётся на канале и только пытается переподключиться.",
         "Многие каналы есть в нескольких копиях. Если текущая не работает, приложение без вашего участия "
         "переходит на другую копию. Если выключено, оно остаётся на текущей копии и только "
         "переподключается.",
         "Карточка показывает вашу текущую скорость.",
         "Карточка не показывает число.",
         "Когда канал зависает, приложение кратко измеряет ваш интернет и показывает скорость на карточке. "
         "Так видно, не в вашем ли подключении причина. Если выключено, число не появляется; приложение всё "
         "равно пытается спасти канал.",
         "Карточка показывает, где проблема.",
         "Карточка не называет причину. Остаётся только «Сеть» или «Интернет» с крестиком.",
         "После долгого зависания карточка галочками показывает, что работает, а что нет, например интернет "
         "в порядке, поставщик недоступен. Если выключено, причина не называется. Если нет сети или "
         "интернета, карточка всё равно показывает это как «Сеть» или «Интернет» с крестиком.",
         "Четыре полоски показывают, насколько хорошо принимается канал.",
         "Полосок нет. Приложение продолжает тихо проверять.",
         "Полоски появляются внизу слева, когда вы открываете информационную панель. Зелёный — всё хорошо. "
         "Жёлтый или красный — слабый приём. Если выключено, полосок не видно.",
         "Полоски остаются видны и после информационной панели.",
         "Полоски исчезают вместе с информационной панелью.",
         "После открытия информационной панели полоски остаются видны не меньше 7 секунд, даже когда панель "
         "уже закрыта. Для этого полоски сигнала должны быть включены. Если выключено, они исчезают вместе с "
         "информационной панелью.",
         POLICY,
         "Фоновых тестов нет.",
         POLICY,
         "В мобильной сети приложение может кратко проверить скорость при сбое.",
         "В мобильной сети тестов нет.",
         "В мобильной сети или через точку доступа каждый тест расходует трафик. Поэтому там приложение "
         "измеряет только с вашего разрешения и только при сбое: не больше 40 МБ и 5 секунд, два раза в "
         "день. Для этого должно быть включено «Искать причину сбоя».",
         "Инфо показывает, обычная ли скорость.",
         "Инфо показывает только текущее число.",
         "Приложение запоминает вашу обычную скорость, чтобы сказать: как обычно или слабее. Это остаётся "
         "только на этом устройстве. Если выключено, ничего не запоминается, а имеющиеся данные удаляются.",
         // single texts
         "Интернет",
         "Поставщик",
         "OK: открыть",
         "OK: изменить  ·  Назад: список",
         "Очистить историю?",
         "Ваша обычная скорость и недавние сбои будут удалены с этого устройства.",
         "Воспроизведение и подключение",
         "История очищена",
     }}},
    {"uk",
     {{
         // sections
         "Під час збоїв",
         "Смужки сигналу",
         "Швидкість і приватність",
         // titles and summaries, ROW_ORDER
         "Резервне джерело автоматично",
         "У разі збою перемикається на інше джерело каналу.",
         "Шукати причину збою",
         "Коротко перевіряє ваш інтернет, коли канал зависає.",
         "Підказки під час збоїв",
         "Одним реченням каже, у чому ймовірна причина.",
         "Показувати смужки сигналу",
         "Показує якість приймання каналу на інформаційній панелі.",
         "Довше показувати смужки",
         "Смужки залишаються ще трохи після інформаційної панелі.",
         "Перевіряти швидкість у фоні",
         "Час від часу вимірює вашу звичайну швидкість інтернету.",
         "Дозволити тест у мобільній мережі",
         "У мобільній мережі чи через точку доступу вимірює лише з вашого дозволу.",
         "Зберігати історію швидкості",
         "Запам’ятовує вашу звичайну швидкість лише на цьому пристрої.",
         "Очистити історію",
         "Видаляє швидкість і недавні збої з цього пристрою.",
         // captions on and off and descriptions, DETAIL_ORDER
         "Якщо канал не працює, застосунок перемикається сам.",
         "Застосунок залишається на каналі й лише намагається перепідключитися.",
         "Багато каналів є в кількох копіях. Якщо поточна не працює, застосунок без вашої участі переходить "
         "на іншу копію. Якщо вимкнено, він залишається на поточній копії й лише перепідключається.",
         "Картка показує вашу поточну швидкість.",
         "Картка не показує числа.",
         "Коли канал зависає, застосунок коротко вимірює ваш інтернет і показує швидкість на картці. Так "
         "видно, чи не у вашому з’єднанні причина. Якщо вимкнено, число не з’являється; застосунок однаково "
         "намагається врятувати канал.",
         "Картка показує, де проблема.",
         "Картка не називає причини. Залишається лише «Мережа» або «Інтернет» із хрестиком.",
         "Після довшого зависання картка позначками показує, що працює, а що ні, наприклад інтернет гаразд, "
         "постачальник недоступний. Якщо вимкнено, причина не називається. Якщо немає мережі чи інтернету, "
         "картка однаково показує це як «Мережа» або «Інтернет» із хрестиком.",
         "Чотири смужки показують, наскільки добре приймається канал.",
         "Смужок немає. Застосунок і далі тихо перевіряє.",
         "Смужки з’являються внизу ліворуч, коли ви відкриваєте інформаційну панель. Зелений — усе добре. "
         "Жовтий або червоний — слабке приймання. Якщо вимкнено, смужок не видно.",
         "Смужки залишаються видимими й після інформаційної панелі.",
         "Смужки зникають разом з інформаційною панеллю.",
         "Після відкриття інформаційної панелі смужки залишаються видимими щонайменше 7 секунд, навіть коли "
         "панель уже закрита. Для цього смужки сигналу мають бути ввімкнені. Якщо вимкнено, вони зникають "
         "разом з інформаційною панеллю.",
         POLICY,
         "Фонових тестів немає.",
         POLICY,
         "У мобільній мережі застосунок може коротко перевірити швидкість під час збою.",
         "У мобільній мережі тестів немає.",
         "У мобільній мережі чи через точку доступу кожен тест витрачає трафік. Тому там застосунок вимірює "
         "лише з вашого дозволу й лише під час збою: не більше 40 МБ і 5 секунд, двічі на день. Для цього "
         "має бути ввімкнено «Шукати причину збою».",
         "Інфо показує, чи швидкість звичайна.",
         "Інфо показує лише поточне число.",
         "Застосунок запам’ятовує вашу звичайну швидкість, щоб сказати: як зазвичай чи слабше. Це "
         "залишається лише на цьому пристрої. Якщо вимкнено, нічого не запам’ятовується, а наявні дані "
         "видаляються.",
         // single texts
         "Інтернет",
         "Постачальник",
         "OK: відкрити",
         "OK: змінити  ·  Назад: список",
         "Очистити історію?",
         "Вашу звичайну швидкість і недавні збої буде видалено з цього пристрою.",
         "Відтворення і з’єднання",
         "Історію очищено",
     }}},
    {"ar",
     {{
         // sections
         "عند التقطّع",
         "أشرطة الإشارة",
         "السرعة والخصوصية",
         // titles and summaries, ROW_ORDER
         "مصدر احتياطي تلقائي",
         "ينتقل إلى مصدر آخر للقناة إذا تعطّل الحالي.",
         "البحث عن السبب",
         "يفحص الإنترنت لديك سريعًا عندما تتقطّع القناة.",
         "تلميحات عند المشكلات",
         "يذكر في جملة واحدة السبب المرجّح.",
         "إظهار أشرطة الإشارة",
         "يعرض جودة استقبال القناة في شريط المعلومات.",
         "إبقاء أشرطة الإشارة مدة أطول",
         "تبقى الأشرطة لحظة بعد إغلاق شريط المعلومات.",
         "فحص السرعة في الخلفية",
         "يقيس من حين لآخر سرعة الإنترنت المعتادة لديك.",
         "السماح بالاختبار على بيانات الجوّال",
         "على بيانات الجوّال أو نقطة الاتصال لا يقيس إلا بإذنك.",
         "حفظ سجل السرعة",
         "يتذكّر سرعتك المعتادة على هذا الجهاز فقط.",
         "مسح السجل",
         "يحذف السرعة والمشكلات الأخيرة من هذا الجهاز.",
         // captions on and off and descriptions, DETAIL_ORDER
         "إذا تعطّلت قناة، ينتقل التطبيق من تلقاء نفسه.",
         "يبقى التطبيق على القناة ويحاول إعادة الاتصال فقط.",
         "كثير من القنوات لها عدة نسخ. إذا تعطّلت النسخة الحالية، ينتقل التطبيق إلى نسخة أخرى دون أن تفعل "
         "شيئًا. عند الإيقاف يبقى على النسخة الحالية ويعيد الاتصال فقط.",
         "تعرض البطاقة سرعتك الحالية.",
         "لا تعرض البطاقة أي رقم.",
         "عندما تتقطّع قناة، يقيس التطبيق الإنترنت لديك سريعًا ويعرض السرعة على البطاقة. هكذا ترى ما إذا كان "
         "اتصالك هو السبب. عند الإيقاف لا يظهر أي رقم؛ ويظل التطبيق يحاول إنقاذ القناة.",
         "تعرض البطاقة موضع المشكلة.",
         "لا تذكر البطاقة أي سبب. يبقى فقط «الشبكة» أو «الإنترنت» مع علامة خطأ.",
         "بعد تقطّع أطول، تعرض البطاقة بعلامات صح ما يعمل وما لا يعمل، مثلًا الإنترنت سليم، المزوّد غير متاح. "
         "عند الإيقاف لا تذكر أي سبب. وإذا غابت الشبكة أو الإنترنت، تظل البطاقة تعرض ذلك على شكل «الشبكة» أو "
         "«الإنترنت» مع علامة خطأ.",
         "أربعة أشرطة تبيّن مدى جودة استقبال القناة.",
         "لا أشرطة. يواصل التطبيق الفحص بصمت.",
         "تظهر الأشرطة أسفل اليسار عند فتح شريط المعلومات. الأخضر يعني أن كل شيء جيد. الأصفر أو الأحمر: "
         "الاستقبال ضعيف. عند الإيقاف لا ترى أي أشرطة.",
         "تبقى الأشرطة ظاهرة بعد شريط المعلومات أيضًا.",
         "تختفي الأشرطة مع شريط المعلومات.",
         "بعد فتح شريط المعلومات تبقى الأشرطة ظاهرة 7 ثوانٍ على الأقل، حتى بعد إغلاق الشريط. يتطلب ذلك تشغيل "
         "أشرطة الإشارة. عند الإيقاف تختفي مع شريط المعلومات.",
         POLICY,
         "لا اختبار في الخلفية.",
         POLICY,
         "على بيانات الجوّال يمكن للتطبيق إجراء اختبار قصير عند التقطّع.",
         "لا تُجرى اختبارات على بيانات الجوّال.",
         "على بيانات الجوّال أو عبر نقطة اتصال يستهلك كل اختبار بيانات. لذلك لا يقيس التطبيق هناك إلا بإذنك "
         "وعند التقطّع فقط: 40 MB و5 ثوانٍ على الأكثر، مرتين في اليوم. يتطلب ذلك تشغيل «البحث عن السبب».",
         "تُظهر المعلومات ما إذا كانت السرعة كالمعتاد.",
         "تُظهر المعلومات الرقم الحالي فقط.",
         "يتذكّر التطبيق سرعتك المعتادة ليقول لك: كالمعتاد أو أضعف. يبقى ذلك على هذا الجهاز فقط. عند الإيقاف "
         "لا يُحفظ شيء وتُحذف البيانات الموجودة.",
         // single texts
         "الإنترنت",
         "المزوّد",
         "OK: فتح",
         "OK: تغيير  ·  رجوع: القائمة",
         "مسح السجل؟",
         "ستُحذف سرعتك المعتادة والمشكلات الأخيرة من هذا الجهاز.",
         "التشغيل والاتصال",
         "تم مسح السجل",
     }}},
    {"fa",
     {{
         // sections
         "هنگام گیر کردن پخش",
         "میله‌های سیگنال",
         "سرعت و حریم خصوصی",
         // titles and summaries, ROW_ORDER
         "منبع پشتیبان خودکار",
         "اگر کانال از کار بیفتد، به منبع دیگری از آن می‌رود.",
         "یافتن علت",
         "وقتی کانال گیر می‌کند، اینترنت شما را کوتاه بررسی "
         "می‌کند.",
         "راهنمایی هنگام مشکل",
         "در یک جمله می‌گوید علت احتمالی چیست.",
         "نمایش میله‌های سیگنال",
         "کیفیت دریافت کانال را در نوار اطلاعات نشان می‌دهد.",
         "نمایش طولانی‌تر میله‌ها",
         "میله‌ها پس از بسته شدن نوار اطلاعات کمی می‌مانند.",
         "بررسی سرعت در پس‌زمینه",
         "گاهی سرعت معمول اینترنت شما را می‌سنجد.",
         "اجازهٔ آزمون روی داده همراه",
         "روی داده همراه یا هات‌اسپات فقط با اجازهٔ شما "
         "می‌سنجد.",
         "ذخیرهٔ سابقهٔ سرعت",
         "سرعت معمول شما را فقط روی همین دستگاه به خاطر "
         "می‌سپارد.",
         "پاک کردن سابقه",
         "سرعت و مشکلات اخیر را از این دستگاه پاک می‌کند.",
         // captions on and off and descriptions, DETAIL_ORDER
         "اگر کانالی از کار بیفتد، برنامه خودش جابه‌جا می‌شود.",
         "برنامه روی کانال می‌ماند و فقط دوباره وصل شدن را امتحان "
         "می‌کند.",
         "بسیاری از کانال‌ها چند نسخه دارند. اگر نسخهٔ فعلی از کار بیفتد، برنامه بی‌آنکه کاری بکنید به "
         "نسخهٔ دیگری می‌رود. وقتی خاموش باشد روی نسخهٔ فعلی می‌ماند و فقط دوباره وصل "
         "می‌شود.",
         "کارت سرعت فعلی شما را نشان می‌دهد.",
         "کارت هیچ عددی نشان نمی‌دهد.",
         "وقتی کانالی گیر می‌کند، برنامه اینترنت شما را کوتاه می‌سنجد و سرعت را روی کارت نشان می‌دهد. "
         "این‌طور می‌بینید که آیا اتصال شما علت است. وقتی خاموش باشد عددی نمایش داده نمی‌شود؛ برنامه "
         "باز هم برای نجات کانال تلاش می‌کند.",
         "کارت نشان می‌دهد مشکل کجاست.",
         "کارت علتی را نام نمی‌برد. فقط «شبکه» یا «اینترنت» با علامت ضربدر "
         "می‌ماند.",
         "پس از گیر کردن طولانی‌تر، کارت با تیک نشان می‌دهد چه چیزی کار می‌کند و چه چیزی نه، مثلاً "
         "اینترنت سالم، ارائه‌دهنده در دسترس نیست. وقتی خاموش باشد علتی را نام نمی‌برد. اگر شبکه یا "
         "اینترنت نباشد، کارت باز هم آن را به شکل «شبکه» یا «اینترنت» با علامت ضربدر نشان "
         "می‌دهد.",
         "چهار میله نشان می‌دهد کانال چقدر خوب دریافت می‌شود.",
         "بدون میله. برنامه بی‌صدا به بررسی ادامه می‌دهد.",
         "وقتی نوار اطلاعات را باز می‌کنید، میله‌ها پایین سمت چپ ظاهر می‌شوند. سبز یعنی همه چیز خوب "
         "است. زرد یا قرمز: دریافت ضعیف است. وقتی خاموش باشد میله‌ای "
         "نمی‌بینید.",
         "میله‌ها پس از نوار اطلاعات هم دیده می‌شوند.",
         "میله‌ها همراه نوار اطلاعات ناپدید می‌شوند.",
         "پس از باز کردن نوار اطلاعات، میله‌ها دست‌کم 7 ثانیه دیده می‌شوند، حتی وقتی نوار بسته شده "
         "باشد. برای این کار میله‌های سیگنال باید روشن باشند. وقتی خاموش باشد همراه نوار اطلاعات ناپدید "
         "می‌شوند.",
         POLICY,
         "آزمونی در پس‌زمینه انجام نمی‌شود.",
         POLICY,
         "روی داده همراه، برنامه می‌تواند هنگام گیر کردن آزمون کوتاهی انجام "
         "دهد.",
         "روی داده همراه آزمونی انجام نمی‌شود.",
         "روی داده همراه یا از طریق هات‌اسپات، هر آزمون حجم داده مصرف می‌کند. برای همین برنامه آنجا فقط "
         "با اجازهٔ شما و فقط هنگام گیر کردن می‌سنجد: حداکثر 40 MB و 5 ثانیه، روزی دو بار. برای این کار "
         "«یافتن علت» باید روشن باشد.",
         "اطلاعات نشان می‌دهد سرعت مثل همیشه است یا نه.",
         "اطلاعات فقط عدد فعلی را نشان می‌دهد.",
         "برنامه سرعت معمول شما را به خاطر می‌سپارد تا بتواند بگوید: مثل همیشه یا ضعیف‌تر. این فقط روی "
         "همین دستگاه می‌ماند. وقتی خاموش باشد چیزی به خاطر سپرده نمی‌شود و داده‌های موجود پاک "
         "می‌شوند.",
         // single texts
         "اینترنت",
         "ارائه‌دهنده",
         "OK: باز کردن",
         "OK: تغییر  ·  بازگشت: فهرست",
         "سابقه پاک شود؟",
         "سرعت معمول شما و مشکلات اخیر از این دستگاه پاک "
         "می‌شوند.",
         "پخش و اتصال",
         "سابقه پاک شد",
     }}},
};

} // namespace

// Copies the lists into strings that can be changed, because build() starts from a copy of such a
// record and appends to it. What comes out already contains the policy texts of row "A-5", but not
// yet the dependency note, the other additions or the comfort notes; callers who want the page's
// final wording go through of().
const LangTable<VerbindungL::Texts>& RAW() {
    // Filled once, on the first call, also when several threads make it at the same time.
    // VerbindungPolicyTexts is asked during this initialisation, so it must not call RAW() in
    // turn: entering the initialisation of the same static again is undefined behaviour.
    static const LangTable<VerbindungL::Texts> table = [] {
        // The transparent std::less<> lets the map be searched with a string_view without making a
        // std::string for the key. As the map is sorted by code, the order of the languages in
        // WRITTEN has no effect on the result.
        std::map<std::string, VerbindungL::Texts, std::less<>> records;
        // A language becomes available by its entry in WRITTEN alone: BY_LANG() and, through it,
        // BY_LANG_STORE() take their codes from the table made here. A new entry therefore also
        // needs its records in the addition, policy and phrase tables, or parts of its page stay
        // without additions, appear in English or keep the reseller wording.
        for (const Entry& entry : WRITTEN) {
            VerbindungL::Texts s;
            // Copies all 53 positions, including the two held by POLICY. Both arrays take their
            // length from VerbindungL::SIZE, so the index is valid for each of them. The policy
            // texts have to be set after this loop, as it would otherwise write over them.
            for (size_t i = 0; i < s.size(); ++i)
                s[i] = std::string(entry.s[i]);
            // A code without a policy record gets the English one, so such a language would show
            // an English "on" caption and description for row "A-5" among its own texts. The
            // reference is used only to copy from within this pass.
            const VerbindungPolicyL& policy = VerbindungPolicyTexts::of(entry.code);
            // Only the caption for the switched-on state comes from the policy record; the one for
            // the switched-off state in the next slot keeps the wording from the list.
            s[A5_CAP_ON] = policy.a5CapOn;
            // Replaces the whole description, so wording written at this position in WRITTEN would
            // have no effect. Changes to it belong in VerbindungPolicyTexts.
            s[A5_BODY] = policy.a5Body;
            // The strings are moved into the map, so s must be complete by now and is not used
            // again in this pass. emplace() keeps an existing key: if a code stood twice in
            // WRITTEN, the first entry would stay and the later one would be dropped without a
            // message.
            records.emplace(std::string(entry.code), std::move(s));
        }
        // "en" names the record that stands in for an unknown or absent code, so the English entry
        // has to stay in WRITTEN. BY_LANG() and BY_LANG_STORE() name the same code, which keeps
        // the fallback alike at each stage.
        return LangTable<VerbindungL::Texts>("en", std::move(records));
    }();
    // The table lives until the program ends, so callers may keep references to it and pointers to
    // its records, as build() does while it copies one.
    return table;
}

} // namespace ondrel::VerbindungTexts
