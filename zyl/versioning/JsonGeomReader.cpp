/*
 * Builds the binary form of one geometry from the parse events of its JSON object. ProcessKey and
 * ProcessString set the type and what is expected next, and array events move a stack of states
 * that mirrors the nesting of the coordinates. Counts are not known when an array opens, so a zero
 * is appended, its offset is kept, and EndArray raises it as parts close. BeginObject starts anew,
 * and after the object ends Length tells whether the bytes form a whole geometry.
 */
#include "JsonGeomReader.h"

#include <cstring>
#include <limits>

#include "Vgf.h"
#include "VgfError.h"

namespace zyl {

namespace {

// Codes run from 1 to 6 in table order, so a multi type less 3 is the type of its members:
// MultiPolygon 6 gives Polygon 3. BeginArray relies on this.
int32_t TypeCode(const char* name)
{
    static const char* const kNames[] = {"Point",      "LineString",      "Polygon",
                                         "MultiPoint", "MultiLineString", "MultiPolygon"};
    for (int32_t i = 0; i < 6; ++i) {
        if (std::strcmp(name, kNames[i]) == 0)
            return i + 1;
    }
    return -1;
}

} // namespace

JsonGeomReader::JsonGeomReader()
{
    m_bytes.reserve(256);
}

int32_t JsonGeomReader::Append(int32_t value)
{
    int32_t at = static_cast<int32_t>(m_bytes.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    m_bytes.insert(m_bytes.end(), p, p + 4);
    return at;
}

void JsonGeomReader::AppendReal(double value)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    m_bytes.insert(m_bytes.end(), p, p + 8);
}

// An offset of -1 means that the geometry has no such count, and the call does nothing; EndArray
// leans on that for the position count of points.
void JsonGeomReader::AddOne(int32_t at)
{
    if (at < 0 || static_cast<size_t>(at) + 4 > m_bytes.size())
        return;
    int32_t v;
    std::memcpy(&v, &m_bytes[at], 4);
    ++v;
    std::memcpy(&m_bytes[at], &v, 4);
}

void JsonGeomReader::BeginObject()
{
    m_states.clear();
    m_bytes.clear();
    m_geometryType = -1;
    m_memberCountAt = -1;
    m_ringCountAt = -1;
    m_positionCountAt = -1;
    m_dimensionAt = -1;
    m_ordinateCount = 0;
}

void JsonGeomReader::EndObject() {}

void JsonGeomReader::ProcessKey(const char* key)
{
    if (std::strcmp(key, "type") == 0) {
        m_states.push_back(ExpectTypeName);
    } else if (std::strcmp(key, "coordinates") == 0) {
        // The type must be known by now: with "coordinates" before "type" the first code written
        // is -1, and Length then refuses the geometry.
        bool multi = m_geometryType >= 4 && m_geometryType <= 6;
        m_states.push_back(multi ? ExpectMultiCoordinates : ExpectGeometryCoordinates);
    }
}

void JsonGeomReader::ProcessString(const char* text)
{
    if (!m_states.empty() && m_states.back() == InPosition) {
        // Ordinates that JSON has no number for, as GeometryToJson writes them.
        if (std::strcmp(text, "NaN") == 0)
            Ordinate(std::numeric_limits<double>::quiet_NaN());
        else if (std::strcmp(text, "Infinity") == 0)
            Ordinate(std::numeric_limits<double>::infinity());
        else if (std::strcmp(text, "-Infinity") == 0)
            Ordinate(-std::numeric_limits<double>::infinity());
        return;
    }
    if (m_states.empty() || m_states.back() != ExpectTypeName)
        return;
    int32_t code = TypeCode(text);
    if (code > 0)
        m_geometryType = code;
    m_states.pop_back();
}

void JsonGeomReader::BeginArray()
{
    if (m_states.empty())
        return;
    switch (m_states.back()) {
    case ExpectMultiCoordinates:
        // The outer array of a multi type writes its code and member count; each array inside it
        // then writes a complete geometry with a header of its own.
        Append(m_geometryType);
        m_memberCountAt = Append(0);
        m_states.push_back(ExpectGeometryCoordinates);
        break;
    case ExpectGeometryCoordinates: {
        int32_t code = m_geometryType >= 4 && m_geometryType <= 6 ? m_geometryType - 3 : m_geometryType;
        Append(code);
        m_dimensionAt = Append(0);
        m_memberOrdinates = 2;
        if (code == 3) {
            m_ringCountAt = Append(0);
            m_states.push_back(InRings);
        } else if (code == 1) {
            m_states.push_back(InPosition);
            m_ordinateCount = 0;
        } else {
            m_states.push_back(InPositions);
            m_positionCountAt = Append(0);
        }
        break;
    }
    case InRings:
        m_states.push_back(InPositions);
        m_positionCountAt = Append(0);
        break;
    case InPositions:
        m_states.push_back(InPosition);
        m_ordinateCount = 0;
        break;
    default: break;
    }
}

void JsonGeomReader::Ordinate(double value)
{
    if (m_states.empty() || m_states.back() != InPosition)
        return;
    if (m_ordinateCount < 3)
        m_ordinates[m_ordinateCount] = value;
    ++m_ordinateCount;
}

void JsonGeomReader::ProcessInteger(int64_t value)
{
    Ordinate(static_cast<double>(value));
}

void JsonGeomReader::ProcessFloat(double value)
{
    Ordinate(value);
}

void JsonGeomReader::ProcessNull() {}

void JsonGeomReader::ProcessBool(bool) {}

void JsonGeomReader::EndArray()
{
    if (m_states.empty())
        return;
    GeometryReaderState popped = m_states.back();
    m_states.pop_back();
    switch (popped) {
    case InPosition: {
        // The first position of a member fixes its dimension, and exactly three ordinates mean
        // XYZ. Later positions are fitted to it: after [1,2,3], [4,5] is written as 4, 5, 0, and
        // after [1,2], [3,4,5] as 3, 4.
        if (m_dimensionAt >= 0) {
            m_memberOrdinates = m_ordinateCount == 3 ? 3 : 2;
            if (m_memberOrdinates == 3)
                AddOne(m_dimensionAt); // 0 (XY) becomes 1 (XYZ)
            m_dimensionAt = -1;
        }
        for (int32_t i = 0; i < m_memberOrdinates; ++i)
            AppendReal(i < m_ordinateCount ? m_ordinates[i] : 0.0);
        AddOne(m_positionCountAt);
        if (m_geometryType == 4)
            AddOne(m_memberCountAt);
        break;
    }
    case InPositions:
        // A list of positions that ends is a ring if the member has a ring count, else a line,
        // which counts as a member of a MultiLineString.
        if (m_ringCountAt >= 0)
            AddOne(m_ringCountAt);
        else if (m_geometryType == 5)
            AddOne(m_memberCountAt);
        break;
    case InRings:
        if (m_geometryType == 6)
            AddOne(m_memberCountAt);
        break;
    default: break;
    }
}

int JsonGeomReader::Length() const
{
    if (m_bytes.size() < 4 || m_geometryType < 1 || m_geometryType > 6)
        return 0;
    int32_t code;
    std::memcpy(&code, m_bytes.data(), 4);
    if (code != m_geometryType)
        return 0;
    try {
        const unsigned char* pos = m_bytes.data();
        const unsigned char* end = pos + m_bytes.size();
        // VgfSkip must stop exactly at the end; bytes left over or a VgfError give 0. A LineString
        // of two XY positions has 4 + 4 + 4 + 4 * 8 = 44 bytes: code, dimension, count and four
        // reals.
        vexa::VgfSkip(pos, end);
        if (pos != end)
            return 0;
    } catch (const vexa::VgfError&) {
        return 0;
    }
    return static_cast<int>(m_bytes.size());
}

} // namespace zyl
