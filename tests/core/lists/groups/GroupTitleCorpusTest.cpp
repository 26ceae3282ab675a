/*
 * Runs the labelling over a tab-separated fixture of titles and compares each result with the
 * label stored beside it.
 */
#include "tests/core/lists/Printers.h"
#include "core/lists/groups/TvGroupLabels.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace ondrel {
namespace {

struct Row {
    std::string title;
    TvGroupLabels::Lbl expected;
};

std::vector<Row> readCorpus() {
    std::ifstream in(std::string(ONDREL_FIXTURES) + "/group-titles.tsv");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '\t'))
            f.push_back(part);
        // The fields are title, code, text and category flag, with "-" for no code. A bad line
        // fails the test but reading goes on, so one run reports them all.
        if (f.size() != 4) {
            ADD_FAILURE() << "bad corpus line: " << line;
            continue;
        }
        TvGroupLabels::Lbl l;
        if (f[1] != "-") l.code = f[1];
        l.text = f[2];
        l.category = f[3] == "1";
        rows.push_back({f[0], l});
    }
    return rows;
}

// Realistic titles from many countries and scripts with the label every list shows.
TEST(GroupTitleCorpus, LabelsMatch) {
    const auto rows = readCorpus();
    // A fixture that can't be opened yields no rows, and without this floor the loop would pass
    // unnoticed.
    ASSERT_GE(rows.size(), 300u);
    for (const auto& r : rows)
        EXPECT_EQ(TvGroupLabels::of(r.title), r.expected) << r.title;
}

} // namespace
} // namespace ondrel
