// The wheel's seven region tables and the building of a wheel's menu from
// them. Regions that share a colour key are alternatives for one spot of
// the region map; the modifier keys switch between them by their numbers
// in these tables (Helmring::KeyDown, Helmring::KeyUp), so the order of the
// rows is part of the wheel's behaviour.
#include "Helmring.h"

#include "CenterRegionListener.h"
#include "CloseRegionListener.h"
#include "ForwardRegionListener.h"
#include "HeightRegionListener.h"
#include "HelmringStrings.h"
#include "LookMoveRegionListener.h"
#include "LookRegionListener.h"
#include "MenuRegionListener.h"
#include "NullRegionListener.h"
#include "OrbitRegionListener.h"
#include "PanRegionListener.h"
#include "PivotPickRegionListener.h"
#include "RewindRegionListener.h"
#include "RollRegionListener.h"
#include "TextureNames.h"
#include "TrackMenu.h"
#include "WalkRegionListener.h"
#include "ZoomRegionListener.h"

#include <vector>

namespace Navora {

namespace {

// Selects the listener class in MakeListener. A new kind needs a case there, or its regions get a
// null listener.
enum class Kind {
    Inert,
    Close,
    Menu,
    Rewind,
    Center,
    Orbit,
    Zoom,
    Forward,
    Look,
    Height,
    PivotPick,
    Roll,
    Pan,
    LookMove,
    Walk
};

// Which setting picks between a row's two tooltips.
enum class TipChoice { Fixed, ShiftZoomsRectangle, ShiftLooksAt };

// Marks an absent string in a row, be it caption, tooltip, cursor text or one of the listener's
// label and message arguments.
constexpr int N = kStringNone;

// One region of a wheel as plain data. The colour is its key in the region map; what a, b, c, f1
// and f2 mean depends on the kind, and kinds not named below ignore them.
struct Row {
    Vector3 color;
    Kind kind;
    // Listener arguments: Orbit (pivot label, message, keep scene up),
    // Zoom (pivot label, max-in, max-out, limit at target, rectangle),
    // Center (pivot label), LookMove (look-at allowed).
    int a, b, c;
    bool f1, f2;
    const char* highlight;
    int caption;
    int tooltip; // with the choosing setting on
    int cursorText;
    CursorID cursor;
    // Whether the region starts enabled. Among rows that share a colour exactly one is on, and it
    // is the one that works until a modifier key switches to another.
    bool on;
    bool wrap;
    int regionId;
    TipChoice choice;
    int tooltipOff; // with the choosing setting off
};

// Makes the plain row that the helpers below refine: no listener arguments and a fixed tooltip,
// which is stored in both tooltip fields.
Row R(Vector3 color, Kind kind, const char* highlight, int caption, int tooltip, int cursorText, CursorID cursor,
      bool on, bool wrap, int regionId)
{
    return Row{color,   kind,    0,          0,      0,  false, false,    highlight,
               caption, tooltip, cursorText, cursor, on, wrap,  regionId, TipChoice::Fixed,
               tooltip};
}

// Sets all five listener arguments at once, so those left out return to 0 or false. The row is
// taken and returned by value, which lets the helpers nest.
Row WithArgs(Row row, int a, int b = 0, int c = 0, bool f1 = false, bool f2 = false)
{
    row.a = a;
    row.b = b;
    row.c = c;
    row.f1 = f1;
    row.f2 = f2;
    return row;
}

// Changes f1 alone, for LookMove rows, where it allows the look-at.
Row WithFlag(Row row, bool f1)
{
    row.f1 = f1;
    return row;
}

// The row's own tooltip becomes the one for the setting switched on, and off is the one for the
// setting switched off. A row with 12 and an off value of 11 shows 12 or 11.
Row Tip(Row row, TipChoice choice, int off)
{
    row.choice = choice;
    row.tooltipOff = off;
    return row;
}

// These must equal the colours painted in the region maps. A colour has no fixed meaning across
// wheels: red is Orbit in the first table below and Look in the second.
const Vector3 kCyan(0, 1, 1), kDarkGreen(0, 0.5, 0), kYellow(1, 1, 0), kBlue(0, 0, 1), kRed(1, 0, 0), kGreen(0, 1, 0),
    kPurple(0.5, 0, 0.5), kDarkBlue(0, 0, 0.5), kDarkRed(0.5, 0, 0), kGrey(0.5, 0.5, 0.5), kMagenta(1, 0, 1),
    kOlive(0.5, 0.5, 0);

// Short cursor names for the tables. They can stand beside Kind::Orbit, Kind::Zoom and the rest
// because Kind is a scoped enumeration.
constexpr CursorID Arrow = CursorArrow, Blank = CursorBlank, Orbit = CursorOrbit, Zoom = CursorZoom, Pan = CursorPan,
                   Look = CursorLook, Walk = CursorWalk;

// Everything BuildWheel needs for one menu. The mini wheels have large false and no words picture;
// large also affects the menu cursor and the smoothing of edges.
struct Wheel {
    const char* regions;
    MenuID menuId;
    bool large;
    const char* disabled;
    const char* words;
    std::vector<Row> rows;
};

// Each colour occurs once here, so no row has an alternative. Orbit keeps the scene up, and Zoom
// stops at the target and has messages for both limits.
std::vector<Row> ViewObjectRows()
{
    return {
        R(kCyan, Kind::Close, "EHRX", N, 22, N, Arrow, true, true, 1),
        R(kDarkGreen, Kind::Menu, "EHRM", N, 23, N, Arrow, true, true, 4),
        R(kYellow, Kind::Rewind, "EHRR", N, 26, N, Blank, true, true, 7),
        WithArgs(R(kBlue, Kind::Center, "EHRC", N, 21, 48, Arrow, true, false, 0), StrBallCenter),
        WithArgs(R(kRed, Kind::Orbit, "EHRO", N, 24, 51, Orbit, true, true, 5), StrBallPivot, N, 0, true),
        WithArgs(R(kGreen, Kind::Zoom, "EHRZ", N, 27, 56, Zoom, true, true, 10), StrBallCenter, StrHudMaxIn,
                 StrHudMaxOut, true, false),
    };
}

// None of these kinds takes extra arguments, so plain rows are enough.
std::vector<Row> TourBuildingRows()
{
    return {
        R(kCyan, Kind::Close, "IHRX", N, 14, N, Arrow, true, true, 1),
        R(kDarkGreen, Kind::Menu, "IHRM", N, 17, N, Arrow, true, true, 4),
        R(kBlue, Kind::Rewind, "IHRR", N, 18, N, Blank, true, true, 7),
        R(kGreen, Kind::Forward, "IHRF", N, 15, N, Blank, true, true, 2),
        R(kRed, Kind::Look, "IHRL", N, 16, 50, Look, true, true, 3),
        R(kYellow, Kind::Height, "IHRH", N, 19, N, Blank, true, true, 9),
    };
}

// Three colours have alternatives: blue in rows 3 to 5 (Orbit, PivotPick, Roll), yellow in rows 6
// and 7 (two Zooms), dark red in rows 10 and 11 (Walk, Height). A row inserted above them shifts
// these numbers, and the key handling has to follow.
std::vector<Row> FullNavigationRows()
{
    return {
        R(kCyan, Kind::Close, "FHRX", N, 1, N, Arrow, true, true, 1),
        R(kPurple, Kind::Menu, "FHRM", N, 4, N, Arrow, true, true, 4),
        R(kRed, Kind::Rewind, "FHRR", N, 7, N, Blank, true, true, 7),
        WithArgs(R(kBlue, Kind::Orbit, "FHRO", N, 5, 51, Orbit, true, true, 5), StrBallPivot, StrHudOrbitRoll, 0,
                 false),
        R(kBlue, Kind::PivotPick, "FHRO", N, 5, 51, Arrow, false, false, 5),
        R(kBlue, Kind::Roll, "FHRO", N, 5, N, Blank, false, true, 5),
        WithArgs(R(kYellow, Kind::Zoom, "FHRZ", N, 11, 56, Zoom, false, true, 10), StrBallPivot, N, N, false, true),
        Tip(WithArgs(R(kYellow, Kind::Zoom, "FHRZ", N, 12, 56, Zoom, true, true, 10), StrBallPivot, N, N, false, true),
            TipChoice::ShiftZoomsRectangle, 11),
        R(kGreen, Kind::Pan, "FHRP", N, 6, 52, Pan, true, true, 6),
        Tip(WithFlag(R(kDarkBlue, Kind::LookMove, "FHRL", N, 13, 50, Look, true, true, 3), true),
            TipChoice::ShiftLooksAt, 3),
        R(kDarkRed, Kind::Walk, "FHRW", N, 9, N, Walk, true, true, 8),
        R(kDarkRed, Kind::Height, "FHRW", N, 9, N, Blank, false, true, 8),
        R(kDarkGreen, Kind::Height, "FHRH", N, 8, N, Blank, true, true, 9),
        WithArgs(R(kGrey, Kind::Center, "FHRC", N, 0, 48, Arrow, true, false, 0), StrBallPivot),
    };
}

// Zoom and Pan carry no tooltip, only a cursor text. No colour is shared, so there are no
// alternatives.
std::vector<Row> TwoDRows()
{
    return {
        R(kCyan, Kind::Close, "2DHRX", N, 1, N, Arrow, true, true, 1),
        R(kDarkGreen, Kind::Menu, "2DHRM", N, 4, N, Arrow, true, true, 4),
        R(kBlue, Kind::Rewind, "2DHRR", N, 7, N, Blank, true, true, 7),
        WithArgs(R(kRed, Kind::Zoom, "2DHRZ", N, N, 56, Zoom, true, true, 10), StrBallCenter, N, N, false, true),
        R(kGreen, Kind::Pan, "2DHRP", N, N, 52, Pan, true, true, 6),
    };
}

// Region 0 of every mini wheel: an inert ring, the one region whose edges
// are smoothed.
Row InertRing(Vector3 color)
{
    // Starts disabled, and its colour must differ from those of the wheel's other rows. It counts
    // in the numbering, so the first working row of a mini wheel is row 1.
    return R(color, Kind::Inert, "MMHRDisabled", N, N, N, Arrow, false, true, -1);
}

// Blue is shared by rows 2 to 4 and yellow by rows 5 and 6. The Zoom in row 5, off at first, is
// the one that limits at the target and has messages for both ends.
std::vector<Row> MiniViewObjectRows()
{
    return {
        InertRing(kMagenta),
        R(kRed, Kind::Rewind, "MMHRR", 65, 26, N, Blank, true, true, 7),
        WithArgs(R(kBlue, Kind::Orbit, "MMHRO", 63, 24, 51, Orbit, true, true, 5), StrBallPivot, StrHudOrbitRoll, 0,
                 false),
        R(kBlue, Kind::PivotPick, "MMHRO", 63, 24, 51, Arrow, false, true, 5),
        R(kBlue, Kind::Roll, "MMHRO", 63, 24, N, Blank, false, true, 5),
        WithArgs(R(kYellow, Kind::Zoom, "MMHRZ", 67, 27, 56, Zoom, false, true, 10), StrBallPivot, StrHudMaxIn,
                 StrHudMaxOut, true, true),
        Tip(WithArgs(R(kYellow, Kind::Zoom, "MMHRZ", 67, 12, 56, Zoom, true, true, 10), StrBallPivot, N, N, false,
                     true),
            TipChoice::ShiftZoomsRectangle, 27),
        R(kGreen, Kind::Pan, "MMHRP", 64, 25, 52, Pan, true, true, 6),
    };
}

// Rows 1 and 2 share dark red, with the same highlight, caption and tooltip, so switching from
// Walk to Height changes the cursor and the listener but not the look of the region.
std::vector<Row> MiniTourBuildingRows()
{
    return {
        InertRing(kPurple),
        R(kDarkRed, Kind::Walk, "MM2HRW", 66, 20, N, Walk, true, true, 8),
        R(kDarkRed, Kind::Height, "MM2HRW", 66, 20, N, Blank, false, true, 8),
        Tip(WithFlag(R(kDarkBlue, Kind::LookMove, "MM2HRL", 62, 13, 50, Look, true, true, 3), true),
            TipChoice::ShiftLooksAt, 16),
        R(kDarkGreen, Kind::Height, "MM2HRH", 61, 19, N, Blank, true, true, 9),
        R(kRed, Kind::Rewind, "MM2HRR", 65, 18, N, Blank, true, true, 7),
    };
}

// Blue is shared by rows 2 to 4, yellow by rows 5 and 6, dark red by rows 8 and 9. The numbers
// differ from those of the large wheel, since the ring comes first and there are no Close and Menu
// rows.
std::vector<Row> MiniFullNavigationRows()
{
    return {
        InertRing(kPurple),
        R(kRed, Kind::Rewind, "MMEHRR", 65, 7, N, Blank, true, true, 7),
        WithArgs(R(kBlue, Kind::Orbit, "MMEHRO", 63, 5, 51, Orbit, true, true, 5), StrBallPivot, StrHudOrbitRoll, 0,
                 false),
        R(kBlue, Kind::PivotPick, "MMEHRO", 63, 5, 51, Arrow, false, false, 5),
        R(kBlue, Kind::Roll, "MMEHRO", 63, 24, N, Blank, false, true, 5),
        WithArgs(R(kYellow, Kind::Zoom, "MMEHRZ", 67, 11, 56, Zoom, false, true, 10), StrBallPivot, N, N, false, true),
        Tip(WithArgs(R(kYellow, Kind::Zoom, "MMEHRZ", 67, 12, 56, Zoom, true, true, 10), StrBallPivot, N, N, false,
                     true),
            TipChoice::ShiftZoomsRectangle, 11),
        R(kGreen, Kind::Pan, "MMEHRP", 64, 6, 52, Pan, true, true, 6),
        R(kDarkRed, Kind::Walk, "MMEHRW", 66, 9, N, Walk, true, true, 8),
        R(kDarkRed, Kind::Height, "MMEHRW", 66, 9, N, Blank, false, true, 8),
        Tip(WithFlag(R(kDarkBlue, Kind::LookMove, "MMEHRL", 62, 13, 50, Look, true, true, 3), true),
            TipChoice::ShiftLooksAt, 3),
        R(kDarkGreen, Kind::Height, "MMEHRH", 61, 8, N, Blank, true, true, 9),
        WithArgs(R(kOlive, Kind::Center, "MMEHRC", 59, 0, 48, Arrow, true, false, 0), StrBallPivot),
    };
}

// Builds the description afresh on every call. Any type not listed gives the mini full navigation
// wheel, so the caller has to check the range first.
Wheel WheelOf(unsigned type)
{
    switch (type) {
    case HelmringViewObject: return {"EHRRegions", MenuID(1), true, "EHRDisabled", "EHRWords", ViewObjectRows()};
    case HelmringTourBuilding: return {"IHRRegions", MenuID(0), true, "IHRDisabled", "IHRWords", TourBuildingRows()};
    case HelmringFullNavigation:
        return {"FHRRegions", MenuID(2), true, "FHRDisabled", "FHRWords", FullNavigationRows()};
    case HelmringTwoD: return {"2DHRRegions", MenuID(3), true, "2DHRDisabled", "2DHRWords", TwoDRows()};
    case HelmringMiniViewObject:
        return {"MMHRRegions", MenuID(2), false, "MMHRDisabled", nullptr, MiniViewObjectRows()};
    case HelmringMiniTourBuilding:
        return {"MM2HRRegions", MenuID(2), false, "MM2HRDisabled", nullptr, MiniTourBuildingRows()};
    default: return {"MMEHRRegions", MenuID(2), false, "MMEHRDisabled", nullptr, MiniFullNavigationRows()};
    }
}

// A null name gives no picture, which is how the mini wheels go without words.
std::unique_ptr<ResourceIcon2D> Picture(const char* name)
{
    return name ? std::make_unique<ResourceIcon2D>(TextureNames::Find(name)) : nullptr;
}

// A region's objects until the menu takes them: released into the menu's
// keeping when it accepts the record, freed here when it does not.
struct RegionObjects {
    std::unique_ptr<RegionListener> listener;
    std::unique_ptr<ResourceIcon2D> highlightImage;
    std::unique_ptr<ResourceIcon2D> overlayImage;

