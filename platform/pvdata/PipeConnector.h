/*
 * Gives named, typed access to the three columns that a pipe connector record has besides its
 * cross-section sizes. The class keeps no fields of its own: each getter, null test and setter
 * passes a column name to the inherited value functions, so the name functions are the one place
 * where these column names are spelled.
 */
#pragma once

#include "PipeSection.h"

namespace zyl {

// A pipe connector record (type code 210): connector type, size, height and
// orientation.
// Made without a class name it opens the class "PipeConnectors".
class PVDATA_EXPORT PipeConnector : public PipeSection {
public:
    explicit PipeConnector(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : PipeSection(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"PipeConnectors"; }
    static const wchar_t* _ConnectorType() { return L"ConnectorType"; }
    static const wchar_t* _Height() { return L"Height"; }
    static const wchar_t* _Orientation() { return L"Orientation"; }

    // The text is a PipeConnectorType number in decimal, so a cylindrical connector is stored as
    // "1", not as a word.
    std::wstring getConnectorType() const { return getStringValue(_ConnectorType()); }
    bool isConnectorTypeNull() const { return isNull(_ConnectorType()); }
    bool setConnectorType(const std::wstring& value) { return setValue(_ConnectorType(), value); }
    double getHeight() const { return getDoubleValue(_Height()); }
    bool isHeightNull() const { return isNull(_Height()); }
    bool setHeight(double value) { return setValue(_Height(), value); }
    double getOrientation() const { return getDoubleValue(_Orientation()); }
    bool isOrientationNull() const { return isNull(_Orientation()); }
    bool setOrientation(double value) { return setValue(_Orientation(), value); }
};

} // namespace zyl
