#pragma once

#include <QColor>
#include <QProxyStyle>

// The program's dark grey look over the Plastique style: its own standard
// palette, a few metrics and hints, the check box indicator, the focus
// frame, framed boxes, dock titles, auto-default button sizes and brighter
// active icons; everything else is Plastique's. One instance for the
// process, installed before the application object exists.
class QvlmrDarkStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The Button colour of a tool button that is on, and the focus frame's.
    static const QColor ToolButtonOnColor;
    static const QColor FocusFrameColor;
    // The plate of tooltips, the 3D view's label grey.
    static const QColor ToolTipPlateColor;

    // Over the Plastique style; throws std::runtime_error when that style
    // plug-in is not installed.
    QvlmrDarkStyle();

    // Makes a new instance the style of the application to come and turns
    // the desktop's settings off; called before the application object
    // exists, which then takes the style's palette (ApplyPalette). Throws
    // as the constructor does.
    static void InstallForApplication();
    // Gives the application this style's standard palette when this style
    // is the application's; Qt otherwise prefers the platform theme's
    // palette. Called once the application object exists.
    static void ApplyPalette();

    // (first * f) / 100 + (second * (100 - f)) / 100 per channel, each
    // quotient truncated; the first colour's alpha.
    static QColor blendColors(const QColor& first, const QColor& second, int f);

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;

private:
    void drawCheckBox(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
};
