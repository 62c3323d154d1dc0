#pragma once

// The library's texture name table as plain data: TextureID i is the
// resource image named by entry i. Shared by TextureNames and the build-time
// program that draws the images, so that each name is spelled once. A name
// ending in "@" is a picture in several sizes.

namespace Navora {

struct TextureNameEntry {
    int id;
    const char* name;
};

// The cube's images 0 to 15; the wheels' images from id 16 on, wheel type by
// wheel type: the region map, the wheel with nothing lit, its lettering
// (large wheels), then the region pictures in the order of the wheel's
// region table; then the welcome balloon's pictures and maps (77 to 88); the
// wheel's parts (89 to 101: rewind timeline frame and markers, walk
// indicator, height and forward sliders with their handles, missing
// thumbnail, roll dial); the storyboard strip (102 to 154); the navigation
// bar's buttons and corners (155 to 191).
inline constexpr TextureNameEntry kTextureNameTable[] = {
    // The orientation cube.
    {0, "GYfacemap"}, {1, "GYfacetext"}, {2, "GYedge"}, {3, "GYshadow"}, {4, "GYcompass"}, {5, "GYcompassS"},
    {6, "GYcompasstext"}, {7, "GYhome@"}, {8, "GYhomeS@"}, {9, "GYlock@"}, {10, "GYlockS@"}, {11, "GYcontext@"},
    {12, "GYcontextS@"}, {13, "GYarrows@"}, {14, "GYarrowsS0@"}, {15, "GYarrowsS1@"},
    {16, "EHRRegions"}, {17, "EHRDisabled"}, {18, "EHRWords"}, {19, "EHRX"}, {20, "EHRM"}, {21, "EHRR"},
    {22, "EHRC"}, {23, "EHRO"}, {24, "EHRZ"},
    {25, "IHRRegions"}, {26, "IHRDisabled"}, {27, "IHRWords"}, {28, "IHRX"}, {29, "IHRM"}, {30, "IHRR"},
    {31, "IHRF"}, {32, "IHRL"}, {33, "IHRH"},
    {34, "FHRRegions"}, {35, "FHRDisabled"}, {36, "FHRWords"}, {37, "FHRX"}, {38, "FHRM"}, {39, "FHRR"},
    {40, "FHRO"}, {41, "FHRZ"}, {42, "FHRP"}, {43, "FHRL"}, {44, "FHRW"}, {45, "FHRH"}, {46, "FHRC"},
    {47, "2DHRRegions"}, {48, "2DHRDisabled"}, {49, "2DHRWords"}, {50, "2DHRX"}, {51, "2DHRM"}, {52, "2DHRR"},
    {53, "2DHRZ"}, {54, "2DHRP"},
    {55, "MMHRRegions"}, {56, "MMHRDisabled"}, {57, "MMHRR"}, {58, "MMHRO"}, {59, "MMHRZ"}, {60, "MMHRP"},
    {61, "MM2HRRegions"}, {62, "MM2HRDisabled"}, {63, "MM2HRW"}, {64, "MM2HRL"}, {65, "MM2HRH"}, {66, "MM2HRR"},
    {67, "MMEHRRegions"}, {68, "MMEHRDisabled"}, {69, "MMEHRR"}, {70, "MMEHRO"}, {71, "MMEHRZ"}, {72, "MMEHRP"},
    {73, "MMEHRW"}, {74, "MMEHRL"}, {75, "MMEHRH"}, {76, "MMEHRC"},
    {77, "familiarw3d_wheelonly"}, {78, "familiarw3d_default"}, {79, "familiarw3d_viewobject"},
    {80, "familiarw3d_tourbuilding"}, {81, "familiarw3d_fullnav"}, {82, "familiarw3d_largewheel"},
    {83, "familiarw3d_regions"},
    {84, "newto3d_wheelonly"}, {85, "newto3d_default"}, {86, "newto3d_viewobject"}, {87, "newto3d_tourbuilding"},
    {88, "newto3d_regions"},
    {89, "HRborderI"}, {90, "HRborderA"}, {91, "HRbracket"}, {92, "HRbracketS"}, {93, "HRwalkI"}, {94, "HRwalkA"},
    {95, "HRheight"}, {96, "HRheighthandleI"}, {97, "HRheighthandleA"}, {98, "HRforward"},
    {99, "HRforwardhandle"}, {100, "HRrewind"}, {101, "HRrollTicks"}, {102, "slideNormal"},
    {103, "slideHighlight"}, {104, "slideSelect"}, {105, "slideSelectHighlight"}, {106, "newSlide"},
    {107, "newSlideHighlight"}, {108, "overlayItem"}, {109, "overlayItemHighlight"}, {110, "overlayItemSelect"},
    {111, "overlayItemSelectHighlight"}, {112, "newLittleSlide"}, {113, "newLittleSlideHighlight"},
    {114, "titlebar-blank-tall"}, {115, "titlebar-blank-short"}, {116, "sequence-open-bg"}, {117, "shot-target"},
    {118, "shot-target-highlight"}, {119, "shot-pause"}, {120, "shot-pause-highlight"}, {121, "shot-edit"},
    {122, "shot-edit-hover"}, {123, "shot-play"}, {124, "shot-play-highlight"}, {125, "sequence-target"},
    {126, "sequence-target-highlight"}, {127, "sequence-pause"}, {128, "sequence-pause-highlight"},
    {129, "sequence-play"}, {130, "sequence-play-highlight"}, {131, "sequence-record"},
    {132, "sequence-record-highlight"}, {133, "recordButton"}, {134, "recordButtonHighlight"},
    {135, "importButton"}, {136, "importButtonHighlight"}, {137, "closeButton"}, {138, "closeButtonHighlight"},
    {139, "closeButtonPress"}, {140, "pause"}, {141, "pauseHighlight"}, {142, "pausePress"}, {143, "play"},
    {144, "playHighlight"}, {145, "playPress"}, {146, "shotUiLoop"}, {147, "shotUiLoopHighlight"},
    {148, "shotUiNoLoop"}, {149, "shotUiNoLoopHighlight"}, {150, "stop"}, {151, "stopHighlight"},
    {152, "stopPress"}, {153, "ShotBar"}, {154, "SetBar"}, {155, "NavBarClose"}, {156, "NavBarCustomize"},
    {157, "NavBarFlyout"}, {158, "NavBarGripHorizontal"}, {159, "NavBarGripVertical"},
    {160, "NavBarMoreHorizontal"}, {161, "NavBarMoreVertical"}, {162, "NavBarGyrant"}, {163, "NavBarFullNav"},
    {164, "NavBarMiniFullNav"}, {165, "NavBarMiniObject"}, {166, "NavBarMiniBuilding"}, {167, "NavBarEasyObject"},
    {168, "NavBarEasyBuilding"}, {169, "NavBar2DWheel"}, {170, "NavBarLookAt"}, {171, "NavBarOrbit"},
    {172, "NavBarOrbitCon"}, {173, "NavBarPan"}, {174, "NavBarZoom"}, {175, "NavBarZoomWin"},
    {176, "NavBarZoomSel"}, {177, "NavBarZoomAll"}, {178, "NavBarReelcast"}, {179, "NavBarCornerTL"},
    {180, "NavBarCornerTR"}, {181, "NavBarCornerBL"}, {182, "NavBarCornerBR"}, {183, "NavBarCornerTLS"},
    {184, "NavBarCornerTRS"}, {185, "NavBarCornerBLS"}, {186, "NavBarCornerBRS"}, {187, "NavBar2D"},
    {188, "NavBarCenter"}, {189, "NavBarFly"}, {190, "NavBarObject"}, {191, "NavBarWalk"},
};

} // namespace Navora
