/*
 * Checks that the signal bars model turns a bar count, a hex colour and a language into four bar
 * colours and one spoken word. The parameterised cases go in through the setters and are read back
 * from the same model, another test feeds it whole QualityResult values, and the last calls the
 * static spoken() without a model.
 */
#include "app/health/SignalBarsViewModel.h"

#include "core/reports/quality/StreamQuality.h"

#include <QVariantList>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct BarsCase {
    int bars;
    int lit;
    const char* spokenDe;
};

std::ostream& operator<<(std::ostream& out, const BarsCase& c) {
    return out << c.bars << " bars";
}

class SignalBarsGradeTest : public ::testing::TestWithParam<BarsCase> {};

TEST_P(SignalBarsGradeTest, LightsAndSpeaksTheGrade) {
    const BarsCase& c = GetParam();
    SignalBarsViewModel model;
    model.setLang("de");
    model.setBars(c.bars);
    model.setHex("#7DC462");
    const QVariantList colors = model.colors();
    ASSERT_EQ(colors.size(), 4);
    // rgba() packs alpha first: 0xFF7DC462 is the hex set above at full opacity, 0x598A8F98 a grey
    // at alpha 89 of 255. With lit 2, bars 0 and 1 take the colour and bars 2 and 3 the grey.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colors[i].value<QColor>().rgba(), i < c.lit ? 0xFF7DC462 : 0x598A8F98) << "bar " << i;
    EXPECT_EQ(model.spoken(), QString::fromUtf8(c.spokenDe));
}

// Counts outside 0 to 4 act as the nearest end: -2 lights nothing, 9 lights all four. 3 and 4
// share a word, so only the lit bars tell them apart.
INSTANTIATE_TEST_SUITE_P(Counts, SignalBarsGradeTest,
                         ::testing::Values(BarsCase{-2, 0, "–"}, BarsCase{0, 0, "–"},
                                           BarsCase{1, 1, "Schwach"}, BarsCase{2, 2, "Mittel"},
                                           BarsCase{3, 3, "Gut"}, BarsCase{4, 4, "Gut"},
                                           BarsCase{9, 4, "Gut"}));

TEST(SignalBarsViewModelTest, TakesTheQualityResultOfEachLevel) {
    SignalBarsViewModel model;
    for (const QualityLevel level : allQualityLevels) {
        const std::string hex = StreamQuality::hex(level);
        model.setResult(QualityResult{level, hex});
        EXPECT_EQ(model.bars(), bars(level));
        // name() writes its hex digits in lower case, hence the toUpper() before the comparison.
        EXPECT_EQ(model.litColor().name(QColor::HexRgb).toUpper().toStdString(), hex);
    }
}

TEST(SignalBarsViewModelTest, SpeaksTheInterfaceLanguage) {
    EXPECT_EQ(SignalBarsViewModel::spoken(4, "en"), "Good");
    EXPECT_EQ(SignalBarsViewModel::spoken(2, "en"), "Fair");
    EXPECT_EQ(SignalBarsViewModel::spoken(1, "en"), "Weak");
    EXPECT_EQ(SignalBarsViewModel::spoken(0, "xx"), "–") << "an unknown code speaks German";
    EXPECT_EQ(SignalBarsViewModel::spoken(3, std::nullopt), "Gut");
}

} // namespace
} // namespace ondrel
