// The dark style: its palette, metrics and hints over the Plastique style.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>

#include <algorithm>

#include "QvlmrDarkStyle.h"

namespace {

// Built at the first call, so inside a test and not during static initialisation. setStyle does
// not take ownership, so one object can serve the widgets of several tests.
QvlmrDarkStyle& style()
{
    static QvlmrDarkStyle* s = new QvlmrDarkStyle; // lives with the process
    return *s;
}

// The lightest and the darkest grey of a part of a picture.
std::pair<int, int> LightnessRange(const QImage& image, const QRect& part)
{
    // The start values are crossed, so a part outside the picture gives {0, 255}. That fails both
    // kinds of check below: a lightest of at least 200 and a darkest of at most 55.
    int lightest = 0, darkest = 255;
    const QRect inside = part.intersected(image.rect());
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int l = image.pixelColor(x, y).lightness();
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    return {lightest, darkest};
}

// A widget drawn by the style with its palette.
template <class W>
void Dress(W& widget)
{
    // A widget's style is not passed on to its children, and setting it does not bring the style's
    // palette along. Child widgets therefore need their own call, and the palette is set
    // separately.
    widget.setStyle(&style());
    widget.setPalette(style().standardPalette());
}

} // namespace

TEST(DarkStyle, BaseStyleIsPlastique)
{
    // Stops before the next line would use a null base style.
    ASSERT_NE(style().baseStyle(), nullptr);
    EXPECT_EQ(style().baseStyle()->objectName().toLower(), "plastique");
}

TEST(DarkStyle, StandardPaletteRoles)
{
    const QPalette p = style().standardPalette();
    const QPalette plastique = style().baseStyle()->standardPalette();
    const struct {
        QPalette::ColorRole role;
        // One number stands for a grey: 230 means red, green and blue of 230. The disabled
        // BrightText is the one entry taken from Plastique.
        int active, inactive, disabled; // -1: Plastique's
    } rows[] = {
        {QPalette::WindowText, 230, 230, 160}, {QPalette::Button, 100, 100, 80},
        {QPalette::Light, 97, 97, 97},         {QPalette::Midlight, 59, 59, 59},
        {QPalette::Dark, 37, 37, 37},          {QPalette::Mid, 45, 45, 45},
        {QPalette::Text, 230, 230, 160},       {QPalette::BrightText, 37, 37, -1},
        {QPalette::ButtonText, 230, 230, 160}, {QPalette::Base, 42, 42, 42},
        {QPalette::Window, 68, 68, 68},        {QPalette::Shadow, 0, 0, 0},
        {QPalette::Link, 230, 230, 160},       {QPalette::LinkVisited, 89, 89, 160},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(p.color(QPalette::Active, row.role), QColor(row.active, row.active, row.active)) << row.role;
        EXPECT_EQ(p.color(QPalette::Inactive, row.role), QColor(row.inactive, row.inactive, row.inactive)) << row.role;
        const QColor disabled = row.disabled < 0 ? plastique.color(QPalette::Disabled, row.role)
                                                 : QColor(row.disabled, row.disabled, row.disabled);
        EXPECT_EQ(p.color(QPalette::Disabled, row.role), disabled) << row.role;
    }
    // lighter(110) raises the brightness by a tenth, so the base grey of 42 becomes about 46 for
    // every other row of a list.
    EXPECT_EQ(p.color(QPalette::Active, QPalette::AlternateBase), QColor(42, 42, 42).lighter(110));
    for (QPalette::ColorRole kept : {QPalette::Highlight, QPalette::HighlightedText})
        EXPECT_EQ(p.color(QPalette::Active, kept), plastique.color(QPalette::Active, kept)) << kept;
    // Tooltips are dark as the 3D view's labels are.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(p.color(group, QPalette::ToolTipBase), QColor(43, 43, 43)) << group;
        EXPECT_EQ(p.color(group, QPalette::ToolTipText), QColor(240, 240, 240)) << group;
    }
}

