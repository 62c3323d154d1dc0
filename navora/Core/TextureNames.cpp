#include "TextureNames.h"

#include <cstring>

namespace Navora {

namespace {

struct Entry {
    TextureID id;
    const char* name;
};

// The cube's images 0 to 15; the wheels' images from id 16 on, wheel type by wheel type: the region
// map, the wheel with nothing lit, its lettering (large wheels), then the
// region pictures in the order of the wheel's region table; then the welcome
// balloon's pictures and maps.
const Entry kEntries[] = {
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
};

} // namespace

const char* TextureNames::Name(TextureID id)
{
    for (const Entry& e : kEntries) {
        if (e.id == id)
            return e.name;
    }
    return nullptr;
}

TextureID TextureNames::Find(const char* name)
{
    if (!name)
        return kTextureNone;
    for (const Entry& e : kEntries) {
        if (std::strcmp(e.name, name) == 0)
            return e.id;
    }
    return kTextureNone;
}

} // namespace Navora
