#pragma once

#include <cstdint>

namespace zyl {

// Receives the values of a parsed JSON text in document order. Texts are
// UTF-8 and valid during the call only.
class IJsonDeserializer {
public:
    virtual ~IJsonDeserializer() = default;
    virtual void BeginObject() = 0;
    virtual void EndObject() = 0;
    virtual void BeginArray() = 0;
    virtual void EndArray() = 0;
    virtual void ProcessInteger(int64_t value) = 0;
    virtual void ProcessFloat(double value) = 0;
    virtual void ProcessNull() = 0;
    virtual void ProcessBool(bool value) = 0;
    virtual void ProcessString(const char* text) = 0;
    virtual void ProcessKey(const char* key) = 0;
};

} // namespace zyl
