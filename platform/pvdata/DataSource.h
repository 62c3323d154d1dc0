#pragma once

#include "DatabaseObject.h"

#include "VexaTypes.h"

namespace zyl {

// A data-source record: one import configuration of the model. Its
// connection string never holds a password in clear: setConnectionString
// stores CONNECTION_PASSWORD_SENTINEL in place of any password (the full
// string lives only in the importers' in-memory credential cache).
//
// Credentials in a connection or configuration string: every form that
// ConnectionCredentials reads ("key=value" lists with User/UID and
// Password/PWD items, ODBC strings with braced values, GDAL's comma form,
// the user information of URLs, "user/password@service"). A configuration
// string is read the same way, and its record keeps it with
// CONNECTION_PASSWORD_SENTINEL in place of the password as well.
class PVDATA_EXPORT DataSource : public DatabaseObject {
public:
    explicit DataSource(const std::shared_ptr<Database>& database);

    static const wchar_t* ClassName() { return L"DataSources"; }
    static const wchar_t* const CONNECTION_PASSWORD_SENTINEL;

    static const wchar_t* _GUID() { return L"GUID"; }
    static const wchar_t* _DataProviderGUID() { return L"DataProviderGUID"; }
    static const wchar_t* _DateOfImport() { return L"DateOfImport"; }
    static const wchar_t* _ConnectionString() { return L"ConnectionString"; }
    static const wchar_t* _TargetClassName() { return L"TargetClassName"; }
    static const wchar_t* _SourceCS() { return L"SourceCS"; }
    static const wchar_t* _PosCS() { return L"PosCS"; }
    static const wchar_t* _AnchorType() { return L"AnchorType"; }
    static const wchar_t* _RenderPriority() { return L"RenderPriority"; }
    static const wchar_t* _Visibility() { return L"Visibility"; }
    static const wchar_t* _Link() { return L"Link"; }
    static const wchar_t* _ToolTip() { return L"ToolTip"; }
    static const wchar_t* _Config() { return L"Config"; }

    std::wstring getGUID() const { return getStringValue(_GUID()); }
    bool setGUID(const std::wstring& guid) { return setValue(_GUID(), guid); }
    std::wstring getDataProviderGUID() const { return getStringValue(_DataProviderGUID()); }
    bool setDataProviderGUID(const std::wstring& guid) { return setValue(_DataProviderGUID(), guid); }
    std::wstring getDateOfImport() const { return getStringValue(_DateOfImport()); }
    bool setDateOfImport(const std::wstring& when) { return setValue(_DateOfImport(), when); }
    std::wstring getConnectionString() const { return getStringValue(_ConnectionString()); }
    // Stores the string with CONNECTION_PASSWORD_SENTINEL as its password
    // when it has one.
    bool setConnectionString(const std::wstring& connection);
    std::wstring getTargetClassName() const { return getStringValue(_TargetClassName()); }
    bool setTargetClassName(const std::wstring& name) { return setValue(_TargetClassName(), name); }
    std::wstring getSourceCS() const { return getStringValue(_SourceCS()); }
    bool setSourceCS(const std::wstring& cs) { return setValue(_SourceCS(), cs); }
    std::wstring getPosCS() const { return getStringValue(_PosCS()); }
    bool setPosCS(const std::wstring& cs) { return setValue(_PosCS(), cs); }
    int getAnchorType() const { return static_cast<int>(getInt(_AnchorType())); }
    bool setAnchorType(int type) { return setValue(_AnchorType(), type); }
    // Position, offset and scaling: three components, each may be null.
    bool setPosition(double x, double y, double z) { return setTriple(L"Position", x, y, z); }
    double getPositionX() const { return getDoubleValue(L"PositionX"); }
    double getPositionY() const { return getDoubleValue(L"PositionY"); }
    double getPositionZ() const { return getDoubleValue(L"PositionZ"); }
    bool isPositionXNull() const { return isNull(L"PositionX"); }
    bool isPositionYNull() const { return isNull(L"PositionY"); }
    bool isPositionZNull() const { return isNull(L"PositionZ"); }
    bool setOffset(double x, double y, double z) { return setTriple(L"Offset", x, y, z); }
    double getOffsetX() const { return getDoubleValue(L"OffsetX"); }
    double getOffsetY() const { return getDoubleValue(L"OffsetY"); }
    double getOffsetZ() const { return getDoubleValue(L"OffsetZ"); }
    bool setScaling(double x, double y, double z) { return setTriple(L"Scaling", x, y, z); }
    double getScalingX() const { return getDoubleValue(L"ScalingX"); }
    double getScalingY() const { return getDoubleValue(L"ScalingY"); }
    double getScalingZ() const { return getDoubleValue(L"ScalingZ"); }
    bool isScalingXNull() const { return isNull(L"ScalingX"); }
    bool isScalingYNull() const { return isNull(L"ScalingY"); }
    bool isScalingZNull() const { return isNull(L"ScalingZ"); }
    // Rotation about x, y and z: three components, each may be null.
    bool setRotation(double x, double y, double z) { return setTriple(L"Rotation", x, y, z); }
    double getRotationX() const { return getDoubleValue(L"RotationX"); }
    double getRotationY() const { return getDoubleValue(L"RotationY"); }
    double getRotationZ() const { return getDoubleValue(L"RotationZ"); }
    int getRenderPriority() const { return static_cast<int>(getInt(_RenderPriority())); }
    bool setRenderPriority(int p) { return setValue(_RenderPriority(), p); }
    bool getVisibility() const { return getBooleanValue(_Visibility()); }
    bool isVisibilityNull() const { return isNull(_Visibility()); }
    bool setVisibility(bool v) { return setValue(_Visibility(), v); }
    std::wstring getLink() const { return getStringValue(_Link()); }
    bool setLink(const std::wstring& link) { return setValue(_Link(), link); }
    std::wstring getToolTip() const { return getStringValue(_ToolTip()); }
    bool setToolTip(const std::wstring& tip) { return setValue(_ToolTip(), tip); }
    std::wstring getConfig() const { return getStringValue(_Config()); }
    bool setConfig(const std::wstring& text) { return setValue(_Config(), text); }

    // GUID op value; a new filter with one reference.
    static VexaFilter* CreateFilterByGUID(const wchar_t* guid, VexaComparisonOperations op);

    // The credentials of a connection string (see above).
    static void extractConnectionCredentials(const std::wstring& connection, bool& hasUser, std::wstring& user,
                                             bool& hasPassword, std::wstring& password);
    // The connection string with its user replaced (null: kept as it is)
    // and its password replaced (null: kept; an item is added when the
    // string has none). The other items keep their order and text.
    static std::wstring replaceConnectionCredentials(const std::wstring& connection, const wchar_t* user,
                                                     const wchar_t* password);
    // The string as a record keeps it: every password it has replaced by
    // CONNECTION_PASSWORD_SENTINEL.
    static std::wstring withHiddenPassword(const std::wstring& text);
    // Whether the string's password is CONNECTION_PASSWORD_SENTINEL: the one
    // the record had is not known here.
    static bool hasHiddenPassword(const std::wstring& text);

private:
    bool setTriple(const std::wstring& prefix, double x, double y, double z);
};

} // namespace zyl
