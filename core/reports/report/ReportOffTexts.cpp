/*
 * Supplies the texts for switching the connection report off: the button, the question that
 * confirms it, and a longer and a shorter explanation. All sixteen languages live in one table,
 * which table() builds on its first call and keeps until the program ends. of() picks the record
 * for a language and codes() lists the languages, both through table(), so callers need no setup
 * step.
 */
#include "core/reports/report/ReportOffTexts.h"

namespace ondrel::ReportOffTexts {

const LangTable<ReportOffL>& table() {
    // Rows are filled by position: btn, title, body, bodyK. In each language bodyK is the first
    // sentence of body word for word; body then adds where to switch the report back on, so a
    // change to that first sentence belongs in both. The compiler joins neighbouring string pieces
    // without adding anything, so a piece that breaks between words must end in its own blank, and
    // a comma lost between two fields would merge them and leave bodyK empty.
    static const LangTable<ReportOffL> records(
        "de",
        {
            {"de",
             {"Nicht mehr anzeigen", "Verbindungsbericht ausschalten?",
              "Der Verbindungsbericht erscheint dann nicht mehr. Sie können ihn in den Einstellungen unter "
              "„Wiedergabe & Verbindung“ wieder einschalten.",
              "Der Verbindungsbericht erscheint dann nicht mehr."}},
            {"en",
             {"Don't show again", "Turn off the connection report?",
              "The connection report will no longer appear. You can turn it back on in Settings under "
              "“Playback & connection”.",
              "The connection report will no longer appear."}},
            {"tr",
             {"Bir daha gösterme", "Bağlantı raporu kapatılsın mı?",
              "Bağlantı raporu artık görünmeyecek. Ayarlar'da “Oynatma ve bağlantı” bölümünden yeniden "
              "açabilirsiniz.",
              "Bağlantı raporu artık görünmeyecek."}},
            {"fr",
             {"Ne plus afficher", "Désactiver le rapport de connexion\u00a0?",
              "Le rapport de connexion ne s’affichera plus. Vous pourrez le réactiver dans les Réglages, "
              "sous "
              "«\u00a0Lecture et connexion\u00a0».",
              "Le rapport de connexion ne s’affichera plus."}},
            {"sr",
             {"Не приказуј више", "Искључити извештај о вези?",
              "Извештај о вези се више неће приказивати. Можете га поново укључити у Подешавањима, под "
              "„Репродукција и веза“.",
              "Извештај о вези се више неће приказивати."}},
            {"hr",
             {"Ne prikazuj više", "Isključiti izvješće o vezi?",
              "Izvješće o vezi više se neće prikazivati. Možete ga ponovno uključiti u Postavkama pod "
              "„Reprodukcija i veza”.",
              "Izvješće o vezi više se neće prikazivati."}},
            {"bg",
             {"Не показвай повече", "Да се изключи ли докладът за връзката?",
              "Докладът за връзката вече няма да се показва. Можете да го включите отново в Настройки, в "
              "„Възпроизвеждане и връзка“.",
              "Докладът за връзката вече няма да се показва."}},
            {"ru",
             {"Больше не показывать", "Отключить отчёт о подключении?",
              "Отчёт о подключении больше не будет появляться. Его можно снова включить в настройках, в "
              "разделе "
              "«Воспроизведение и подключение».",
              "Отчёт о подключении больше не будет появляться."}},
            {"uk",
             {"Більше не показувати", "Вимкнути звіт про з’єднання?",
              "Звіт про з’єднання більше не з’являтиметься. Його можна знову ввімкнути в налаштуваннях, у "
              "розділі «Відтворення і з’єднання».",
              "Звіт про з’єднання більше не з’являтиметься."}},
            {"pl",
             {"Nie pokazuj więcej", "Wyłączyć raport połączenia?",
              "Raport połączenia nie będzie się już pojawiać. Możesz go ponownie włączyć w Ustawieniach, w "
              "sekcji „Odtwarzanie i połączenie”.",
              "Raport połączenia nie będzie się już pojawiać."}},
            {"sk",
             {"Už nezobrazovať", "Vypnúť správu o pripojení?",
              "Správa o pripojení sa už nebude zobrazovať. Znova ju môžete zapnúť v Nastaveniach v časti "
              "„Prehrávanie a pripojenie“.",
              "Správa o pripojení sa už nebude zobrazovať."}},
            {"ro",
             {"Nu mai afișa", "Dezactivați raportul de conexiune?",
              "Raportul de conexiune nu va mai apărea. Îl puteți reactiva din Setări, la „Redare și "
              "conexiune”.",
              "Raportul de conexiune nu va mai apărea."}},
            {"hu",
             {"Ne jelenjen meg többé", "Kikapcsolja a kapcsolati jelentést?",
              "A kapcsolati jelentés ezután nem jelenik meg. A Beállításokban, a „Lejátszás és kapcsolat” "
              "oldalon újra bekapcsolhatja.",
              "A kapcsolati jelentés ezután nem jelenik meg."}},
            {"sq",
             {"Mos e shfaq më", "Të çaktivizohet raporti i lidhjes?",
              "Raporti i lidhjes nuk do të shfaqet më. Mund ta aktivizoni përsëri te Cilësimet, te “Luajtja "
              "dhe "
              "lidhja”.",
              "Raporti i lidhjes nuk do të shfaqet më."}},
            {"ar",
             {"عدم العرض مرة أخرى", "إيقاف تقرير الاتصال؟",
              "لن يظهر تقرير الاتصال بعد الآن. يمكنك تشغيله مجددًا من الإعدادات ضمن «التشغيل والاتصال».",
              "لن يظهر تقرير الاتصال بعد الآن."}},
            {"fa",
             {"دیگر نشان نده", "گزارش اتصال خاموش شود؟",
              "گزارش اتصال دیگر نمایش داده نمی‌شود. می‌توانید آن را در تنظیمات، بخش «پخش و اتصال» دوباره "
              "روشن "
              "کنید.",
              "گزارش اتصال دیگر نمایش داده نمی‌شود."}},
        });
    return records;
}

// Which record a missing or unlisted language gets is decided by LangTable; lang is passed on
// unchanged.
const ReportOffL& of(std::optional<std::string_view> lang) {
    return table().of(lang);
}

// Returned by value, so a caller may change its set without touching the table.
std::set<std::string> codes() {
    return table().codes();
}

} // namespace ondrel::ReportOffTexts
