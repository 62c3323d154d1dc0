/*
 * Loads icons for canvas buttons and routes a button's click to its action through the
 * command-action mediator.
 */
#include "CanvasButtons.h"

#include "VisualizationUtils/GrafoImageUtil.h"
#include "Commands/CommandActionMediator.h"

#include <QFileInfo>

namespace zyl {

namespace CanvasButtons {

zyl::IImagePtr LoadIcon(const QString& path)
{
    // Turns away directories as well as missing paths before the image loader is called.
    if (!QFileInfo(path).isFile())
        return {};
    return zyl::GrafoImageUtil::LoadImageW(path.toStdWString(), zyl::IImage::Unknown);
}

void EnsureSize(zyl::ButtonGizmo& button, float size)
{
    // A button that already has quads keeps the size it was built with.
    if (!button.HasQuads())
        button.SetSize(zyl::Vec<3, float>(size, size, 1.f));
}

bool Execute(QAction* action)
{
    if (!action)
        return false;
    return zyl::CommandActionMediator::Instance()->ExecuteCommandAction(action);
}

} // namespace CanvasButtons

ClickActionButton::ClickActionButton(zyl::GrafoGraphicsContext* gc, float size, const zyl::IImagePtr& image,
                                     QAction* action)
    : zyl::ButtonGizmo(gc, size, size, image, false, CanvasButtons::MinOpacity)
    , m_action(action)
{
    CanvasButtons::EnsureSize(*this, size);
}

void ClickActionButton::OnClick(const zyl::MouseEvent&)
{
    CanvasButtons::Execute(m_action);
}

} // namespace zyl
