/*
 * Draws the application's widgets in dark greys as a proxy over Qt's Plastique style.
 * InstallForApplication sets the style and ApplyPalette then hands out its colours;
 * standardPalette is the one source of the greys, also for the tab bars in polish and the table
 * grid colour in styleHint. drawPrimitive mostly lets Plastique draw from a copy of the option
 * with changed colours, while check boxes, focus frames and box frames are painted here. What the
 * overrides do not handle goes on to QProxyStyle or, for push button sizes and most icon modes, to
 * a plain common style.
 */
#include "QvlmrDarkStyle.h"

#include <QApplication>
#include <QToolTip>
#include <QCommonStyle>
#include <QFontInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <memory>
#include <stdexcept>

const QColor QvlmrDarkStyle::ToolButtonOnColor(100, 100, 100);
const QColor QvlmrDarkStyle::FocusFrameColor(130, 130, 130);
const QColor QvlmrDarkStyle::ToolTipPlateColor(43, 43, 43);

namespace {

// Makes a new style object on each call, because QProxyStyle takes ownership of the one it is
// given. The factory returns null for an unknown name; throwing at once keeps the proxy from
// quietly running over some other base style.
QStyle* plastique()
{
    QStyle* style = QStyleFactory::create(QStringLiteral("plastique"));
    if (!style)
        throw std::runtime_error("The Plastique widget style is not installed (qt5-style-plugin-plastique)");
    return style;
}

// The common style's own answers where this style skips Plastique's.
QCommonStyle& commonStyle()
{
    static QCommonStyle style;
    return style;
}

QColor grey(int level)
{
    return QColor(level, level, level);
}

// Button and Window exchanged in all three groups.
void swapButtonAndWindow(QPalette& palette)
{
    // Both brushes are read before either is written; otherwise the second write would copy back
    // the brush just set.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QBrush button = palette.brush(group, QPalette::Button);
        const QBrush window = palette.brush(group, QPalette::Window);
        palette.setBrush(group, QPalette::Button, window);
        palette.setBrush(group, QPalette::Window, button);
    }
}

// Hands the option, its palette changed by edit, to draw as a copy of its
// own class: Plastique reads the fields of that class (a radio button's
// check state and features, a frame's line width), which a copy of the
// base class leaves out of the object it reads; a radio indicator drawn
// from such a copy came out blank.
template <class Edit, class Draw>
void WithPalette(const QStyleOption* option, Edit edit, Draw draw)
{
    const auto edited = [&](auto copy) {
        edit(copy.palette);
        draw(&copy);
    };
    // The option must not be null. A class not listed here is cut down to QStyleOption, so an
    // element whose drawing reads the fields of another class needs a branch of its own. The copy
    // lives only while draw runs, so draw must not keep its address.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        edited(QStyleOptionButton(*button));
    else if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
        edited(QStyleOptionFrame(*frame));
    else if (const auto* tabs = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option))
        edited(QStyleOptionTabWidgetFrame(*tabs));
    else if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option))
        edited(QStyleOptionToolButton(*tool));
    else
        edited(QStyleOption(*option));
}

// The tick of a checked box, one string a row: an X takes the text colour, a dot stays
// transparent. drawCheckBox reads nine rows of nine characters, so the rows must keep that length.
const char* const kCheckMark[9] = {"........X", ".......XX", "......XXX", ".....XXX.", "X...XXX..",
                                   "XX.XXX...", "XXXXX....", ".XXX.....", "..X......"};

} // namespace

QvlmrDarkStyle::QvlmrDarkStyle() : QProxyStyle(plastique()) {}

void QvlmrDarkStyle::InstallForApplication()
{
    // QApplication takes ownership of the style. If Plastique is missing, the constructor throws
    // before setStyle is reached and the present style stays in use.
    QApplication::setStyle(new QvlmrDarkStyle);
    QApplication::setDesktopSettingsAware(false);
}

void QvlmrDarkStyle::ApplyPalette()
{
    // Does nothing unless the application's style object is this class itself. An application
    // style sheet makes Qt wrap the style in one of its own, and the cast then gives null, so this
    // belongs after InstallForApplication and before such a style sheet.
    if (const auto* dark = dynamic_cast<const QvlmrDarkStyle*>(QApplication::style())) {
        QApplication::setPalette(dark->standardPalette());
        // Tooltips keep a palette of their own, which the platform fills.
        QToolTip::setPalette(dark->standardPalette());
    }
}

