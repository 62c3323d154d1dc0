/*
 * Maps small integer ids to cursor images, string entries and rich tooltip keys by position alone:
 * an id is the index of its row. Cursor ids index the first table and string ids the second. A
 * string id in the rich tooltip range also indexes the third table, once the first id of that
 * range is subtracted. Nothing here checks a bound, so a lookup must test its id against the
 * matching count first. The tables are inline constants, so the sources that include them share
 * one copy.
 */
#pragma once

// The tables behind the navigation library's cursor and string ids: plain
// data, shared by the host's resources (ZylResources) and the build-time
// program that draws the cursors and writes the string file, so that each
// name is spelled once.

namespace Navora {

// One cursor image and the pixel in it that marks the pointed-at position. The name is only the
// middle part of the resource path, without directory or ending, so id 1 stands for
// ":/Navora/Cursors/HelmringOrbit.png".
struct CursorResource {
    const char* name; // ":/Navora/Cursors/<name>.png"
    // Counted from zero, so 15, 15 is the sixteenth pixel across and down. The spot belongs to the
    // drawing: when an image changes so that its tip lies elsewhere, both numbers must change with
    // it, or clicks land beside the visible tip.
    int hotX;         // hot spot, pixels from the image's top left
    int hotY;
};

// Cursor ids 0 to 24. Id 0 is always the blank cursor: its image is never
// loaded.
inline constexpr int kCursorImageCount = 25;
// Rows must not be reordered or removed, since that changes the ids; a new one goes at the end
// with the count raised. The compiler rejects too many rows, but too few still compile and leave
// the last ones with a null name. The walk cursors list eight directions (F, B, R, L, FR, FL, BR,
// BL) at ids 7 to 14 and the fast ones repeat that order at 15 to 22, so a fast cursor is eight
// above its slow twin: WalkFR is 11, WalkFastFR is 19.
inline constexpr CursorResource kCursorResources[kCursorImageCount] = {
    {"HelmringBlank", 15, 15},      {"HelmringOrbit", 15, 15},      {"HelmringZoom", 14, 11},
    {"HelmringPan", 15, 15},        {"HelmringLook", 15, 21},       {"HelmringLookSurface", 6, 4},
    {"HelmringWalk", 15, 15},       {"HelmringWalkF", 15, 15},      {"HelmringWalkB", 15, 15},
    {"HelmringWalkR", 15, 15},      {"HelmringWalkL", 15, 15},      {"HelmringWalkFR", 15, 15},
    {"HelmringWalkFL", 15, 15},     {"HelmringWalkBR", 15, 15},     {"HelmringWalkBL", 15, 15},
    {"HelmringWalkFastF", 15, 15},  {"HelmringWalkFastB", 15, 15},  {"HelmringWalkFastR", 15, 15},
    {"HelmringWalkFastL", 15, 15},  {"HelmringWalkFastFR", 15, 15}, {"HelmringWalkFastFL", 15, 15},
    {"HelmringWalkFastBR", 15, 15}, {"HelmringWalkFastBL", 15, 15}, {"HelmringInvalidArea", 15, 15},
    {"GyrantPointer", 6, 4},
};

// Pairs the key of a text with the English text itself. Code that reads the table must test the
// English text for null before making a string from it. Ids 2 and 10 have none, yet they keep
// their rows because dropping them would shift the ids after them.
struct StringResource {
    const char* name;    // the key of the entry in the string file
    const char* english; // null: the string file has no entry for it
};

// String ids 0 to 105, in id order.
inline constexpr int kStringCount = 106;
// Rows with the same English text, such as 1, 14 and 22 with "Close the Wheel", stay separate
// because each has its own id and key and can be reworded alone. Ids 74 and 75 are patterns with
// one %d for a number, which a changed text must keep.
inline constexpr StringResource kStringResources[kStringCount] = {
    {"ID_STR_HELMRING_TIP_FULL_CENTER", "Set Zoom/Orbit Center"},
    {"ID_STR_HELMRING_TIP_FULL_CLOSE", "Close the Wheel"},
    {"ID_STR_HELMRING_TIP_FULL_FLY", nullptr},
    {"ID_STR_HELMRING_TIP_FULL_LOOK", "Look around your current position"},
    {"ID_STR_HELMRING_TIP_FULL_MENU", "Display the Wheel menu"},
    {"ID_STR_HELMRING_TIP_FULL_ORBIT", "Orbit around Pivot. Press Ctrl to set Pivot."},
    {"ID_STR_HELMRING_TIP_FULL_PAN", "Move the view"},
    {"ID_STR_HELMRING_TIP_FULL_REWIND", "Rewind through your movement history"},
    {"ID_STR_HELMRING_TIP_FULL_UPDOWN", "Move up or down"},
    {"ID_STR_HELMRING_TIP_FULL_WALK", "Click and drag in the direction you want to walk"},
    {"ID_STR_HELMRING_TIP_FULL_WALK_NEW", nullptr},
    {"ID_STR_HELMRING_TIP_FULL_ZOOM", "Zoom from the click position. Press Ctrl to Zoom at orbit Pivot."},
    {"ID_STR_HELMRING_TIP_FULL_ZOOMRECT", "Zoom from the click position. Press shift for zoom window."},
    {"ID_STR_HELMRING_TIP_FULL_LOOKAT", "Look around your current position. Press Shift to look at face."},
    {"ID_STR_HELMRING_TIP_INT_CLOSE", "Close the Wheel"},
    {"ID_STR_HELMRING_TIP_INT_FORWARD", "Click to set Target. Drag to adjust distance to the Target."},
    {"ID_STR_HELMRING_TIP_INT_LOOK", "Look around your current position"},
    {"ID_STR_HELMRING_TIP_INT_MENU", "Display the Wheel menu"},
    {"ID_STR_HELMRING_TIP_INT_REWIND", "Rewind through your movement history"},
    {"ID_STR_HELMRING_TIP_INT_UPDOWN", "Move up or down"},
    {"ID_STR_HELMRING_TIP_INT_WALK", "Click and drag in the direction you want to walk"},
    {"ID_STR_HELMRING_TIP_EXT_CENTER", "Set Zoom/Orbit Center"},
    {"ID_STR_HELMRING_TIP_EXT_CLOSE", "Close the Wheel"},
    {"ID_STR_HELMRING_TIP_EXT_MENU", "Display the Wheel menu"},
    {"ID_STR_HELMRING_TIP_EXT_ORBIT", "Move around Center."},
    {"ID_STR_HELMRING_TIP_EXT_PAN", "Move the view"},
    {"ID_STR_HELMRING_TIP_EXT_REWIND", "Rewind through your movement history"},
    {"ID_STR_HELMRING_TIP_EXT_ZOOM", "Move in or out from Center"},
    {"ID_STR_HELMRING_TIP_EXT_ZOOMRECT", "Move in or out from Center. Press shift to set zoom window."},
    {"ID_STR_HELMRING_HUD_LOOK_BOTTOM", "Press the arrow keys to move"},
    {"ID_STR_HELMRING_HUD_MAX_IN", "Change the Center point to zoom further"},
    {"ID_STR_HELMRING_HUD_MAX_OUT", "Maximum zoom-out reached"},
    {"ID_STR_HELMRING_HUD_ON_OBJECT", "Click or drag on model to set Pivot"},
    {"ID_STR_HELMRING_HUD_REACTIVATE", "Press Shift+W to Show/Hide the Wheel"},
    {"ID_STR_HELMRING_HUD_REWIND_EMPTY", "There is no movement to rewind"},
    {"ID_STR_HELMRING_HUD_WALK", "Drag in the direction you want to walk"},
    {"ID_STR_HELMRING_HUD_ORBIT_ROLL", "Hold down Shift key to roll the view"},
    {"ID_STR_HELMRING_HUD_WALK_WARN", "The Walk tool requires perspective projection"},
    {"ID_STR_HELMRING_HUD_DRAW_RECT", "Draw view rectangle with the cursor"},
    {"ID_STR_HELMRING_HUD_WALK_UP_DOWN", "Press Up/Down arrows to adjust height, '+' key to speed up"},
    {"ID_STR_HELMRING_LBL_BALL_CENTER", "CENTER"},
    {"ID_STR_HELMRING_LBL_BALL_FOCUS", "FOCUS"},
    {"ID_STR_HELMRING_LBL_BALL_PIVOT", "PIVOT"},
    {"ID_STR_HELMRING_LBL_BALL_TARGET", "TARGET"},
    {"ID_STR_HELMRING_LBL_FORWARDBACK_SLIDER_BACK", "Start"},
    {"ID_STR_HELMRING_LBL_FORWARDBACK_SLIDER_FORWARD", "Surface"},
    {"ID_STR_HELMRING_LBL_UPDOWN_SLIDER_DOWN", "Bottom"},
    {"ID_STR_HELMRING_LBL_UPDOWN_SLIDER_UP", "Top"},
    {"ID_STR_HELMRING_LBL_CURSOR_CENTER", "Center Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_FORWARD", "Forward/Backward Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_LOOK", "Look Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_ORBIT", "Orbit Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_PAN", "Pan Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_REWIND", "Rewind Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_UPDOWN", "Up/Down Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_WALK", "Walk Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_ZOOM", "Zoom Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_ZOOMRECT", "Zoom Window Tool"},
    {"ID_STR_HELMRING_LBL_CURSOR_LOOKAT", "Look At Tool"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_CENTER", "Center"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_FORWARD", "Forward"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_HEIGHT", "Up/Down"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_LOOK", "Look"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_ORBIT", "Orbit"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_PAN", "Pan"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_REWIND", "Rewind"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_WALK", "Walk"},
    {"ID_STR_HELMRING_LBL_MINIWHEEL_ZOOM", "Zoom"},
    {"ID_STR_GYRANT_UCS_WORLDSPACE", "World-Space"},
    {"ID_STR_GYRANT_TOOLTIP_HOME", "Home"},
    {"ID_STR_GYRANT_TOOLTIP_LOCK", "Lock to Selection"},
    {"ID_STR_GYRANT_TOOLTIP_PART", "Click or Drag"},
    {"ID_STR_GYRANT_TOOLTIP_COMPASS", "Drag"},
    {"ID_STR_GYRANT_TOOLTIP_CONTEXT", "Context Menu"},
    {"ID_STR_SEQUENCE_NAME_FORMAT", "Sequence #%d"},
    {"ID_STR_SHOT_NAME_FORMAT", "Shot #%d"},
    {"ID_STR_REELCAST_PLAY_SHOT", "Play Shot"},
    {"ID_STR_REELCAST_PLAY_SEQUENCE", "Play Sequence"},
    {"ID_STR_REELCAST_PLAY_STORY", "Play Story"},
    {"ID_STR_REELCAST_PAUSE", "Pause"},
    {"ID_STR_REELCAST_STOP", "Stop"},
    {"ID_STR_REELCAST_LOOP_ON", "Turn on Looping"},
    {"ID_STR_REELCAST_LOOP_OFF", "Turn off Looping"},
    {"ID_STR_REELCAST_RECORD", "Export the Story as a Video"},
    {"ID_STR_REELCAST_IMPORT", "Import a Storyboard or Camera Bookmarks"},
    {"ID_STR_REELCAST_CLOSE", "Close Reelcast"},
    {"ID_STR_REELCAST_EDIT", "Edit Shot"},
    {"ID_STR_REELCAST_TARGET", "Go To Location"},
    {"ID_STR_REELCAST_SEQUENCE_RECORD", "Export the Sequence as a Video"},
    {"ID_STR_REELCAST_NEW_SEQUENCE", "Create new Sequence"},
    {"ID_STR_REELCAST_NEW_SHOT", "Create new Shot"},
    {"ID_STR_NAVBAR_TOOLTIP_CLOSE", "Close"},
    {"ID_STR_NAVBAR_TOOLTIP_CUSTOMIZE", "Customize"},
    {"ID_STR_NAVBAR_TOOLTIP_GRIP", "Drag"},
    {"ID_STR_NAVBAR_TOOLTIP_MORE", "More Controls"},
    {"ID_STR_NAVBAR_TOOLTIP_GYRANT", "Gyrant"},
    {"ID_STR_NAVBAR_TOOLTIP_FULLNAVWHEEL", "Full Navigation Wheel"},
    {"ID_STR_NAVBAR_TOOLTIP_MINFULLNAVWHEEL", "Mini Full Navigation Wheel"},
    {"ID_STR_NAVBAR_TOOLTIP_MINIVIEWOBJECT", "Mini View Object Wheel"},
    {"ID_STR_NAVBAR_TOOLTIP_MINITOURBUILDING", "Mini Tour Building Wheel"},
    {"ID_STR_NAVBAR_TOOLTIP_EASYVIEWOBJECT", "View Object Wheel"},
    {"ID_STR_NAVBAR_TOOLTIP_EASYTOURBUILDING", "Tour Building Wheel"},
    {"ID_STR_NAVBAR_TOOLTIP_2DWHEEL", "2D Wheel"},
    {"ID_STR_NAVBAR_TOOLTIP_REELCAST", "Reelcast"},
    {"ID_STR_3DCONNEXION_HUD_WALK_WARN", "The Walk Mode requires perspective projection"},
    {"ID_STR_3DCONNEXION_HUD_FLY_WARN", "The Fly Mode requires perspective projection"},
};

// The navigation bar's buttons with a rich tooltip: string ids 95 to 102
// answer with the tooltip's key, which starts with "#".
inline constexpr int kFirstRichTooltipString = 95;
// Together with the first id this bounds the range: an id belongs to it when id - 95 is from 0 to
// 7. The row right after it, 103, is outside and has plain text only.
inline constexpr int kRichTooltipCount = 8;
// Indexed by string id minus kFirstRichTooltipString: 97 - 95 = 2 gives "#MINIFULLNAVWHEEL". The
// keys follow the order of rows 95 to 102 in kStringResources but not their spelling: row 100 ends
// in EASYVIEWOBJECT and its key is "#VIEWOBJECT". Inserting a string before row 95 means raising
// the first id by one, and moving one of the eight rows means moving its key too, or a button
// shows another button's tooltip.
inline constexpr const char* kRichTooltipKeys[kRichTooltipCount] = {
    "#GYRANT",           "#FULLNAVWHEEL", "#MINIFULLNAVWHEEL", "#MINIVIEWOBJECT",
    "#MINITOURBUILDING", "#VIEWOBJECT",   "#TOURBUILDING",     "#2DWHEEL",
};

} // namespace Navora
