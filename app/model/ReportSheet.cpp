/*
 * Keeps one view model in step with the box its source reports and turns the view model's signals
 * into calls on that source. update() reads the box, then drops, refreshes or replaces the sheet.
 * over() builds the source from the model's live session object and runs update() at each change
 * of that object's box.
 */
#include "app/model/ReportSheet.h"

#include "app/model/AppModel.h"
#include "core/base/Clock.h"
#include "core/guide/EpgTime.h"
#include "core/model/ModelContext.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"
#include "core/reports/report/ReportFlow.h"
#include "core/session/live/LiveSession.h"

namespace ondrel {

ReportSheet::ReportSheet(Source source, TimerSource& timers, ReportBoxViewModel::TextLookup text,
                         QObject* parent)
    : QObject(parent)
    , source_(std::move(source))
    , timers_(timers)
    , text_(std::move(text)) {}

ReportSheet::~ReportSheet() = default;

void ReportSheet::update() {
    const std::optional<ReportBoxModel::Box> box = source_.box();
    if (!box) {
        drop();
        return;
    }
    // A closed sheet isn't refilled: a box read after the closing gets a new sheet, and with it a
    // new history entry.
    if (sheet_ && !sheet_->closed()) {
        sheet_->setBox(*box);
        return;
    }
    // When a closed sheet is replaced, sheetChanged fires twice: from here with no sheet, then
    // below with the new one.
    drop();
    sheet_ = std::make_unique<ReportBoxViewModel>(*box, true, timers_, text_);
    ReportBoxViewModel* sheet = sheet_.get();
    connect(sheet, &ReportBoxViewModel::moreRequested, this, [this] { source_.more(); });
    connect(sheet, &ReportBoxViewModel::closeRequested, this, [this] { source_.closed(); });
    connect(sheet, &ReportBoxViewModel::turnOffRequested, this, [this] { source_.turnOff(); });
    source_.recordShown();
    emit sheetChanged();
}

void ReportSheet::drop() {
    if (!sheet_) return;
    // The view may still hold it within this turn of the event loop.
    sheet_.release()->deleteLater();
    // release() has already emptied the pointer, so a handler that reads sheet now gets null.
    emit sheetChanged();
}

std::unique_ptr<ReportSheet> ReportSheet::over(AppModel& model, TimerSource& timers) {
    LiveSessionObject* live = model.live();
    // Looked up at each call, because the live object can be bound to another session later.
    const auto session = [live]() -> LiveSession* { return live ? live->session().get() : nullptr; };
    // With no live object box() is empty, so no sheet is made whose signals could reach more,
    // closed or turnOff; these use live without a check.
    Source source{
        .box = [session]() -> std::optional<ReportBoxModel::Box> {
            LiveSession* s = session();
            return s ? s->reportBox() : std::nullopt;
        },
        .recordShown =
            [session, &clock = model.parts().context().clock] {
                LiveSession* s = session();
                if (!s || !s->reportOutcome()) return;
                const int64_t nowSec = clock.wallSeconds();
                // Widened before the multiplication, so the product is 64-bit: 10800 becomes
                // 10800000.
                ReportFlow::commitShown(*s->reportOutcome(), s->reportStore(),
                                        static_cast<int64_t>(EpgTime::currentZone()(nowSec)) * 1000);
            },
        .more = [live] { live->reportBoxMore(); },
        .closed = [live] { live->reportBoxClosed(); },
        .turnOff =
            [live, &prefs = model.parts().context().prefs] {
                // Written before the box closes, so whatever the closing sets off already finds
                // the new value.
                prefs.set("st_report", false);
                live->reportBoxClosed();
            },
    };
    auto sheet = std::make_unique<ReportSheet>(std::move(source), timers,
                                               [](std::string_view key) { return L10n::t(key); });
    // The sheet is the connection's context object, so the connection ends with it and raw isn't
    // used afterwards.
    if (live)
        connect(live, &LiveSessionObject::reportBoxChanged, sheet.get(),
                [raw = sheet.get()] { raw->update(); });
    return sheet;
}

} // namespace ondrel
