/*
 * Builds a text label from a button that starts without an image and gets one from SetText.
 */
#include "LabelGizmo.h"

#include "GizmoImageCreator.h"

namespace zyl {

LabelGizmo::LabelGizmo(CanvasGizmo* parent, GrafoGraphicsContext* context)
    : ButtonGizmo(context, 1.f, 1.f, IImagePtr(), true, 1.0f)
{
    SetParent(parent);
}

void LabelGizmo::SetText(const std::wstring& text, int fontHeight, int flags)
{
    GizmoImageCreator* creator = GizmoImageCreator::Instance();
    if (!creator)
        return;
    IImagePtr image;
    creator->CreateTextImage(image, text, float(fontHeight), flags);
    // When no image was painted, the label keeps its previous picture and size.
    if (image)
        InitGraphics(image, int(image->width()), int(image->height()), true);
}

} // namespace zyl
