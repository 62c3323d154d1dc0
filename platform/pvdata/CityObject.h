#pragma once

#include "DatabaseObject.h"

#include "BBox.h"
#include "VexaTypes.h"

class VexaStringValue;

namespace zyl {

// A record of a feature class of a city model (every class with the
// system columns of a city object): external id, data-source id (the GUID
// of the import configuration that wrote it; "INVALID" and "-1" are used as
// marks), elevation offset, name, description, link, tooltip, geometry
// (VGF bytes).
class PVDATA_EXPORT CityObject : public DatabaseObject {
public:
    CityObject(const std::shared_ptr<Database>& database, const std::wstring& className);

    static const wchar_t* _ExternalID() { return L"ExternalID"; }
    static const wchar_t* _DataSourceID() { return L"DataSourceID"; }
    static const wchar_t* _ElevationOffset() { return L"ElevationOffset"; }
    static const wchar_t* _Geometry() { return L"Geometry"; }
    static const wchar_t* _Link() { return L"Link"; }
    static const wchar_t* _ToolTip() { return L"ToolTip"; }
    static const wchar_t* _CreationDate() { return L"CreationDate"; }
    static const wchar_t* _TerminationDate() { return L"TerminationDate"; }

    std::wstring getExternalID() const { return getStringValue(_ExternalID()); }
    bool setExternalID(const std::wstring& id) { return setValue(_ExternalID(), id); }
    std::wstring getDataSourceID() const { return getStringValue(_DataSourceID()); }
    bool setDataSourceID(const std::wstring& id) { return setValue(_DataSourceID(), id); }
    double getElevationOffset() const { return getDoubleValue(_ElevationOffset()); }
    bool setElevationOffset(double offset) { return setValue(_ElevationOffset(), offset); }
    std::wstring getLink() const { return getStringValue(_Link()); }
    std::wstring getToolTip() const { return getStringValue(_ToolTip()); }

    // The geometry as VGF bytes; empty when null.
    std::vector<unsigned char> getGeometry() const { return getBlobValue(_Geometry()); }
    bool setGeometry(const unsigned char* vgf, int count) { return setBlobValue(_Geometry(), vgf, count); }
    // From WKT (the data access library's text form); false when it cannot
    // be read.
    bool setGeometryText(const wchar_t* wkt);
    // The 2D box of the current record's geometry; empty without one.
    BBox<2, double> getExtentOfGeometry() const;

    // column op value over a text value; a new filter with one reference.
    static VexaFilter* CreateFilter(const wchar_t* column, const wchar_t* value, VexaComparisonOperations op);
    static VexaFilter* CreateFilterByDataSourceID(const wchar_t* id, VexaComparisonOperations op);
    static VexaFilter* CreateFilterByExternalID(const wchar_t* id, VexaComparisonOperations op);
    // The filter refers to value itself (one more reference): the caller
    // changes it (VexaStringValue::SetString) between uses of the filter.
    static VexaFilter* CreateFilterByExternalID(VexaStringValue* value, VexaComparisonOperations op);

    // The 2D box of the geometries of the records the filter (null: all)
    // selects; the empty box when none matches.
    BBox<2, double> queryExtent(VexaFilter* filter);
};

} // namespace zyl
