/*
 * Registers two C++ types with QML as uncreatable: QML code can name them and use objects handed
 * to it, but trying to create one gives the quoted message.
 */
#include "app/update/UpdateQml.h"

#include "app/update/StartFilm.h"
#include "app/update/Updater.h"

#include <QtQml/qqml.h>

namespace ondrel {

void registerUpdateQmlTypes() {
    qmlRegisterUncreatableType<StartFilm>("Ondrel.Update", 1, 0, "StartFilm",
                                          QStringLiteral("The application owns the start film"));
    qmlRegisterUncreatableType<Updater>("Ondrel.Update", 1, 0, "Updater",
                                        QStringLiteral("The application owns the updater"));
}

} // namespace ondrel
