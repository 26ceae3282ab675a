#include "health/HealthQml.h"

#include "health/ReportBoxViewModel.h"
#include "health/SignalBarsViewModel.h"
#include "health/SpeedStripViewModel.h"
#include "health/StatusLineViewModel.h"

#include <QtQml/qqml.h>

namespace ondrel {

void registerHealthQmlTypes() {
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
