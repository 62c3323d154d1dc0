#pragma once

#include <string>

#include "VexaException.h"
#include "VexaIApplySchema.h"
#include "VexaIConnection.h"
#include "VexaICreateDataStore.h"
#include "VexaICreateSpatialContext.h"
#include "VexaIDelete.h"
#include "VexaIDescribeSchema.h"
#include "VexaIDescribeSchemaMapping.h"
#include "VexaIExtendedSelect.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaIInsert.h"
#include "VexaIListDataStores.h"
#include "VexaISQLCommand.h"
#include "VexaISelect.h"
#include "VexaISelectAggregates.h"
#include "VexaIUpdate.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"

// The interface of each command type: the one table from a type number of
// VexaIConnection::CreateCommand to what its commands are.
template <VexaCommandType Type>
struct VexaCommandInterface;

#define VEXA_COMMAND_INTERFACE(TYPE, INTERFACE)           \
    template <>                                           \
    struct VexaCommandInterface<VexaCommandType_##TYPE> { \
        using type = INTERFACE;                           \
    };
VEXA_COMMAND_INTERFACE(Select, VexaISelect)
VEXA_COMMAND_INTERFACE(Insert, VexaIInsert)
VEXA_COMMAND_INTERFACE(Delete, VexaIDelete)
VEXA_COMMAND_INTERFACE(Update, VexaIUpdate)
VEXA_COMMAND_INTERFACE(DescribeSchema, VexaIDescribeSchema)
VEXA_COMMAND_INTERFACE(DescribeSchemaMapping, VexaIDescribeSchemaMapping)
VEXA_COMMAND_INTERFACE(ApplySchema, VexaIApplySchema)
VEXA_COMMAND_INTERFACE(CreateSpatialContext, VexaICreateSpatialContext)
VEXA_COMMAND_INTERFACE(GetSpatialContexts, VexaIGetSpatialContexts)
VEXA_COMMAND_INTERFACE(SQLCommand, VexaISQLCommand)
VEXA_COMMAND_INTERFACE(SelectAggregates, VexaISelectAggregates)
VEXA_COMMAND_INTERFACE(CreateDataStore, VexaICreateDataStore)
VEXA_COMMAND_INTERFACE(ListDataStores, VexaIListDataStores)
VEXA_COMMAND_INTERFACE(ExtendedSelect, VexaIExtendedSelect)
#undef VEXA_COMMAND_INTERFACE

// A new command of the type, held as its interface. Throws what CreateCommand
// throws for a type the provider lacks, and a VexaException when the
// provider's command is not of the type's interface (instead of a cast that
// would call into the wrong object).
template <VexaCommandType Type>
VexaPtr<typename VexaCommandInterface<Type>::type> VexaCreateCommand(VexaIConnection* connection)
{
    using Interface = typename VexaCommandInterface<Type>::type;
    VexaPtr<VexaICommand> command(connection->CreateCommand(Type));
    Interface* typed = dynamic_cast<Interface*>(command.get());
    if (!typed)
        throw VexaException::Create(
            (L"The provider gave no command of type " + std::to_wstring(int(Type)) + L" with that type's interface.")
                .c_str());
    command.Detach();
    return VexaPtr<Interface>(typed);
}
