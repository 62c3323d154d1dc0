#pragma once

#include "VexaLiteralValue.h"

class VexaByteArray;

// A geometry literal over VGF bytes. Text form: GeomFromText('<WKT>'); the
// bytes are checked when the text is made or the geometry is used, not here.
class VEXA_EXPORT VexaGeometryValue : public VexaLiteralValue {
public:
    static VexaGeometryValue* Create();
    // Keeps a reference to the VGF bytes; a null array gives a null value.
    static VexaGeometryValue* Create(VexaByteArray* vgf);

    bool IsNull() const override { return m_vgf == nullptr; }
    void SetNull() override;
    // The VGF bytes (a reference for the caller); null when the value is null.
    VexaByteArray* GetGeometry();
    void SetGeometry(VexaByteArray* vgf);

    void Process(VexaIExpressionProcessor* processor) override;
    // Throws a VexaException when the bytes are no valid VGF.
    std::wstring ToString() override;

protected:
    VexaGeometryValue() = default;
    ~VexaGeometryValue() override;

private:
    VexaByteArray* m_vgf = nullptr;
};