// Mixes two colours, f being the percentage of the first, from 0 to 100; alpha comes from the
// first alone. Each product is cut to a whole number by itself, so a blend can come out one step
// low: 255 with 255 at 50 gives 127 + 127 = 254.
QColor QvlmrDarkStyle::blendColors(const QColor& first, const QColor& second, int f)
{
    auto mix = [f](int a, int b) { return (a * f) / 100 + (b * (100 - f)) / 100; };
    return QColor(mix(first.red(), second.red()), mix(first.green(), second.green()), mix(first.blue(), second.blue()),
                  first.alpha());
}

void QvlmrDarkStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The test is by class name, so subclasses of QTabBar match too.
    if (widget && widget->inherits("QTabBar")) {
        // The current group's two colours, exchanged, in every group.
        QPalette palette = standardPalette();
        // The current group of a fresh palette is Active, where Button is 100 and Window 68. Tab
        // bars therefore get Button 68 and Window 100 even when disabled, although the disabled
        // Button of the table is 80.
        const QBrush button = palette.brush(QPalette::Button);
        const QBrush window = palette.brush(QPalette::Window);
        palette.setBrush(QPalette::All, QPalette::Button, window);
        palette.setBrush(QPalette::All, QPalette::Window, button);
        widget->setPalette(palette);
    }
}

QPalette QvlmrDarkStyle::standardPalette() const
{
    // Plastique's palette is the starting point, so roles without a row below keep its colours.
    QPalette palette = baseStyle()->standardPalette();
    struct Row {
        QPalette::ColorRole role;
        int active, inactive, disabled; // -1: not replaced
    };
    const Row rows[] = {
        {QPalette::WindowText, 230, 230, 160}, {QPalette::Button, 100, 100, 80},
        {QPalette::Light, 97, 97, 97},         {QPalette::Midlight, 59, 59, 59},
        {QPalette::Dark, 37, 37, 37},          {QPalette::Mid, 45, 45, 45},
        {QPalette::Text, 230, 230, 160},       {QPalette::BrightText, 37, 37, -1},
        {QPalette::ButtonText, 230, 230, 160}, {QPalette::Base, 42, 42, 42},
        {QPalette::Window, 68, 68, 68},        {QPalette::Shadow, 0, 0, 0},
        {QPalette::Link, 230, 230, 160},       {QPalette::LinkVisited, 89, 89, 160},
    };
    for (const Row& row : rows) {
        palette.setColor(QPalette::Active, row.role, grey(row.active));
        palette.setColor(QPalette::Inactive, row.role, grey(row.inactive));
        // Only the disabled BrightText is marked -1 and keeps Plastique's colour; grey(-1) would
        // make an invalid colour.
        if (row.disabled >= 0)
            palette.setColor(QPalette::Disabled, row.role, grey(row.disabled));
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // This has to follow the rows, since it is derived from the Base they set: 42 made lighter
        // by 110 percent gives 46, a faint stripe for alternate rows.
        palette.setColor(group, QPalette::AlternateBase, palette.color(group, QPalette::Base).lighter(110));
        // Tooltips of menus and panels as the 3D view's: light text on the
        // dark plate of its labels.
        palette.setColor(group, QPalette::ToolTipBase, ToolTipPlateColor);
        palette.setColor(group, QPalette::ToolTipText, grey(240));
    }
    return palette;
}

void QvlmrDarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // The call names QProxyStyle's version explicitly, so it reaches Plastique and does not come
    // back into this function.
    const auto plastique = [&](const QStyleOption* copy) {
        QProxyStyle::drawPrimitive(element, copy, painter, widget);
    };
    switch (element) {
    // The same exchange that polish makes for the tab bar, here for the frame around the pages.
    case PE_FrameTabWidget: WithPalette(option, swapButtonAndWindow, plastique); return;
    case PE_PanelButtonTool:
        // Only buttons that are both enabled and on get the special colours, which is why the
        // Disabled group is left alone below; the others are drawn by Plastique unchanged.
        if ((option->state & State_Enabled) && (option->state & State_On)) {
            const QColor window = option->palette.color(QPalette::Highlight).lighter(200);
            WithPalette(
                option,
                [&](QPalette& palette) {
                    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                        palette.setColor(group, QPalette::Button, ToolButtonOnColor);
                        palette.setColor(group, QPalette::Window, window);
                    }
                },
                plastique);
            return;
        }
        break;
    case PE_FrameLineEdit:
    case PE_PanelLineEdit:
    case PE_IndicatorRadioButton:
        WithPalette(
            option,
            [](QPalette& palette) {
                // standardPalette sets Shadow to 0. Here it is taken from Window instead, so that
                // a Window of 68 gives about 98, lighter than its surroundings rather than black.
                for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    palette.setColor(group, QPalette::Shadow, palette.color(group, QPalette::Window).lighter(144));
            },
            plastique);
        return;
    case PE_IndicatorBranch:
        WithPalette(
            option,
            [](QPalette& palette) {
                // Dark is 37 in the palette; this lifts it to about 155, from a Light of 97.
                // Inactive windows get the same colour as active ones.
                const QColor dark = palette.color(QPalette::Active, QPalette::Light).lighter(160);
                palette.setColor(QPalette::Active, QPalette::Dark, dark);
                palette.setColor(QPalette::Inactive, QPalette::Dark, dark);
            },
            plastique);
        return;
    case PE_IndicatorCheckBox:
        // An option of another class breaks out of the switch and is drawn by Plastique.
        if (qstyleoption_cast<const QStyleOptionButton*>(option)) {
            drawCheckBox(option, painter, widget);
            return;
        }
        break;
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void QvlmrDarkStyle::drawCheckBox(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect rect = option->rect;
    // The pixmap cache is shared by the whole application, hence the prefix. State, palette and
    // size are in the key, so a hovered, a checked and a resized box each get their own pixmap.
    // Drawing code that comes to depend on something more needs that in the key too, or an old
    // pixmap would be shown.
    const QString key = QStringLiteral("%1-%2-%3-%4-%5x%6")
                            .arg(QStringLiteral("checkbox"))
                            .arg(uint(option->state))
                            .arg(0)
                            .arg(option->palette.cacheKey())
                            .arg(rect.width())
                            .arg(rect.height());
    QPixmap cached;
    // An empty rectangle is neither drawn nor cached; the pixmap then stays null and nothing is
    // painted at the end.
    if (!QPixmapCache::find(key, &cached) && rect.width() > 0 && rect.height() > 0) {
        cached = QPixmap(rect.size());
        const QPalette& pal = option->palette;
        const QColor b = pal.color(QPalette::Window);
        const QColor w = b.lighter(200);
        const bool hover = (option->state & State_Enabled) && (option->state & State_MouseOver);
        cached.fill(widget && widget->testAttribute(Qt::WA_ContentsPropagated) ? Qt::transparent : b);
        QPainter p(&cached);
        // These are the last pixel positions, not sizes. In a box of 13 by 13 both are 12: the top
        // edge runs from 2 to 10, and the corner pixels at 0 and 12 get a half tone, which makes
        // the corners look rounded.
        const int right = rect.width() - 1, bottom = rect.height() - 1;
        p.setPen(w);
        p.drawLine(2, 0, right - 2, 0);
        p.drawLine(2, bottom, right - 2, bottom);
        p.drawLine(0, 2, 0, bottom - 2);
        p.drawLine(right, 2, right, bottom - 2);
        p.setPen(blendColors(b, w, 50));
        p.drawPoint(0, 0);
        p.drawPoint(right, 0);
        p.drawPoint(0, bottom);
        p.drawPoint(right, bottom);
        const QRect inner(1, 1, rect.width() - 2, rect.height() - 2);
        QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
        const QColor base = pal.color(QPalette::Base);
        if (hover) {
            gradient.setColorAt(0, base);
            gradient.setColorAt(1, blendColors(base.darker(105), pal.color(QPalette::Highlight), 70));
        } else {
            gradient.setColorAt(0, base.darker(101));
            gradient.setColorAt(1, base.darker(106));
        }
        p.fillRect(inner, gradient);
        if (hover) {
            // Two nested frames mark the hover, the inner one with less of the highlight (42
            // percent against 65). They come after the gradient, which would cover them, and their
            // right and bottom sides are darker.
            const QColor h1 = blendColors(pal.color(QPalette::Button), pal.color(QPalette::Highlight), 35);
            const QColor h2 = blendColors(pal.color(QPalette::Button), pal.color(QPalette::Highlight), 58);
            p.setPen(h1);
            p.drawLine(1, bottom - 1, 1, 1);
            p.drawLine(1, 1, right - 2, 1);
            p.setPen(h2);
            p.drawLine(2, bottom - 2, 2, 2);
            p.drawLine(2, 2, right - 3, 2);
            p.setPen(h1.darker(110));
            p.drawLine(2, bottom - 1, right - 1, bottom - 1);
            p.drawLine(right - 1, bottom - 1, right - 1, 1);
            p.setPen(h2.darker(110));
            p.drawLine(3, bottom - 2, right - 2, bottom - 2);
            p.drawLine(right - 2, bottom - 2, right - 2, 2);
        }
        // Pressed and partly checked win over checked: they show a filled square of 7 by 7 pixels,
        // and the tick appears only for a box that is on and neither of these. The mark is always
        // 9 by 9 and placed at 2, 2, so it covers pixels 2 to 10 and is centred only in a box of
        // 13.
        if (option->state & (State_Sunken | State_NoChange | State_On)) {
            QImage mark(9, 9, QImage::Format_ARGB32);
            mark.fill(Qt::transparent);
            if (option->state & (State_Sunken | State_NoChange)) {
                const QColor fill = blendColors(b.lighter(250), pal.color(QPalette::Text).lighter(250), 50);
                for (int y = 1; y < 8; ++y)
                    for (int x = 1; x < 8; ++x)
                        mark.setPixelColor(x, y, fill);
            } else {
                for (int y = 0; y < 9; ++y)
                    for (int x = 0; x < 9; ++x)
                        if (kCheckMark[y][x] == 'X')
                            mark.setPixelColor(x, y, pal.color(QPalette::Text));
            }
            p.drawImage(2, 2, mark);
        }
        // Painting has to end before the pixmap is handed to the cache, which shares its data. If
        // the cache does not keep it, the local copy is still drawn below and the next call paints
        // it anew.
        p.end();
        QPixmapCache::insert(key, cached);
    }
    painter->drawPixmap(rect.topLeft(), cached);
}

void QvlmrDarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    switch (element) {
    case CE_DockWidgetTitle: {
        QFont font = painter->font();
        // A font sized in pixels has a point size of -1; QFontInfo gives the size really in use,
        // so the title font is set in points either way.
        font.setPointSize(QFontInfo(font).pointSize());
        painter->setFont(font);
        break;
    }
    case CE_FocusFrame:
        painter->save();
        painter->setPen(FocusFrameColor);
        painter->setBrush(Qt::NoBrush);
        // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's width and
        // height; the adjustment keeps it inside the area.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            // The frameShape field exists from version 3 of the option on, so the version is
            // tested first. Only box frames are drawn here, with half the brightness of Window (68
            // gives 34); other shapes go on to Plastique.
            if (frame->version >= 3 && (frame->frameShape & QFrame::Shape_Mask) == QFrame::Box) {
                painter->save();
                painter->setPen(frame->palette.color(QPalette::Active, QPalette::Window).darker(200));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
                painter->restore();
                return;
            }
        }
        break;
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int QvlmrDarkStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // With focus frame margins of 0, the frame that drawControl paints lies on the widget's own
    // edge instead of around it.
    switch (metric) {
    case PM_MenuBarPanelWidth:
    case PM_FocusFrameVMargin:
    case PM_FocusFrameHMargin:
    case PM_MenuBarHMargin: return 0;
    case PM_MenuBarVMargin: return 1;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize QvlmrDarkStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const
{
    if (type != CT_PushButton)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return size;
    // The common style measures the button, bypassing Plastique, and the minimum sizes are applied
    // to its result. An auto-default button adds the indicator on both sides: an indicator of 2
    // makes d 4, so at least 79 wide and 27 high. Without auto-default there is only the minimum
    // height of 23, and a button without text gets no minimum width.
    QSize result = commonStyle().sizeFromContents(type, option, size, widget);
    const bool autoDefault = button->features & QStyleOptionButton::AutoDefaultButton;
    const int d = autoDefault ? 2 * pixelMetric(PM_ButtonDefaultIndicator, option, widget) : 0;
    if (autoDefault && !button->text.isEmpty() && result.width() < 75 + d)
        result.setWidth(75 + d);
    if (result.height() < 23 + d)
        result.setHeight(23 + d);
    return result;
}

int QvlmrDarkStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_EtchDisabledText: return 0;
    // Push buttons take the focus by the Tab key but not by a click.
    case SH_Button_FocusPolicy: return Qt::TabFocus;
    // The hint is an int, so the colour travels as its raw bits. An opaque colour has its top bit
    // set and looks negative here; the receiver has to read it as an unsigned QRgb.
    case SH_Table_GridLineColor: return int(standardPalette().color(QPalette::Active, QPalette::Window).rgb());
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QPixmap QvlmrDarkStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    // Only the Active mode, used for icons under the mouse, is brightened here.
    if (mode != QIcon::Active)
        return commonStyle().generatedIconPixmap(mode, pixmap, option);
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            int h, s, v, a;
            c.getHsv(&h, &s, &v, &a);
            // Near-black pixels, up to a value of 30, stay as they are, so dark outlines survive.
            // Others gain 50 and stop at 255: 100 becomes 150, and 205 or more becomes 255. Hue,
            // saturation and alpha are kept; a grey pixel has hue -1, which fromHsv accepts.
            if (v > 30) {
                v = v >= 205 ? 255 : v + 50;
                image.setPixelColor(x, y, QColor::fromHsv(h, s, v, a));
            }
        }
    }
    return QPixmap::fromImage(image);
}
