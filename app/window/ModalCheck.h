#pragma once

class QWindow;

namespace ondrel {

// Whether a modal window of the application is open, or a modal popup (dialog) inside the
// given window. Main thread.
bool modalOpen(const QWindow* window);

} // namespace ondrel
