/*
 * Splits captured program output at newlines and keeps the lines that contain one of a fixed set
 * of marker texts. The splitter hands each line to the matcher and copies the hits in their
 * original order, repeats included. Neither function keeps state, so calls are independent.
 */
#include "QmlProblems.h"

#include <array>

namespace ondrel::test {

bool isQmlProblem(std::string_view line) {
    // The size has to equal the number of marks. Too small a number fails to compile, while a
    // larger one adds empty marks, which are found in any line and would report everything.
    static constexpr std::array<std::string_view, 16> kMarks = {".qml:",
                                                                "TypeError",
                                                                "ReferenceError",
                                                                "SyntaxError",
                                                                "RangeError",
                                                                "Cannot read property",
                                                                "of null",
                                                                "of undefined",
                                                                "Binding loop",
                                                                "Unable to assign",
                                                                "non-existent property",
                                                                "is not a type",
                                                                "is not defined",
                                                                "Cannot assign",
                                                                "QQmlComponent:",
                                                                "QQmlApplicationEngine failed"};
    for (const std::string_view mark : kMarks)
        if (line.find(mark) != std::string_view::npos) return true;
    return false;
}

std::vector<std::string> qmlProblems(std::string_view output) {
    std::vector<std::string> found;
    size_t from = 0;
    while (from < output.size()) {
        size_t end = output.find('\n', from);
        // A last line without a newline ends at the end of the text. With "a\nb" the second line
        // runs from 2 to 3, then from becomes 4 and the loop stops.
        if (end == std::string_view::npos) end = output.size();
        const std::string_view line = output.substr(from, end - from);
        if (isQmlProblem(line)) found.emplace_back(line);
        from = end + 1;
    }
    return found;
}

} // namespace ondrel::test
