/*
 * Registers the health view models with the QML engine's type system under one module name and
 * version. QML may create the signal bars itself; for the others it learns the type, so it can use
 * instances handed over from C++.
 */
#include "app/health/HealthQml.h"

#include "app/health/ReportBoxViewModel.h"
#include "app/health/SignalBarsViewModel.h"
#include "app/health/SpeedStripViewModel.h"
#include "app/health/StatusLineViewModel.h"

#include <QtQml/qqml.h>

namespace ondrel {

void registerHealthQmlTypes() {
    // The static's initialiser runs once, so further calls register nothing again.
    static const bool registered = [] {
        constexpr const char* module = "Ondrel.Health";
        qmlRegisterType<SignalBarsViewModel>(module, 1, 0, "SignalBarsViewModel");
        qmlRegisterUncreatableType<StatusLineViewModel>(
            module, 1, 0, "StatusLineViewModel", QStringLiteral("The screen showing the line makes it"));
        qmlRegisterUncreatableType<SpeedStripViewModel>(module, 1, 0, "SpeedStripViewModel",
                                                        QStringLiteral("The connection card makes it"));
        qmlRegisterUncreatableType<ReportBoxViewModel>(module, 1, 0, "ReportBoxViewModel",
                                                       QStringLiteral("The live screen makes it per sheet"));
        return true;
    }();
    (void)registered;
}

} // namespace ondrel
