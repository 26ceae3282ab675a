/*
 * Draws status lines and signal bars in real QML windows and checks them in two ways: by the
 * geometry and properties of the items, and by the pixels of the image that save() returns.
 * Expected texts and colours come from the view models and the core classes, so the views are held
 * to the same source as the rest. Items are found by object name and then narrowed to one view by
 * walking up their parents, because several views in a window use the same names for their parts.
 */
#include "HealthWindow.h"
#include "app/health/SignalBarsViewModel.h"
#include "app/health/StatusLineViewModel.h"
#include "core/reports/status/StatusColors.h"
#include "core/reports/status/StatusLines.h"
#include "core/reports/quality/StreamQuality.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <gtest/gtest.h>

// The status line and the signal bars in a real window, in German and in Arabic.
namespace ondrel::test {
namespace {

class StatusViewsWindowTest : public ::testing::TestWithParam<std::string> {
protected:
    const std::string& lang() const { return GetParam(); }
    bool rtl() const { return HealthWindow::rightToLeft(lang()); }
};

// toPoint() rounds to the nearest whole pixel. A scene position can be used directly only while
// the image has one pixel per scene unit.
QColor pixelAt(const QImage& image, QPointF point) {
    return image.pixelColor(point.toPoint());
}

// Each of red, green and blue may differ by up to the tolerance on its own; alpha is not compared.
// With tolerance 8, a red of 125 matches 117 to 133.
bool near(const QColor& seen, const QColor& wanted, int tolerance) {
    return std::abs(seen.red() - wanted.red()) <= tolerance &&
           std::abs(seen.green() - wanted.green()) <= tolerance &&
           std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

// Whether an icon's thin, smoothed strokes in a rectangle carry a colour's hue.
bool drawnIn(const QImage& image, const QRectF& rect, const QColor& wanted) {
    int hits = 0;
    for (int y = int(rect.top()); y < int(rect.bottom()); ++y)
        for (int x = int(rect.left()); x < int(rect.right()); ++x) {
            const QColor seen = image.pixelColor(x, y);
            const int turn = std::abs(seen.hsvHue() - wanted.hsvHue());
            // Hue is a circle of 360 degrees: 355 and 5 differ by 350 when subtracted but by 10
            // the short way round, hence the smaller of the two. Pale and dark pixels are passed
            // over, as their hue says little about the stroke's colour.
            if (seen.hsvSaturation() > 90 && seen.value() > 90 && std::min(turn, 360 - turn) < 15) ++hits;
        }
    // A few stray pixels do not make an icon; ten of the right hue are needed.
    return hits >= 10;
}

QString accessibleName(QQuickItem* item) {
    // Accessible is an attached type, so its dotted name is resolved through the item's own QML
    // context.
    return QQmlProperty::read(item, "Accessible.name", qmlContext(item)).toString();
}

TEST_P(StatusViewsWindowTest, StatusLinesDrawTheirIconsAndLabels) {
    StatusLineViewModel c1;
    StatusLineViewModel c1Down;
    StatusLineViewModel c4;
    StatusLineViewModel c6;
    StatusLineViewModel narrow;
    c1.setLine(StatusLines::forSentence(Sentence::C1, true, std::nullopt, false, lang()));
    c1Down.setLine(StatusLines::forSentence(Sentence::C1, false, std::nullopt, false, lang()));
    c4.setLine(StatusLines::forSentence(Sentence::C4, true, std::nullopt, false, lang()));
    c6.setLine(StatusLines::forSentence(Sentence::C6, true, 3.46, false, lang()));
    // The same line as c4, so the width of 220 is the only thing that can make it shrink.
    narrow.setLine(c4.line());
    for (StatusLineViewModel* model : {&c1, &c1Down, &c4, &c6, &narrow})
        model->setLang(QString::fromStdString(lang()));

    HealthWindow window(lang(), 900, 380, R"(
        Rectangle {
            x: 30; y: 30; width: parent.width - 60; height: parent.height - 60
            radius: 18
            color: theme.card
            Column {
                anchors.fill: parent
                anchors.margins: 30
                spacing: 26
                StatusLineView { objectName: "c1"; width: parent.width; line: c1Line; size: 22; color: Qt.rgba(1, 1, 1, 0.6) }
                StatusLineView { objectName: "c1Down"; width: parent.width; line: c1DownLine; size: 22; color: Qt.rgba(1, 1, 1, 0.6) }
                StatusLineView { objectName: "c4"; width: parent.width; line: c4Line; size: 22; color: Qt.rgba(1, 1, 1, 0.6) }
                StatusLineView { objectName: "c6"; width: parent.width; line: c6Line; size: 22; color: Qt.rgba(1, 1, 1, 0.6) }
                // Too narrow for its line: it shrinks.
                StatusLineView { objectName: "narrow"; anchors.left: parent.left; width: 220; line: narrowLine; size: 22; color: Qt.rgba(1, 1, 1, 0.6) }
            }
        })",
                        {{"c1Line", QVariant::fromValue<QObject*>(&c1)},
                         {"c1DownLine", QVariant::fromValue<QObject*>(&c1Down)},
                         {"c4Line", QVariant::fromValue<QObject*>(&c4)},
                         {"c6Line", QVariant::fromValue<QObject*>(&c6)},
                         {"narrowLine", QVariant::fromValue<QObject*>(&narrow)}});
    const QImage shot = window.save("status-line-" + lang());

    QQuickItem* first = window.item("c1");
    ASSERT_TRUE(first);
    EXPECT_EQ(accessibleName(first), c1.spoken());

    std::vector<QQuickItem*> icons;
    // An icon sits three parents below its status line, and the other lines in the window have
    // icons of the same name. Only visible ones count.
    for (QQuickItem* icon : window.items("statusIcon"))
        if (icon->isVisible() && icon->parentItem()->parentItem()->parentItem() == first)
            icons.push_back(icon);
    ASSERT_EQ(icons.size(), 2u) << "a check before the network, a cross before the internet";
    // The first icon found is taken as the check and the second as the cross. The colour checks
    // below fail if the items come in another order.
    const QRectF check = HealthWindow::sceneRect(*icons[0]);
    const QRectF cross = HealthWindow::sceneRect(*icons[1]);
    // An icon is 0.95 of the line's size: 0.95 * 22 = 20.9.
    EXPECT_NEAR(check.width(), 0.95 * 22, 0.01);
    EXPECT_EQ(rtl(), check.center().x() > cross.center().x()) << "the line reads in the layout's direction";
    EXPECT_TRUE(drawnIn(shot, check, QColor::fromRgba(StatusColors::OK)));
    // The icon must also lack the other colour, which shows that drawnIn() does not simply accept
    // whatever is drawn there.
    EXPECT_FALSE(drawnIn(shot, check, QColor::fromRgba(StatusColors::BAD)));
    EXPECT_TRUE(drawnIn(shot, cross, QColor::fromRgba(StatusColors::BAD)));

    QQuickItem* weak = window.item("c6");
    ASSERT_TRUE(weak);
    // The same three-parent walk as for c1, only counting: C6 draws its statement and tail without
    // an icon.
    int weakIcons = 0;
    for (QQuickItem* icon : window.items("statusIcon"))
        if (icon->isVisible() && icon->parentItem()->parentItem()->parentItem() == weak) ++weakIcons;
    EXPECT_EQ(weakIcons, 0) << "a plain statement has no icon";
    QQuickItem* tail = nullptr;
    // The tail is two parents below its view, one step fewer than an icon. If none matches, the
    // pointer stays null and the assertion ends the test before it is used.
    for (QQuickItem* candidate : window.items("statusTail"))
        if (candidate->parentItem()->parentItem() == weak) tail = candidate;
    ASSERT_TRUE(tail);
    EXPECT_TRUE(tail->isVisible());
    EXPECT_EQ(tail->property("text").toString(), c6.tail());

    QQuickItem* small = window.item("narrow");
    ASSERT_TRUE(small);
    const double fit = small->property("fit").toDouble();
    // 220 is too little for the line at full size, so fit must fall below 1; 0.6 is the lowest
    // value accepted.
    EXPECT_LT(fit, 1.0);
    EXPECT_GE(fit, 0.6);
}

TEST_P(StatusViewsWindowTest, SignalBarsRiseAndLightPerGrade) {
    // The keys become the names the QML reads, so hex0 to hex4 exist there only because the
    // levels' bar counts run from 0 to 4.
    QVariantMap colours;
    for (const QualityLevel level : allQualityLevels)
        colours.insert("hex" + QString::number(bars(level)),
                       QString::fromStdString(StreamQuality::hex(level)));
    HealthWindow window(lang(), 720, 200, R"(
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            spacing: 40
            Repeater {
                model: 5
                Rectangle {
                    required property int index
                    width: 72; height: 48; radius: 24
                    color: theme.card
                    SignalBars { objectName: "bars" + index; anchors.centerIn: parent; bars: index; hex: [hex0, hex1, hex2, hex3, hex4][index]; lang: uiLang }
                }
            }
            Rectangle {
                width: 130; height: 86; radius: 24
                color: theme.card
                SignalBars { objectName: "twice"; anchors.centerIn: parent; bars: 3; hex: hex3; barScale: 2; lang: uiLang }
            }
        })",
                        colours);
    const QImage shot = window.save("signal-bars-" + lang());

