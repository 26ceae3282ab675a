#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ondrel::test {

// Whether a line a Qt program wrote is a QML warning or error: a script error, a failed binding
// or assignment, a component that did not load, a binding loop.
bool isQmlProblem(std::string_view line);

// The lines of a program's output that are QML warnings or errors.
std::vector<std::string> qmlProblems(std::string_view output);

} // namespace ondrel::test