TEST(DarkStyle, MetricsAndHints)
{
    const struct {
        QStyle::PixelMetric metric;
        int value;
    } metrics[] = {{QStyle::PM_MenuBarPanelWidth, 0},
                   {QStyle::PM_FocusFrameVMargin, 0},
                   {QStyle::PM_FocusFrameHMargin, 0},
                   {QStyle::PM_MenuBarVMargin, 1},
                   {QStyle::PM_MenuBarHMargin, 0}};
    for (const auto& row : metrics)
        EXPECT_EQ(style().pixelMetric(row.metric), row.value) << row.metric;
    // One metric the style leaves to Plastique.
    EXPECT_EQ(style().pixelMetric(QStyle::PM_ScrollBarExtent),
              style().baseStyle()->pixelMetric(QStyle::PM_ScrollBarExtent));

    const struct {
        QStyle::StyleHint hint;
        // styleHint returns an int, so a focus policy and a colour have to be cast. The opaque
        // grey 68 is 0xff444444 as a QRgb, which becomes a negative int.
        int value;
    } hints[] = {{QStyle::SH_EtchDisabledText, 0},
                 {QStyle::SH_Button_FocusPolicy, int(Qt::TabFocus)},
                 {QStyle::SH_Table_GridLineColor, int(QColor(68, 68, 68).rgb())}};
    for (const auto& row : hints)
        EXPECT_EQ(style().styleHint(row.hint), row.value) << row.hint;
}

TEST(DarkStyle, BlendColors)
{
    const struct {
        QColor a, b;
        // The share of the first colour in percent. In the first row blue is 0 * 0.5 + 255 * 0.5 =
        // 127.5, cut to 127, and the alpha of 128 is the first colour's own, not a blend. In the
        // second row 255 * 0.35 = 89.25 gives 89.
        int f;
        QColor blended;
    } rows[] = {{QColor(200, 100, 0, 128), QColor(0, 0, 255), 50, QColor(100, 50, 127, 128)},
                {QColor(255, 255, 255), QColor(0, 0, 0), 35, QColor(89, 89, 89)},
                {QColor(10, 20, 30), QColor(99, 99, 99), 100, QColor(10, 20, 30)},
                {QColor(10, 20, 30), QColor(99, 99, 99), 0, QColor(99, 99, 99)}};
    for (const auto& row : rows)
        EXPECT_EQ(QvlmrDarkStyle::blendColors(row.a, row.b, row.f), row.blended) << row.f;
}

TEST(DarkStyle, AutoDefaultButtonsHaveAMinimumSize)
{
    QStyleOptionButton option;
    option.text = "OK";
    option.features = QStyleOptionButton::AutoDefaultButton;
    // The indicator's width counts twice, once for each side, and comes on top of the minimum of
    // 75 x 23.
    const int d = 2 * style().pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option);
    // The contents of 20 x 10 are far below the minimum, so it is the style's lower limit that
    // decides the size.
    const QSize autoDefault = style().sizeFromContents(QStyle::CT_PushButton, &option, QSize(20, 10), nullptr);
    EXPECT_GE(autoDefault.width(), 75 + d);
    EXPECT_GE(autoDefault.height(), 23 + d);
    // Without the feature the minimum width no longer applies, but the minimum height of 23 does.
    option.features = QStyleOptionButton::None;
    const QSize plain = style().sizeFromContents(QStyle::CT_PushButton, &option, QSize(20, 10), nullptr);
    EXPECT_LT(plain.width(), 75);
    EXPECT_GE(plain.height(), 23);
}

TEST(DarkStyle, ActiveIconsAreBrighter)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor::fromHsv(120, 200, 100, 200)); // brighter by 50
    // 210 + 50 would be 260, so this pixel shows that the value stops at 255 and does not wrap
    // round.
    image.setPixelColor(1, 0, QColor::fromHsv(120, 200, 210));      // to 255
    image.setPixelColor(2, 0, QColor::fromHsv(120, 200, 20));       // too dark: kept
    const QPixmap pixmap = QPixmap::fromImage(image);
    const QImage active = style().generatedIconPixmap(QIcon::Active, pixmap, nullptr).toImage();
    // The small tolerance allows for rounding on the way from HSV to RGB, through the pixmap and
    // back.
    EXPECT_NEAR(active.pixelColor(0, 0).value(), 150, 2);
    EXPECT_EQ(active.pixelColor(0, 0).alpha(), 200);
    EXPECT_EQ(active.pixelColor(1, 0).value(), 255);
    EXPECT_NEAR(active.pixelColor(2, 0).value(), 20, 1);
    // The normal mode must leave the picture alone: the first pixel keeps its 100.
    const QImage normal = style().generatedIconPixmap(QIcon::Normal, pixmap, nullptr).toImage();
    EXPECT_NEAR(normal.pixelColor(0, 0).value(), 100, 2);
}

