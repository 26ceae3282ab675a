/*
 * Registers the tabs' objects and list models with QML, which can then name the types and read
 * their properties but not create them.
 */
#include "app/vod/VodQml.h"

#include "app/vod/VodCatalogObject.h"

#include <QtQml/qqml.h>

namespace ondrel {

void registerVodQmlTypes() {
    // The initializer of a static local runs once, so a repeated call registers nothing again.
    static const bool registered = [] {
        const QString made = QStringLiteral("made by the tab's holder");
        qmlRegisterUncreatableType<VodCatalogObject>("Ondrel.Vod", 1, 0, "VodCatalog", made);
        qmlRegisterUncreatableType<VodModelObject>("Ondrel.Vod", 1, 0, "VodModel", made);
        qmlRegisterUncreatableType<VodDetailObject>("Ondrel.Vod", 1, 0, "VodDetailModel", made);
        qmlRegisterUncreatableType<VodMapRows>("Ondrel.Vod", 1, 0, "VodRows", made);
        qmlRegisterUncreatableType<VodItemRows>("Ondrel.Vod", 1, 0, "VodItems", made);
        return true;
    }();
    (void)registered;
}

} // namespace ondrel
