#pragma once

#include "VexaIDisposable.h"

// A cursor over the spatial contexts (coordinate systems) of a data store.
// Texts are empty when absent and valid until the reader moves.
class VEXA_EXPORT VexaISpatialContextReader : public VexaIDisposable {
public:
    virtual bool ReadNext() = 0;
    virtual void Close() = 0;
    virtual wchar_t const* GetName() = 0;
    virtual wchar_t const* GetDescription() = 0;
    virtual wchar_t const* GetCoordinateSystem() = 0;
    virtual wchar_t const* GetCoordinateSystemWkt() = 0;

protected:
    VexaISpatialContextReader() = default;
    ~VexaISpatialContextReader() override;
};
