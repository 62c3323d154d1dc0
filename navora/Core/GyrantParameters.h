/*
 * Holds plain settings with usable defaults, so a newly constructed record already describes a
 * complete cube. Gyrant keeps one by value and hands out a mutable reference through
 * GetParameters, so a write lands in the cube's own copy with no setter in between. Nothing here
 * checks ranges or keeps related members in step; whoever changes one value must adjust those that
 * depend on it.
 */
#pragma once

#include "pvnavoraui_export.h"

#include <cstdint>

namespace Navora {

// Everything the orientation cube needs: size and corner, opacity, which
// parts are drawn, geometry in cube units (outer half-size 0.095), colours
// (RGB 0..1), the click transition and the drag behaviour. One lives inside
// each cube; the host persists the members keyed "Navora/Gyrant/...".
// A value type.
class PVNAVORAUI_EXPORT GyrantParameters {
public:
    GyrantParameters();
    virtual ~GyrantParameters();
    GyrantParameters(const GyrantParameters&) = default;
    GyrantParameters& operator=(const GyrantParameters&) = default;

    std::int32_t size = 0;           // 0 automatic, 1 tiny, 2 small, 3 medium, 4 large
    std::int32_t screenLocation = 0; // 0 top right, 1 bottom right, 2 top left, 3 bottom left
    float minOpacity = 0.5f;
    bool visible = true;
    bool suspended = false;
    std::int32_t largeSize = 170;
    std::int32_t mediumSize = 120;
    std::int32_t smallSize = 70;
    std::int32_t tinySize = 35;
    float autoSizeFactor = 0.17f;
    // While this is false, Gyrant's queries report no control as hovered or pressed, and
    // GetHoveredControl gives -1 whatever the cursor is over.
    bool showControls = true;
    bool showHome = true;
    bool drawUCSMenu = false;
    bool drawFaceLabels = true;
    bool highlightHovered = true;
    bool highlightClosest = true;
    bool drawCompass = false;
    bool pickParts = true;
    bool facesOnly = false;
    bool alwaysShowControls = false;
    bool dragEnabled = true;
    bool dragSnap = true;
    std::int32_t dragThreshold = 4;
    float compassRingScale = 1.03f;
    // Together with shellDepth this makes up the outer half-size: 0.06 + 0.035 = 0.095. Change one
    // and the other must follow if the cube is to keep its size.
    float innerHalfSize = 0.06f;
    float shellDepth = 0.035f;
    float partInset = 0.0f;
    float faceArrowSize = 0.025f;
    float faceArrowDistance = 0.035f;
    float shadowMargin = 0.0625f;
    float shadowDrop = 0.0175f;
    float compassMargin = 0.2f;
    float compassLetterDistance = 0.1f;
    float compassAngle = 0.0f;
    float rollArrowSize = 0.5f;
    float homeSize = 0.14f;
    float homePos[2] = {0.77f, 0.125f};
    float homePosCompass[2] = {1.2f, 0.125f};
    float lockSize = 0.14f;
    // The locked positions lie one lockSize further along the first coordinate than the unlocked
    // ones, 0.77 + 0.14 = 0.91 and, with the compass, 1.2 + 0.14 = 1.34, so a new lockSize calls
    // for new values here.
    float homePosLocked[2] = {0.91f, 0.125f};
    float homePosLockedCompass[2] = {1.34f, 0.125f};
    float menuSize = 0.12f;
    float menuPos[2] = {0.125f, 0.77f};
    float menuPosCompass[2] = {0.125f, 1.2f};
    float ucsMenuPos[2] = {0.45f, 0.86f};
    float ucsMenuPosCompass[2] = {0.675f, 1.4f};
    float faceColor[3] = {0.89f, 0.89f, 0.89f};
    float highlightColor[3] = {0.71f, 0.84f, 0.95f};
    float closestColor[3] = {0.74f, 0.77f, 0.81f};
    float edgeColor[3] = {0.44f, 0.44f, 0.44f};
    float hoverOverlayColor[3] = {0.0f, 0.38f, 0.75f};
    float faceLabelColor[3] = {0.14f, 0.17f, 0.21f};
    float compassLetterColor[3] = {0.882353f, 0.882353f, 0.882353f};
    float compassLetterHighlightColor[3] = {0.505882f, 0.74902f, 0.996078f};
    float shadowOpacity = 0.5f;
    float compassOpacity = 1.0f;
    float faceLabelOpacity = 0.75f;
    float transitionDuration = 0.5f; // 0 jumps
    float dragOrbitSpeed = 10.0f;
    bool zoomToFitScene = true;
    bool preserveSceneUp = true;
    bool keepUpOverrideValue = false;
    bool keepUpOverride = false;
    bool orientToUCS = true;
    float cameraFieldOfView = 15.0f;
    float cameraDistance = 0.9f;
    float marginX = -0.05f;
    float marginY = -0.05f;
    float compassBoxFactor = 1.5f;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    float opacityStep = 0.01f;
};

} // namespace Navora
