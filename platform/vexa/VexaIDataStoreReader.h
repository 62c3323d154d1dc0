#pragma once

#include "VexaIDisposable.h"

// A cursor over the data stores a connection can reach.
class VEXA_EXPORT VexaIDataStoreReader : public VexaIDisposable {
public:
    virtual bool ReadNext() = 0;
    virtual void Close() = 0;
    virtual wchar_t const* GetName() = 0;
    virtual wchar_t const* GetDescription() = 0;

protected:
    VexaIDataStoreReader() = default;
    ~VexaIDataStoreReader() override;
};
