#pragma once

#include "VexaIDisposable.h"
#include "VexaSchemaTypes.h"
#include "VexaTypes.h"
#include "VexaDateTime.h"

#include <cstdint>

class VexaByteArray;
class VexaLOBValue;

// A forward cursor over rows of named values: features, aggregate results,
// SQL results. Values are read by position (0 .. count - 1) or by name.
// Getters throw a VexaException when the value is null, the name unknown or
// the type cannot be converted; pointers returned (texts, geometry bytes)
// stay valid until the reader moves or closes.
class VEXA_EXPORT VexaIReader : public VexaIDisposable {
public:
    // Moves to the next row; false at the end.
    virtual bool ReadNext() = 0;
    virtual void Close() = 0;

    virtual int GetPropertyCount() = 0;
    virtual wchar_t const* GetPropertyName(int index) = 0;
    // -1 when there is no property of that name.
    virtual int GetPropertyIndex(wchar_t const* name) = 0;
    virtual VexaPropertyType GetPropertyType(int index) = 0;
    // The data type of a data property (throws for other properties).
    virtual VexaDataType GetDataType(int index) = 0;

    virtual bool IsNull(int index) = 0;
    virtual bool GetBoolean(int index) = 0;
    virtual uint8_t GetByte(int index) = 0;
    virtual VexaDateTime GetDateTime(int index) = 0;
    virtual double GetDecimal(int index) = 0;
    virtual double GetDouble(int index) = 0;
    virtual int16_t GetInt16(int index) = 0;
    virtual int32_t GetInt32(int index) = 0;
    virtual int64_t GetInt64(int index) = 0;
    virtual float GetSingle(int index) = 0;
    virtual wchar_t const* GetString(int index) = 0;
    // A BLOB or CLOB value with its bytes (a reference for the caller).
    virtual VexaLOBValue* GetLOB(int index) = 0;
    // VGF bytes of a geometry, count set to their length.
    virtual uint8_t const* GetGeometry(int index, int* count) = 0;
    // The same as a new array (a reference for the caller).
    VexaByteArray* GetGeometry(int index);

    // The same by property name.
    bool IsNull(wchar_t const* name) { return IsNull(IndexOf(name)); }
    bool GetBoolean(wchar_t const* name) { return GetBoolean(IndexOf(name)); }
    uint8_t GetByte(wchar_t const* name) { return GetByte(IndexOf(name)); }
    VexaDateTime GetDateTime(wchar_t const* name);
    double GetDecimal(wchar_t const* name) { return GetDecimal(IndexOf(name)); }
    double GetDouble(wchar_t const* name) { return GetDouble(IndexOf(name)); }
    int16_t GetInt16(wchar_t const* name) { return GetInt16(IndexOf(name)); }
    int32_t GetInt32(wchar_t const* name) { return GetInt32(IndexOf(name)); }
    int64_t GetInt64(wchar_t const* name) { return GetInt64(IndexOf(name)); }
    float GetSingle(wchar_t const* name) { return GetSingle(IndexOf(name)); }
    wchar_t const* GetString(wchar_t const* name) { return GetString(IndexOf(name)); }
    VexaLOBValue* GetLOB(wchar_t const* name) { return GetLOB(IndexOf(name)); }
    uint8_t const* GetGeometry(wchar_t const* name, int* count) { return GetGeometry(IndexOf(name), count); }
    VexaByteArray* GetGeometry(wchar_t const* name) { return GetGeometry(IndexOf(name)); }
    VexaDataType GetDataType(wchar_t const* name) { return GetDataType(IndexOf(name)); }
    VexaPropertyType GetPropertyType(wchar_t const* name) { return GetPropertyType(IndexOf(name)); }

protected:
    VexaIReader() = default;
    ~VexaIReader() override;

private:
    // The index of a name; throws when the reader has no such property.
    int IndexOf(wchar_t const* name);
};

// Aggregate and SQL results are read through the same cursor.
using VexaIDataReader = VexaIReader;
using VexaISQLDataReader = VexaIReader;
