/*
 * Makes four C++ classes creatable from QML in one module at version 1.0; the static initializer
 * runs the registrations on the first call and later calls pass it by.
 */
#include "app/vodview/VodViewQml.h"

#include "app/vodview/PosterCard.h"
#include "app/vodview/VodBand.h"
#include "app/vodview/VodLook.h"
#include "app/vodview/VodPinAsk.h"

#include <QtQml/qqml.h>

namespace ondrel {

void registerVodViewQmlTypes() {
    static const bool registered = [] {
        qmlRegisterType<PosterCard>("Ondrel.VodViews", 1, 0, "PosterCard");
        qmlRegisterType<VodBand>("Ondrel.VodViews", 1, 0, "VodBand");
        qmlRegisterType<VodLook>("Ondrel.VodViews", 1, 0, "VodLook");
        qmlRegisterType<VodPinAsk>("Ondrel.VodViews", 1, 0, "VodPinAsk");
        return true;
    }();
    (void)registered;
}

} // namespace ondrel
