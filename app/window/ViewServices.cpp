/*
 * Builds the objects shared by the main window's views and hands them over in two steps: to the
 * QML engine as named context properties, and to the window as an event filter. Theme changes in
 * the model reach the palette through a signal, while the live cards, the display state and the
 * report sheet are bound to the model at construction.
 */
#include "app/window/ViewServices.h"

#include "app/engine/QtTimerSource.h"
#include "app/live/LiveQml.h"
#include "app/live/OsdState.h"
#include "app/live/OverlayRules.h"
#include "app/look/Canvas.h"
#include "app/look/LogoFetch.h"
#include "app/look/LogoView.h"
#include "app/look/SimgeProvider.h"
#include "app/look/ThemePalette.h"
#include "app/model/AppModel.h"
#include "app/model/LiveCardState.h"
#include "app/model/LiveScreen.h"
#include "app/model/ReportSheet.h"
#include "app/vodview/VodViewQml.h"
#include "app/window/InputFilter.h"
#include "app/window/ModelInput.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace ondrel {

ViewServices::ViewServices(AppModel& model, const Preferences& prefs, const Clock& clock, TimerSource& timers)
    : model_(model)
    , theme_(std::make_unique<ThemePalette>(prefs))
    , design_(std::make_unique<CanvasMeasure>())
    , logos_(std::make_unique<LogoFetch>())
    , osd_(std::make_unique<OsdState>(prefs, timers))
    , overlayRules_(std::make_unique<OverlayRules>(prefs, clock, &timers))
    , input_(std::make_unique<InputFilter>())
    , liveCards_(std::make_unique<LiveCardState>()) {
    QObject::connect(&model, &AppModel::themeKeyChanged, theme_.get(), &ThemePalette::reload);
    liveCards_->setModel(&model);
    osd_->follow(&model.filmSession());
    reportSheet_ = ReportSheet::over(model, qtTimers());
}

ViewServices::~ViewServices() = default;

void ViewServices::attach(QQmlEngine& engine) {
    // A static's initializer runs once in the process, so attaching a second engine does not
    // register the types again.
    static const bool registered = [] {
        qmlRegisterType<LogoView>("Ondrel.Views", 1, 0, "LogoView");
        registerLiveQmlTypes();
        registerVodViewQmlTypes();
        qmlRegisterType<LiveScreen>("Ondrel.Live", 1, 0, "LiveScreen");
        return true;
    }();
    (void)registered;
    // The context takes no ownership of these objects, so they must live as long as the QML that
    // uses them.
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("theme"), theme_.get());
    context->setContextProperty(QStringLiteral("design"), design_.get());
    context->setContextProperty(QStringLiteral("logos"), logos_.get());
    context->setContextProperty(QStringLiteral("osd"), osd_.get());
    context->setContextProperty(QStringLiteral("overlayRules"), overlayRules_.get());
    context->setContextProperty(QStringLiteral("liveCardState"), liveCards_.get());
    context->setContextProperty(QStringLiteral("reportSheet"), reportSheet_.get());
    // The engine owns its providers.
    engine.addImageProvider(QStringLiteral("simge"), new SimgeProvider);
}

void ViewServices::attach(QQuickWindow& window) {
    // The filter is given a bare pointer; target_ keeps the object alive.
    target_ = std::make_unique<ModelInput>(model_, *osd_, &window);
    input_->setTarget(target_.get());
    // Installed after the target is set, so the first event already finds one.
    window.installEventFilter(input_.get());
}

} // namespace ondrel
