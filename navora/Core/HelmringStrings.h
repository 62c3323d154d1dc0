#pragma once

namespace Navora {

// Ids of the navigation wheel's texts in the library's string table (the
// renderer loads the text and makes the label, Renderer::AcquireLabel).
// The region tables of the wheels (HelmringWheels.cpp) list their tooltip,
// caption and cursor text ids with the regions.
enum HelmringString : int {
    StrHudMaxIn = 30,       // "ID_STR_HR_HUD_MAX_IN"
    StrHudMaxOut = 31,      // "ID_STR_HR_HUD_MAX_OUT"
    StrHudOnObject = 32,    // "ID_STR_HR_HUD_ON_OBJECT"
    StrHudReactivate = 33,  // "ID_STR_HR_HUD_REACTIVATE"
    StrHudRewindEmpty = 34, // "ID_STR_HR_HUD_REWIND_EMPTY"
    StrHudWalk = 35,        // "ID_STR_HR_HUD_WALK"
    StrHudOrbitRoll = 36,   // "ID_STR_HR_HUD_ORBIT_ROLL"
    StrHudWalkWarn = 37,    // "ID_STR_HR_HUD_WALK_WARN"
    StrHudWalkUpDown = 39,  // "ID_STR_HR_HUD_WALK_UP_DOWN"
    StrHudLookBottom = 29,  // "ID_STR_HR_HUD_LOOK_BOTTOM"
    StrBallCenter = 40,     // "ID_STR_HR_LBL_BALL_CENTER"
    StrBallPivot = 42,      // "ID_STR_HR_LBL_BALL_PIVOT"
    StrCursorCenter = 48,   // "ID_STR_HR_LBL_CURSOR_CENTER"
    StrCursorLook = 50,     // "ID_STR_HR_LBL_CURSOR_LOOK"
    StrCursorOrbit = 51,    // "ID_STR_HR_LBL_CURSOR_ORBIT"
    StrCursorPan = 52,      // "ID_STR_HR_LBL_CURSOR_PAN"
    StrCursorRewind = 53,   // "ID_STR_HR_LBL_CURSOR_REWIND"
    StrCursorZoom = 56,     // "ID_STR_HR_LBL_CURSOR_ZOOM"
    StrCursorZoomRect = 57, // "ID_STR_HR_LBL_CURSOR_ZOOMRECT"
    StrCursorLookAt = 58,   // "ID_STR_HR_LBL_CURSOR_LOOKAT"
};

} // namespace Navora
