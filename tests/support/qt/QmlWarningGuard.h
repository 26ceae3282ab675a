#pragma once

#include <string>
#include <vector>

namespace ondrel::test {

// Fails the running test on every QML warning or error that Qt reports while it runs (a script
// error, a failed binding, a binding loop, an unknown property): a view that logs one is broken
// for the person who looks at it, even where its other checks pass. Installed once with the
// test program's application; a problem reported outside a test fails the program at its end.
void installQmlWarningGuard();

// The QML problems reported since the running test started, for tests that wait on a view.
std::vector<std::string> qmlProblemsSoFar();

} // namespace ondrel::test
