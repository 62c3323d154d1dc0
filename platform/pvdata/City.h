#pragma once

#include "DatabaseObject.h"

#include "BBox.h"

namespace zyl {

// The model item: the one record that describes the model as a whole
// (name, extent, coordinate system text, length unit, generation time,
// sky, maximum tile size). read() loads it; write() stores it (inserting
// it when the model has none).
class PVDATA_EXPORT City : public DatabaseObject {
public:
    explicit City(const std::shared_ptr<Database>& database);

    static const wchar_t* ClassName() { return L"City"; }
    static const wchar_t* _Geometry() { return L"Geometry"; }
    static const wchar_t* _CoordSysWkt() { return L"CoordSysWkt"; }
    // The system the user works in, apart from the model's own system
    // (CoordSysWkt, which the model's geometry is stored in).
    static const wchar_t* _UserCoordSysWkt() { return L"UserCoordSysWkt"; }
    static const wchar_t* _LengthUnit() { return L"LengthUnit"; }
    static const wchar_t* _GenerateDateTime() { return L"GenerateDateTime"; }
    static const wchar_t* _SkyType() { return L"SkyType"; }
    static const wchar_t* _SkyTex() { return L"SkyTex"; }
    static const wchar_t* _MaxTileSize() { return L"MaxTileSize"; }
    static const wchar_t* _Sketch() { return L"Sketch"; }

    // Reads the model item; false when the model has none.
    bool read();
    bool write();

    // The extent as stored (a rectangle); empty when none is stored.
    BBox<2, double> getExtent() const;
    bool setExtent(const BBox<2, double>& box);
    std::wstring getCoordSysWkt() const { return getStringValue(_CoordSysWkt()); }
    bool setCoordSysWkt(const std::wstring& wkt) { return setValue(_CoordSysWkt(), wkt); }
    std::wstring getLengthUnit() const { return getStringValue(_LengthUnit()); }
    bool setLengthUnit(const std::wstring& unit) { return setValue(_LengthUnit(), unit); }
    std::wstring getGenerateDateTime() const { return getStringValue(_GenerateDateTime()); }
    bool setGenerateDateTime(const std::wstring& when) { return setValue(_GenerateDateTime(), when); }
    int getSkyType() const { return static_cast<int>(getInt(_SkyType())); }
    bool setSkyType(int type) { return setValue(_SkyType(), type); }
    std::wstring getSkyTex() const { return getStringValue(_SkyTex()); }
    bool setSkyTex(const std::wstring& texture) { return setValue(_SkyTex(), texture); }
    int getMaxTileSize() const { return static_cast<int>(getInt(_MaxTileSize())); }
    bool isMaxTileSizeNull() const { return isNull(_MaxTileSize()); }
    bool setMaxTileSize(int size) { return setValue(_MaxTileSize(), size); }
    // The sketch display: Sketch2D shows the markups (the sketches of the
    // drawing tools) in the view, Sketch3D (and no value) shows only the
    // features made of them.
    static const wchar_t* Sketch2D() { return L"2D"; }
    static const wchar_t* Sketch3D() { return L"3D"; }
    std::wstring getSketch() const { return getStringValue(_Sketch()); }
    bool getSketch2DMode() const { return !isNull(_Sketch()) && getSketch() == Sketch2D(); }
};

} // namespace zyl
