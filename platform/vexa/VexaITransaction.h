#pragma once

#include "VexaIDisposable.h"

// A transaction of a connection: the writes made through the connection
// until Commit become visible to others at once, or not at all. Releasing a
// transaction that was neither committed nor rolled back rolls it back.
class VEXA_EXPORT VexaITransaction : public VexaIDisposable {
public:
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

protected:
    VexaITransaction() = default;
    ~VexaITransaction() override;
};
