/*
 * Maps key presses to player keys through one table that pairs a scan code and a Qt key with each.
 * Both lookups walk it in order and give nothing for a key outside the table.
 */
#include "app/shell/PlayerKeys.h"

#include <Qt>
#include <array>
#include <utility>

namespace ondrel {
namespace {

struct Row {
    PlayerKey key;
    uint32_t scanCode;
    int qtKey;
};

constexpr std::array<Row, 8> kKeys{{
    {PlayerKey::f, PlayerKeys::kF, Qt::Key_F},
    {PlayerKey::m, PlayerKeys::kM, Qt::Key_M},
    {PlayerKey::space, PlayerKeys::kSpace, Qt::Key_Space},
    {PlayerKey::escape, PlayerKeys::kEscape, Qt::Key_Escape},
    {PlayerKey::left, PlayerKeys::kLeft, Qt::Key_Left},
    {PlayerKey::right, PlayerKeys::kRight, Qt::Key_Right},
    {PlayerKey::down, PlayerKeys::kDown, Qt::Key_Down},
    {PlayerKey::up, PlayerKeys::kUp, Qt::Key_Up},
}};

} // namespace

std::optional<PlayerKey> PlayerKeys::fromScanCode(uint32_t scanCode) {
    for (const Row& row : kKeys)
        if (row.scanCode == scanCode) return row.key;
    return std::nullopt;
}

std::optional<PlayerKey> PlayerKeys::fromQtKey(int qtKey) {
    for (const Row& row : kKeys)
        if (row.qtKey == qtKey) return row.key;
    return std::nullopt;
}

std::optional<PlayerKey> PlayerKeys::of(uint32_t scanCode, int qtKey) {
    // The scan code wins when there is one: 0 falls back to the Qt key, but an unlisted non-zero
    // code gives nothing even if qtKey is listed.
    return scanCode != 0 ? fromScanCode(scanCode) : fromQtKey(qtKey);
}

} // namespace ondrel
