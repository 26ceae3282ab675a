/*
 * Checks how a status line becomes pieces with a label, an icon name and a tint, and how the model
 * exposes them with a tail and a spoken text. Lines come from StatusLines::forSentence() or are
 * built by hand, and go either through the static pieces() or into a model with setLine() and
 * setLang(). A signal spy counts how often the model reports a change.
 */
#include "app/health/StatusLineViewModel.h"

#include "core/reports/status/StatusColors.h"
#include "core/reports/status/StatusLines.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Piece = StatusLineViewModel::Piece;

const QColor kOk = QColor::fromRgba(StatusColors::OK);
const QColor kBad = QColor::fromRgba(StatusColors::BAD);

TEST(StatusLineViewModelTest, NetworkUpWithoutInternetIsACheckAndACross) {
    const auto line = StatusLines::forSentence(Sentence::C1, true, std::nullopt, false, "de");
    ASSERT_TRUE(line);
    // Comparing whole vectors pins the order, icon names and tints along with the labels.
    EXPECT_EQ(StatusLineViewModel::pieces(*line), (std::vector<Piece>{
                                                      {"Netzwerk", "checkmark.circle.fill", kOk},
                                                      {"Internet", "xmark.circle.fill", kBad},
                                                  }));
}

TEST(StatusLineViewModelTest, APlainStatementHasNoIcon) {
    // A TEXT segment gets an empty icon name, where the segments of the test above get a check or
    // a cross.
    const StatusLine line{{{"Internet zu schwach für diesen Sender", false, StatusLine::Kind::TEXT}},
                          "Ø 3,5 Mbit/s"};
    const auto pieces = StatusLineViewModel::pieces(line);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].icon.empty());

    StatusLineViewModel model;
    model.setLang("de");
    model.setLine(line);
    EXPECT_TRUE(model.hasTail());
    EXPECT_EQ(model.tail(), QString::fromUtf8("Ø 3,5 Mbit/s"));
    // The spoken form joins the segment and the tail with a comma and leaves out the Ø, which
    // stays in the visible tail.
    EXPECT_EQ(model.spoken(), QString::fromUtf8("Internet zu schwach für diesen Sender, 3,5 Mbit/s"));
}

TEST(StatusLineViewModelTest, AReachSegmentGetsItsIconLikeTheNetwork) {
    const auto line = StatusLines::forSentence(Sentence::C4, true, std::nullopt, false, "en");
    ASSERT_TRUE(line);
    const auto pieces = StatusLineViewModel::pieces(*line);
    // The size is asserted first, since the indexing below would run past the end of a shorter
    // vector.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].icon, "checkmark.circle.fill");
    EXPECT_EQ(pieces[1].icon, "xmark.circle.fill");
    EXPECT_EQ(pieces[1].label, "Channel list");
}

TEST(StatusLineViewModelTest, SpeaksTheWholeLineInItsLanguage) {
    StatusLineViewModel model;
    QSignalSpy changed(&model, &StatusLineViewModel::changed);
    model.setLine(StatusLines::forSentence(Sentence::C1, true, std::nullopt, false, "de"));
    model.setLang("de");
    EXPECT_EQ(model.spoken(), "Netzwerk verbunden, Internet nicht erreichbar");
    EXPECT_FALSE(model.hasTail());
    // The two setter calls above account for one signal each.
    EXPECT_EQ(changed.count(), 2);

    model.setLine(model.line());
    EXPECT_EQ(changed.count(), 2) << "an equal line redraws nothing";

    const QVariantList segments = model.segments();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0].toMap()["icon"].toString(), "checkmark.circle.fill");
    // Each segment is a QVariantMap, so the view reads its fields by key.
    EXPECT_EQ(segments[1].toMap()["tint"].value<QColor>(), kBad);

    // Taking the line away empties the segments and the spoken text as well, so nothing of the old
    // line lingers.
    model.setLine(std::nullopt);
    EXPECT_FALSE(model.present());
    EXPECT_TRUE(model.segments().isEmpty());
    EXPECT_TRUE(model.spoken().isEmpty());
}

} // namespace
} // namespace ondrel
