#pragma once

#include <cstdint>

struct VexaDateTime;

namespace zyl {

// Receives the rows of one table, feature by feature and value by value in
// column order. The key of each value is the empty text (the JSON writer
// writes values without keys).
class IFeatureSerializer {
public:
    virtual ~IFeatureSerializer() = default;
    virtual void BeginDocument() = 0;
    virtual void BeginFeature(int64_t id) = 0;
    virtual void BeginRow() = 0;
    virtual void WriteBlob(const char* key, const unsigned char* bytes, int length) = 0;
    virtual void WriteBool(const char* key, bool value) = 0;
    virtual void WriteDateTime(const char* key, const VexaDateTime& value) = 0;
    virtual void WriteReal(const char* key, double value) = 0;
    virtual void WriteInteger(const char* key, int64_t value) = 0;
    virtual void WriteString(const char* key, const char* utf8) = 0;
    virtual void WriteGeometry(const char* key, const unsigned char* vgf, int length) = 0;
    virtual void WriteNull(const char* key) = 0;
    virtual void EndRow() = 0;
    virtual void EndFeature() = 0;
    virtual void EndDocument() = 0;
};

} // namespace zyl