    for (int grade = 0; grade <= 4; ++grade) {
        QQuickItem* view = window.item("bars" + QString::number(grade));
        ASSERT_TRUE(view);
        EXPECT_EQ(accessibleName(view), QString::fromStdString(SignalBarsViewModel::spoken(grade, lang())));
        const QColor lit = QColor(colours.value("hex" + QString::number(grade)).toString());
        // Starts afresh for each view. The first bar has no neighbour to its left, so the
        // comparison begins at i = 1.
        double lastX = 0;
        for (int i = 0; i < 4; ++i) {
            QQuickItem* bar = nullptr;
            // Each view has its own bar0 to bar3, so the bar is picked by the view two parents up.
            for (QQuickItem* candidate : window.items("bar" + QString::number(i)))
                if (candidate->parentItem()->parentItem() == view) bar = candidate;
            ASSERT_TRUE(bar) << grade << " bar " << i;
            const QRectF rect = HealthWindow::sceneRect(*bar);
            // The bars grow by a fifth of 28 each: 11.2, 16.8, 22.4 and 28.
            EXPECT_NEAR(rect.height(), (0.4 + 0.2 * i) * 28, 0.01);
            EXPECT_NEAR(rect.bottom(), HealthWindow::sceneRect(*view).bottom(), 0.01) << "bottoms aligned";
            if (i > 0) {
                EXPECT_GT(rect.center().x(), lastX) << "the bars rise from left to right in either direction";
            }
            lastX = rect.center().x();
            // The centre is the point farthest from the bar's edges, where smoothing would mix in
            // the card's colour.
            const QColor seen = pixelAt(shot, rect.center());
            // Grade 2 expects bars 0 and 1 in the level's colour and bars 2 and 3 clearly apart
            // from it. Grade 0 takes only the second branch, grade 4 only the first.
            if (i < grade) {
                EXPECT_TRUE(near(seen, lit, 8)) << grade << " bar " << i << " " << seen.name().toStdString();
            } else {
                EXPECT_FALSE(near(seen, lit, 8)) << grade << " bar " << i << " is grey";
            }
        }
    }
    QQuickItem* twice = window.item("twice");
    ASSERT_TRUE(twice);
    // barScale 2 doubles the 28 of the tallest bar.
    EXPECT_NEAR(twice->height(), 56, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Languages, StatusViewsWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