TEST(DarkStyle, TabBarsGetButtonAndWindowSwapped)
{
    QTabBar bar;
    // Polished directly, so the bar need not be shown.
    style().polish(&bar);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The swap is not made group by group: the standard palette's disabled Button is 80, but
        // the bar's disabled Window is 100 as in the other groups.
        EXPECT_EQ(bar.palette().color(group, QPalette::Window), QColor(100, 100, 100)) << group;
        EXPECT_EQ(bar.palette().color(group, QPalette::Button), QColor(68, 68, 68)) << group;
    }
}

// A radio button and an exclusive menu choice show their indicator on the
// dark window: the chosen one a light dot, the others a dark disc with its
// ring (the video export's "Set Resolution" and "Use Viewport Resolution",
// View > Preferred LOD). The window itself is grey 68.
TEST(DarkStyle, RadioIndicatorsAreSeenOnButtonsAndInMenus)
{
    QWidget window;
    Dress(window);
    window.resize(220, 60);
    QRadioButton chosen(QStringLiteral("Set Resolution"), &window),
        other(QStringLiteral("Use Viewport Resolution"), &window);
    for (QRadioButton* button : {&chosen, &other})
        Dress(*button);
    chosen.setChecked(true);
    // Moves the second button below the first, as both start at the window's top left corner and
    // would cover each other in the picture.
    other.move(0, 30);
    const QImage picture = window.grab().toImage();
    const auto indicator = [&](QRadioButton& button) {
        // The style gives the indicator's place in the button's own coordinates. Adding the
        // button's position turns it into a place in the window's picture.
        QStyleOptionButton option;
        option.initFrom(&button);
        return style().subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button).translated(button.pos());
    };
    // The limits lie on both sides of the window's grey 68, so a missing indicator fails either
    // check: the empty window has nothing as light as 200 and nothing as dark as 55.
    EXPECT_GE(LightnessRange(picture, indicator(chosen)).first, 200) << "the chosen one's dot";
    EXPECT_LE(LightnessRange(picture, indicator(other)).second, 55) << "the other's disc";

    QMenu menu;
    Dress(menu);
    // A QActionGroup is exclusive by default, which makes the checked entry a radio choice and not
    // a tick.
    QActionGroup group(&menu);
    for (const char* level : {"Low", "Medium", "High"}) {
        QAction* entry = group.addAction(QString::fromLatin1(level));
        entry->setCheckable(true);
        entry->setChecked(QLatin1String(level) == QLatin1String("Medium"));
    }
    menu.addActions(group.actions());
    menu.show();
    const QImage drawn = menu.grab().toImage();
    // A square as wide as the row is high, at the row's left end where the indicator is drawn. The
    // whole row would also hold the entry's light text, which could pass for the dot.
    const auto leftOf = [&](QAction* entry) {
        const QRect row = menu.actionGeometry(entry);
        return QRect(row.left(), row.top(), row.height(), row.height());
    };
    EXPECT_GE(LightnessRange(drawn, leftOf(group.actions()[1])).first, 200) << "the chosen level's dot";
    EXPECT_LE(LightnessRange(drawn, leftOf(group.actions()[0])).second, 55) << "another level's disc";
}

// The line edit's frame is drawn from its own frame option: the field
// stands out from the window (its base is 42).
TEST(DarkStyle, ALineEditIsFramedOnTheDarkWindow)
{
    QLineEdit edit;
    Dress(edit);
    edit.resize(120, 24);
    const QImage picture = edit.grab().toImage();
    // This part lies well inside the 120 x 24 field, away from its edges. At most 50 admits the
    // base of 42 but not the window's 68.
    EXPECT_LE(LightnessRange(picture, QRect(10, 8, 20, 8)).second, 50) << "the field";
}