    // Puts plain pointers into the record while the objects stay owned here, so this struct must
    // outlive the call that offers the record to the menu.
    void Lend(RegionListenerState& region) const
    {
        region.listener = listener.get();
        region.highlightImage = highlightImage.get();
        region.overlayImage = overlayImage.get();
    }
    // Gives up ownership without deleting. Call it only after the menu has accepted the record;
    // earlier, a refusal would leak the objects.
    void HandOver()
    {
        listener.release();
        highlightImage.release();
        overlayImage.release();
    }
};

// Turns the row's kind into a listener and passes on just the arguments which that kind
// understands.
std::unique_ptr<RegionListener> MakeListener(const Row& row, TrackMenu* menu, Helmring* wheel)
{
    switch (row.kind) {
    case Kind::Inert: return std::make_unique<NullRegionListener>(menu);
    case Kind::Close: return std::make_unique<CloseRegionListener>(menu, wheel);
    case Kind::Menu: return std::make_unique<MenuRegionListener>(menu, wheel);
    case Kind::Rewind: return std::make_unique<RewindRegionListener>(menu, wheel);
    case Kind::Center: return std::make_unique<CenterRegionListener>(menu, wheel, row.a);
    case Kind::Orbit: return std::make_unique<OrbitRegionListener>(menu, wheel, row.a, row.b, row.f1);
    case Kind::Zoom: return std::make_unique<ZoomRegionListener>(menu, wheel, row.a, row.b, row.c, row.f1, row.f2);
    case Kind::Forward: return std::make_unique<ForwardRegionListener>(menu, wheel);
    case Kind::Look: return std::make_unique<LookRegionListener>(menu, wheel);
    case Kind::Height: return std::make_unique<HeightRegionListener>(menu, wheel);
    case Kind::PivotPick: return std::make_unique<PivotPickRegionListener>(menu, wheel);
    case Kind::Roll: return std::make_unique<RollRegionListener>(menu, wheel);
    case Kind::Pan: return std::make_unique<PanRegionListener>(menu, wheel);
    case Kind::LookMove: return std::make_unique<LookMoveRegionListener>(menu, wheel, row.f1);
    case Kind::Walk: return std::make_unique<WalkRegionListener>(menu, wheel);
    }
    // Every enumerator returns above, so this serves only a value outside the enumeration.
    return nullptr;
}

} // namespace

// Fills the menu of one wheel type: region map, cursor, default region, then one region per row.
// The menu must already be in menus; a type out of range counts as success and builds nothing.
bool Helmring::BuildWheel(unsigned type)
{
    if (type >= kWheelCount)
        return true;
    TrackMenu* menu = menus[type].get();
    const Wheel wheel = WheelOf(type);
    menu->SetImage(TextureNames::Find(wheel.regions));
    menu->SetMenuID(wheel.menuId);
    // Large wheels keep the arrow. A mini wheel shows it only from size 128 up: 128 gives the
    // arrow, 127 a blank cursor.
    if (wheel.large)
        menu->menuCursor = CursorArrow;
    else
        menu->menuCursor = parameters.miniWheelSize >= 128 ? CursorArrow : CursorBlank;
    // The menu gets the addresses of the settings, not their values, so parameters must stay where
    // it is for as long as the menu uses them.
    if (type >= HelmringFullNavigation) {
        menu->SetDisplayFlags(&parameters.showToolTips, &parameters.showHUDMessages, &parameters.showToolCursorText);
    }

    RegionListenerState base;
    base.color = Vector3(0, 0, 0);
    // Every region gets its own words picture, although the texture is the same, because each
    // accepted record hands its objects over separately.
    RegionObjects baseObjects{std::make_unique<NullRegionListener>(menu), Picture(wheel.disabled),
                              Picture(wheel.words)};
    baseObjects.Lend(base);
    // Only the default region's words are dimmed to half; the overlays made for the rows below
    // keep their initial opacity. Mini wheels have no overlay, hence the test.
    if (base.overlayImage)
        base.overlayImage->SetOpacity(0.5);
    base.activeCursor = CursorArrow;
    base.enabled = true;
    base.wrapCursorText = true;
    base.regionId = HelmringRegionNone;
    // If the menu refuses the record, baseObjects keeps the objects and frees them when the
    // function ends.
    if (menu->SetDefaultRegion(base))
        baseObjects.HandOver();

    // Rows are offered strictly in table order, which is the order the modifier keys rely on.
    for (std::size_t i = 0; i < wheel.rows.size(); ++i) {
        const Row& row = wheel.rows[i];
        RegionListenerState region;
        region.color = row.color;
        RegionObjects objects{MakeListener(row, menu, this), Picture(row.highlight), Picture(wheel.words)};
        objects.Lend(region);
        region.captionStringId = row.caption;
        // The setting is read once, while building, and only the resulting id is stored. With
        // shiftLooksAt off, the look row of the mini tour wheel gets 16 instead of 13.
        switch (row.choice) {
        case TipChoice::Fixed: region.tooltipStringId = row.tooltip; break;
        case TipChoice::ShiftZoomsRectangle:
            region.tooltipStringId = parameters.shiftZoomsRectangle ? row.tooltip : row.tooltipOff;
            break;
        case TipChoice::ShiftLooksAt:
            region.tooltipStringId = parameters.shiftLooksAt ? row.tooltip : row.tooltipOff;
            break;
        }
        region.cursorTextStringId = row.cursorText;
        region.activeCursor = row.cursor;
        // Row 0 is the ring only in a mini wheel; in a large one it is Close, so both conditions
        // are needed.
        region.smoothEdges = !wheel.large && i == 0;
        region.enabled = row.on;
        region.wrapCursorText = row.wrap;
        // Alternatives share this id as well: Orbit, PivotPick and Roll all have 5, so the id does
        // not tell which of them is active.
        region.regionId = row.regionId;
        // Without a region map the menu takes nothing; the record's objects
        // are still ours and go with this scope.
        if (menu->AddRegion(region))
            objects.HandOver();
    }
    // Refused regions do not change the result.
    return true;
}

} // namespace Navora
