#pragma once

#include "VexaDataValue.h"

class VexaByteArray;

// Base of the large object literals; the bytes are held in a byte array.
// Text form: X'0A1B...' (hexadecimal), which the parser reads as a BLOB.
class VEXA_EXPORT VexaLOBValue : public VexaDataValue {
public:
    // The bytes (a reference for the caller); null when the value is null.
    VexaByteArray* GetData();
    // Keeps a reference; a null array makes the value null.
    void SetData(VexaByteArray* data);
    void SetNull() override;

    std::wstring ToString() override;

protected:
    VexaLOBValue() = default;
    ~VexaLOBValue() override;

private:
    VexaByteArray* m_data = nullptr;
};
