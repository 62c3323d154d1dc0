#pragma once

#include "Box2.h"
#include "Renderer.h"
#include "ResourceIcon2D.h"
#include "ToolbarButtonList.h"
#include "pvnavoraui_export.h"

#include <cstdint>
#include <string>

namespace Navora {

// One button of a toolbar: slot size, picture, flags, slot kind, current
// look, identity and, for a flyout, the choices behind its arrow. A plain
// value: whoever builds a toolbar fills records and appends them to the
// toolbar's list; the toolbar then measures, places and draws them and
// writes their boxes, overflow flags and looks.
class PVNAVORAUI_EXPORT ToolbarButton {
public:
    // The slot a button fills in the strip.
    enum Kind : std::int32_t {
        KindPlain = 0,     // dropped from the end when the strip overflows
        KindFlyout = 1,    // plus an arrow part of arrowSize; shows the last chosen sub-button
        KindPlainAlt = 2,  // handled exactly as KindPlain
        KindClose = 3,     // the strip's first corner, never dropped; once
        KindCustomize = 4, // the strip's last corner, dropped first; once
        KindGrip = 5,      // the drag handle, turned in a horizontal strip; once
        KindMore = 6,      // the overflow button, shown while a button was dropped; once
        KindSeparator = 7, // a thin line between groups
    };

    // The look, written by the toolbar's hover tracking.
    enum State : std::int32_t {
        StateDisabled = 0,
        StateNormal = 1,
        StateToggled = 2,
        StateHover = 3,
        StateHoverArrow = 4,
        StatePressed = 5,
        StatePressedArrow = 6,
    };

    ToolbarButton();
    ToolbarButton(const ToolbarButton& other);
    ToolbarButton& operator=(const ToolbarButton& other);
    ~ToolbarButton();

    // The icon becomes a new, visible resource icon of that texture sized
    // width x height; the button's own slot size is left alone (an icon
    // larger than its slot is centred on it).
    void SetIcon(TextureID texture, int iconWidth, int iconHeight);

    void SetEnabled(bool value) { enabled = value; }
    bool IsEnabled() const { return enabled; }
    void SetToggled(bool value) { toggled = value; }
    bool IsToggled() const { return toggled; }
    void SetState(std::int32_t value) { state = value; }
    std::int32_t GetState() const { return state; }
    void SetUserData(std::uint64_t value) { userData = value; }
    std::uint64_t GetUserData() const { return userData; }
    std::int32_t GetKind() const { return kind; }
    void SetButtonBox(const Box2& b) { buttonBox = b; }
    void SetArrowBox(const Box2& b) { arrowBox = b; }
    void SetMainBox(const Box2& b) { mainBox = b; }
    ToolbarButtonList& GetSubButtons() { return subButtons; }
    const ToolbarButtonList& GetSubButtons() const { return subButtons; }

    // Slot width in a horizontal strip; for the grip, the thickness it claims.
    std::int32_t width = 0;
    // Slot height in a vertical strip; for the grip, its length along a
    // horizontal strip.
    std::int32_t height = 0;
    // Flyout only: the arrow part, added to the slot along the strip.
    std::int32_t arrowSize = 0;
    ResourceIcon2D icon;
    bool enabled = true;
    bool toggled = false;
    bool hidden = false;
    // Set by a layout pass that dropped the button, cleared at the next.
    bool overflowed = false;
    std::int32_t kind = KindPlain;
    std::int32_t state = StateNormal;
    std::int32_t id = 0;
    std::wstring name; // the tooltip
    // Carried and copied with a chosen sub-button; never read by the toolbar.
    std::uint64_t userData = 0;
    Box2 buttonBox;
    Box2 arrowBox;                // flyout only
    Box2 mainBox;                 // flyout only
    ToolbarButtonList subButtons; // flyout only; their own lists stay empty
};

} // namespace Navora
