/*
 * Turns the window's phase and the playlist gate into fixed names, using static strings that the
 * caller need not free.
 */
#include "core/model/window/AppPhase.h"

namespace ondrel {

const char* AppPhase::name(Kind kind) {
    switch (kind) {
    case Kind::loading:
        return "loading";
    case Kind::failed:
        return "failed";
    case Kind::starting:
        return "starting";
    case Kind::needSource:
        return "needSource";
    case Kind::ready:
        return "ready";
    }
    // Reached only by a value outside the enumerators, which gets the name of the default phase.
    return "starting";
}

const char* name(ListGate gate) {
    switch (gate) {
    case ListGate::open:
        return "open";
    case ListGate::checking:
        return "checking";
    case ListGate::noList:
        return "noList";
    case ListGate::noPanel:
        return "noPanel";
    }
    return "checking";
}

} // namespace ondrel
