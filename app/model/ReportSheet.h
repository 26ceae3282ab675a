#pragma once

#include "app/health/ReportBoxViewModel.h"
#include "core/reports/report/ReportBoxModel.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace ondrel {

class AppModel;
class TimerSource;

// The connection-report sheet over live video: one sheet per box the live session publishes,
// fed the boxes that follow it (the second test's), gone with the box. A box enters the report
// history once, when its sheet is made, however often the view shows it again. Main thread only.
class ReportSheet final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* sheet READ sheet NOTIFY sheetChanged)

public:
    // What the sheet reads of the live session and asks of it.
    struct Source {
        std::function<std::optional<ReportBoxModel::Box>()> box;
        std::function<void()> recordShown; // the shown box into the history
        std::function<void()> more;
        std::function<void()> closed;
        std::function<void()> turnOff; // the report switched off; the box then closes
    };

    ReportSheet(Source source, TimerSource& timers, ReportBoxViewModel::TextLookup text,
                QObject* parent = nullptr);
    ~ReportSheet() override;
    // Over the program's live session object, its preferences and texts.
    static std::unique_ptr<ReportSheet> over(AppModel& model, TimerSource& timers);

    QObject* sheet() const { return sheet_.get(); }
    // The session's box changed.
    void update();

signals:
    void sheetChanged();

private:
    void drop();

    Source source_;
    TimerSource& timers_;
    ReportBoxViewModel::TextLookup text_;
    std::unique_ptr<ReportBoxViewModel> sheet_;
};

} // namespace ondrel
