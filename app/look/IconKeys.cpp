/*
 * Translates symbol names into the program's icon names through one constant table, searched from
 * top to bottom on each call. A key found in the symbol column yields the name beside it, and a
 * key not found there comes back unchanged, so either kind of name can be passed in. The same
 * table is also handed out whole.
 */
#include "app/look/IconKeys.h"

#include <array>
#include <utility>

namespace ondrel {
namespace {

// Several symbols may share one icon, as "lock" and "lock.fill" do, so a name does not lead back
// to a single symbol. The size is written out: a new row needs it raised, and too high a number
// would leave empty rows for aliases() to show.
constexpr std::array<IconKeys::Alias, 51> kAliases{{
    {"heart", "od_favori_bos"},
    {"heart.fill", "od_favori"},
    {"star", "od_yildiz_bos"},
    {"star.fill", "od_yildiz"},
    {"lock", "od_kilit"},
    {"lock.fill", "od_kilit"},
    {"lock.open", "od_kilit_acik"},
    {"lock.open.fill", "od_kilit_acik"},
    {"circle", "od_secim_bos"},
    {"largecircle.fill.circle", "od_secim_dolu"},
    {"chevron.left", "od_geri"},
    {"chevron.left.circle", "od_geri"},
    {"arrow.left", "od_geri"},
    {"chevron.right", "od_ileri"},
    {"chevron.right.circle", "od_ileri"},
    {"chevron.down", "od_asagi"},
    {"play.fill", "od_oynat"},
    {"play.circle", "od_oynat"},
    {"pause.fill", "od_duraklat"},
    {"arrow.up.left.and.arrow.down.right", "od_bildformat"},
    {"checkmark.circle.fill", "od_daire_tik"},
    {"checkmark", "od_tik"},
    {"tv", "od_canli_tv"},
    {"film", "od_filmler"},
    {"speaker.wave.2", "od_ses"},
    {"speaker.wave.2.fill", "od_ses"},
    {"speaker.slash.fill", "od_ses_kapali"},
    {"xmark", "od_kapat"},
    {"xmark.circle.fill", "od_daire_carpi"},
    {"square", "od_kutu_bos"},
    {"checkmark.square.fill", "od_kutu_dolu"},
    {"info.circle", "od_bilgi"},
    {"goforward.30", "od_ileri_30"},
    {"goforward.10", "od_ileri_30"},
    {"gobackward.30", "od_geri_30"},
    {"gobackward.10", "od_geri_30"},
    {"backward.end.fill", "od_onceki"},
    {"forward.end.fill", "od_sonraki"},
    {"exclamationmark.triangle", "od_uyari"},
    {"captions.bubble", "od_altyazi"},
    {"arrow.up.arrow.down", "od_yukari_asagi"},
    {"pip.enter", "od_pip"},
    {"pip.exit", "od_pip"},
    {"clock.arrow.circlepath", "od_arsiv"},
    {"list.bullet", "od_yayin_akisi"},
    {"list.bullet.rectangle", "od_yayin_akisi"},
    {"server.rack", "od_sunucu"},
    {"plus.circle", "od_ekle"},
    {"globe", "od_dunya"},
    {"play.rectangle.on.rectangle", "od_uygulama"},
    {"arrow.counterclockwise", "od_bastan"},
}};

} // namespace

// The span points into the constant table, so it stays valid for the program's life.
std::span<const IconKeys::Alias> IconKeys::aliases() {
    return kAliases;
}

std::string IconKeys::asset(std::string_view key) {
    for (const auto& [symbol, name] : kAliases)
        if (symbol == key) return std::string(name);
    // "od_geri" ends here, for example, as no symbol is spelled that way.
    return std::string(key);
}

} // namespace ondrel
