#pragma once

#include <QApplication>

namespace ondrel::test {

// The test program's one QApplication on the offscreen platform, for tests that need a window
// or decoded images: the one a window test already made, else one made here and ended before
// the process exits.
QApplication& windowTestApp();

} // namespace ondrel::test
