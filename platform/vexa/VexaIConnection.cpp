/*
 * Supplies the default behaviour that providers inherit or override: connection text,
 * configuration, the shared function list and a stored-row scan that reports it is not available.
 * Opening, closing and commands stay with the derived classes.
 */
#include "VexaIConnection.h"

#include "VexaException.h"
#include "VexaFunctionDefinitionCollection.h"
#include "VexaIExpressionCapabilities.h"
#include "VexaPtr.h"
#include "data/FilterEvaluator.h"
#include "VexaIoStream.h"
#include "data/Utf8.h"

#include <vector>

VexaIConnection::~VexaIConnection() = default;

bool VexaIConnection::ScanStoredRows(wchar_t const*, wchar_t const* const*, int, wchar_t const*, int64_t, int64_t, bool,
                                     StoredRow const&)
{
    // Returns without calling the row callback, so a caller can read the rows another way without
    // getting duplicates.
    return false;
}

VexaIExpressionCapabilities* VexaIConnection::GetExpressionCapabilities()
{
    VexaPtr<VexaFunctionDefinitionCollection> functions(VexaFunctionDefinitionCollection::Create());
    // The list is built anew on each call from the evaluator's own table, so a function added
    // there appears here without further change.
    for (vexadata::FilterEvaluator::Function const& f : vexadata::FilterEvaluator::Functions()) {
        VexaPtr<VexaFunctionDefinition> definition(
            VexaFunctionDefinition::Create(f.name, f.description, f.minArguments, f.maxArguments));
        functions->Add(definition.get());
    }
    return VexaIExpressionCapabilities::Create(functions.get());
}

wchar_t const* VexaIConnection::GetConnectionString()
{
    return m_connectionString.c_str();
}

void VexaIConnection::SetConnectionString(wchar_t const* text)
{
    // Asks the derived class for its state; only Open blocks the change.
    if (GetConnectionState() == VexaConnectionState_Open)
        throw VexaException::Create(L"The connection string cannot change while the connection is open.");
    m_connectionString = text ? text : L"";
}

void VexaIConnection::SetConfiguration(VexaIoStream* stream)
{
    if (!stream)
        throw VexaException::Create(L"A configuration needs a stream.");
    std::string bytes;
    stream->Reset();
    uint8_t buffer[4096];
    for (;;) {
        int64_t const n = stream->Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(reinterpret_cast<char const*>(buffer), static_cast<size_t>(n));
    }
    // Decoded only once all chunks are joined, since a UTF-8 character may straddle the 4096-byte
    // boundary between two reads.
    m_configuration = vexadata::FromUtf8(bytes);
}
