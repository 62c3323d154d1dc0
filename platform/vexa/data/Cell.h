#pragma once

// One value of a row as the providers hand it around (internal). Booleans
// are integers; geometry is kept as stored (WKB) or as VGF.

#include "../VexaSchemaTypes.h"
#include "../VexaTypes.h"
#include "../VexaDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexadata {

struct Cell {
    enum Kind { Null, Int, Real, Text, Blob, Wkb, Vgf };
    Kind kind = Null;
    int64_t i = 0;
    double d = 0;
    std::wstring s;
    std::vector<uint8_t> b;

    static Cell OfInt(int64_t v)
    {
        Cell c;
        c.kind = Int;
        c.i = v;
        return c;
    }
    static Cell OfReal(double v)
    {
        Cell c;
        c.kind = Real;
        c.d = v;
        return c;
    }
    static Cell OfText(std::wstring v)
    {
        Cell c;
        c.kind = Text;
        c.s = std::move(v);
        return c;
    }
    static Cell OfBytes(Kind k, std::vector<uint8_t> v)
    {
        Cell c;
        c.kind = k;
        c.b = std::move(v);
        return c;
    }
    bool IsNull() const { return kind == Null; }
    bool IsNumber() const { return kind == Int || kind == Real; }
    double AsReal() const { return kind == Int ? double(i) : d; }
};

// A property a reader delivers.
struct Column {
    std::wstring name;
    VexaPropertyType propertyType = VexaPropertyType_DataProperty;
    VexaDataType dataType = VexaDataType_String;
    // Computed values take their type from the value itself.
    bool computed = false;
};

// Date-time text as stored: yyyy-mm-dd, hh:mm:ss.sss, or both joined by T.
std::wstring DateTimeText(::VexaDateTime const& v);
// False when the text is no date-time of that form (a blank may stand for T).
bool ParseDateTime(std::wstring const& text, ::VexaDateTime& v);

} // namespace vexadata
