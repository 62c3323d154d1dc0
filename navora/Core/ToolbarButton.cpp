/*
 * Makes copies of a button memberwise, its sub-button list included, and gives it a fresh icon
 * when a texture and size are set.
 */
#include "ToolbarButton.h"

namespace Navora {

ToolbarButton::ToolbarButton() = default;
ToolbarButton::ToolbarButton(const ToolbarButton& other) = default;
ToolbarButton& ToolbarButton::operator=(const ToolbarButton& other) = default;
ToolbarButton::~ToolbarButton() = default;

void ToolbarButton::SetIcon(TextureID texture, int iconWidth, int iconHeight)
{
    icon = ResourceIcon2D(texture);
    icon.SetSize(iconWidth, iconHeight);
    icon.visible = true;
}

} // namespace Navora
