/*
 * Nests gate, question and erasing as callbacks that hold their own copies, so a late answer does
 * not need this object.
 */
#include "core/settings/GuardedErase.h"

namespace ondrel {

void GuardedErase::run() const {
    gate([confirm = confirm, erase = erase] {
        confirm([erase](bool confirmed) {
            if (confirmed) erase();
        });
    });
}

} // namespace ondrel
