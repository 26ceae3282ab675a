/*
 * Maps key events to PlayerKey through one table that pairs each key with its X11 code and its Qt
 * number. Both lookups scan that table and give none for a key the player does not answer.
 */
#include "core/model/window/PlayerKeys.h"

#include <array>
#include <utility>

namespace ondrel {
namespace {

// Qt's key numbers (Qt::Key), fixed by its interface; written out so that the rules need no Qt.
constexpr int kQtKeyF = 0x46;
constexpr int kQtKeyM = 0x4d;
constexpr int kQtKeySpace = 0x20;
constexpr int kQtKeyEscape = 0x01000000;
constexpr int kQtKeyLeft = 0x01000012;
constexpr int kQtKeyUp = 0x01000013;
constexpr int kQtKeyRight = 0x01000014;
constexpr int kQtKeyDown = 0x01000015;

struct Row {
    PlayerKey key;
    uint32_t scanCode;
    int qtKey;
};

// A new PlayerKey needs a row here, or neither lookup will ever return it.
constexpr std::array<Row, 8> kKeys{{
    {PlayerKey::f, PlayerKeys::kF, kQtKeyF},
    {PlayerKey::m, PlayerKeys::kM, kQtKeyM},
    {PlayerKey::space, PlayerKeys::kSpace, kQtKeySpace},
    {PlayerKey::escape, PlayerKeys::kEscape, kQtKeyEscape},
    {PlayerKey::left, PlayerKeys::kLeft, kQtKeyLeft},
    {PlayerKey::right, PlayerKeys::kRight, kQtKeyRight},
    {PlayerKey::down, PlayerKeys::kDown, kQtKeyDown},
    {PlayerKey::up, PlayerKeys::kUp, kQtKeyUp},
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
    // A nonzero scan code decides alone: if it is not in the table the result is none, even when
    // the Qt key would match. Code 41 is f whatever letter the layout puts there.
    return scanCode != 0 ? fromScanCode(scanCode) : fromQtKey(qtKey);
}

} // namespace ondrel
