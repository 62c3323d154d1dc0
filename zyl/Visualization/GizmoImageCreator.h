#pragma once

#include <memory>
#include <string>

#include "IImage.h"
#include "pvvisualization_export.h"

class QFont;
class QImage;
class QPainter;
class QPainterPath;

namespace zyl {

// The three faces of a toolbar button.
struct ButtonImages {
    IImagePtr normal;
    IImagePtr hover;
    IImagePtr active;
};

// The one painter of the images that canvas widgets are drawn from: button
// faces (normal, hover, active), framed icons, text labels on dark plates
// and the rounded background of a toolbar with its grip. Images are painted
// with QPainter; layouts below are in painter coordinates with the origin at
// the image's bottom-left corner and y upward, as the callers lay them out.
//
// Colours are 0xAARRGGBB. Every image handed out is new; the creator keeps
// none. Results are images of straight (not premultiplied) alpha, because
// the solid effect multiplies by alpha itself; fully transparent pixels
// carry the dark grey, so that filtered edges fade into it.
//
// Fonts: the Windows names the canvas asks for ("Segoe UI", "SimSun" for
// Chinese and Japanese, "Consolas") are resolved through Qt's font database,
// which asks fontconfig for the installed font that stands in for them
// (DejaVu here). Fonts need a QGuiApplication: without one no font is found
// (the ERROR lines below) and text images get their plate but no letters.
//
// GUI thread only; the creator's painter state is shared, so drawing is
// never concurrent.
class PVVISUALIZATION_EXPORT GizmoImageCreator {
public:
    // Text image flags.
    enum TextFlags : int { FixedWidth = 1, DarkOutline = 2, OpaquePlate = 4, TranslucentPlate = 8 };

    static constexpr uint32_t DarkGrey = 0xFF2B2B2B;
    static constexpr uint32_t ClearGrey = 0x002B2B2B;
    static constexpr uint32_t HighlightBlue = 0xFFB5D6F2;
    static constexpr uint32_t TranslucentPlateGrey = 0xD02B2B2B;
    static constexpr uint32_t GripGrey = 0xFF959595;

    // Makes the process-wide creator for the application's language code
    // ("zh" and "ja" ask for a Chinese font). An earlier creator is kept
    // alive (callers may hold it), as the process-wide one is never freed.
    static void Initialize(const std::wstring& language);
    // The process-wide creator; null before Initialize.
    static GizmoImageCreator* Instance();

    explicit GizmoImageCreator(const std::wstring& language);
    ~GizmoImageCreator();
    GizmoImageCreator(const GizmoImageCreator&) = delete;
    GizmoImageCreator& operator=(const GizmoImageCreator&) = delete;

    // The family names of the two fonts; empty when none was found.
    std::wstring ProportionalFamily() const;
    std::wstring FixedWidthFamily() const;
    // The family that was asked for first ("Segoe UI" or "SimSun").
    const std::wstring& RequestedProportionalName() const { return m_requestedName; }

    // A BGRA copy (image format 1) with colours premultiplied by alpha:
    // c becomes (c * a + 255) >> 8. Takes RGBA and BGRA sources; empty for
    // an empty or compressed source.
    static IImagePtr PremultiplyAlpha(const IImagePtr& source);

    // The source drawn upright into a w x h image, scaled to (w - 2m) x
    // (h - 2m), optionally on a dark rounded plate and with a blue outline.
    void CreateFramedImage(IImagePtr& out, const IImagePtr& source, int width, int height, float margin, bool plate,
                           bool outline);
    // Normal, hover (soft blue frame) and active (dark plate, frame, glow)
    // faces of width x height; the icon is drawn 12 pixels inside each edge.
    void CreateButtonImages(ButtonImages& out, const IImagePtr& source, int width, int height);
    // White text at a font height in pixels, with the TextFlags.
    void CreateTextImage(IImagePtr& out, const std::wstring& text, float height, int flags);
    // A toolbar's dark rounded background (image format 1); with a grip
    // width above 0, the grip's dots along its start.
    void CreateGroupBackground(IImagePtr& out, int width, int height, float gripWidth, bool horizontal);

    // The rounded rectangle of a w x h image, margin m inside its edges,
    // corners of radius r (quadratic curves).
    static void AddRoundedRectangle(QPainterPath& path, float width, float height, float margin, float radius);

private:
    void DrawGlow(QPainter& painter, const IImagePtr& source, const IImagePtr& premultiplied, float centreX,
                  float centreY, float width, float height, uint32_t tint) const;
    QFont Font(bool fixedWidth, float height) const;

    std::wstring m_requestedName;
    std::unique_ptr<QFont> m_proportional; // null when none was found
    std::unique_ptr<QFont> m_fixedWidth;   // null when none was found
};

} // namespace zyl
