#pragma once

#include "VexaIDisposable.h"

// Base of the commands a connection creates by type number
// (VexaCommandType). A command belongs to its connection and is used on the
// thread that uses the connection.
class VEXA_EXPORT VexaICommand : public VexaIDisposable {
protected:
    VexaICommand() = default;
    ~VexaICommand() override;
};
