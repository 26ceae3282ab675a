/*
 * Supplies the label of the second test's button and the one shown while that test runs, in
 * sixteen languages. table() builds the records on its first call and keeps them until the program
 * ends. of() and codes() both go through it, so no setup call is needed first.
 */
#include "core/reports/report/ReportMoreTexts.h"

namespace ondrel::ReportMoreTexts {

const LangTable<ReportMoreL>& table() {
    // Each row is filled by position, btn before busy; both are strings, so a swapped pair would
    // still compile.
    static const LangTable<ReportMoreL> records(
        "de", {
                  {"de", {"Genauer prüfen", "Prüfung läuft …"}},
                  {"en", {"Check in detail", "Checking …"}},
                  {"tr", {"Ayrıntılı kontrol et", "Kontrol ediliyor …"}},
                  {"fr", {"Vérifier en détail", "Vérification …"}},
                  {"sr", {"Детаљније провери", "Провера у току …"}},
                  {"hr", {"Detaljnije provjeri", "Provjera u tijeku …"}},
                  {"bg", {"Подробна проверка", "Проверява се …"}},
                  {"ru", {"Проверить подробнее", "Идёт проверка …"}},
                  {"uk", {"Перевірити докладніше", "Триває перевірка …"}},
                  {"pl", {"Sprawdź dokładniej", "Sprawdzanie …"}},
                  {"sk", {"Podrobnejšie overiť", "Prebieha kontrola …"}},
                  {"ro", {"Verificare detaliată", "Se verifică …"}},
                  {"hu", {"Részletes ellenőrzés", "Ellenőrzés folyamatban …"}},
                  {"sq", {"Kontrollo më në detaj", "Duke kontrolluar …"}},
                  {"ar", {"فحص مفصّل", "جارٍ الفحص …"}},
                  {"fa", {"بررسی دقیق‌تر", "در حال بررسی …"}},
              });
    return records;
}

const ReportMoreL& of(std::optional<std::string_view> lang) {
    return table().of(lang);
}

std::set<std::string> codes() {
    return table().codes();
}

} // namespace ondrel::ReportMoreTexts
