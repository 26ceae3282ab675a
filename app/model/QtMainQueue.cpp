/*
 * Wraps the work in a queued call on the context, so it runs later even when posted from the
 * context's own thread.
 */
#include "app/model/QtMainQueue.h"

#include <QMetaObject>
#include <QPointer>

namespace ondrel {

void QtMainQueue::post(std::function<void()> work) {
    QMetaObject::invokeMethod(
        context_,
        [guard = QPointer<QObject>(context_), work = std::move(work)] {
            if (guard) work();
        },
        Qt::QueuedConnection);
}

} // namespace ondrel
