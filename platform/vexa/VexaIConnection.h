#pragma once

#include "VexaIDisposable.h"
#include "VexaSchemaTypes.h"

#include <cstdint>
#include <functional>
#include <string>

class VexaICommand;
class VexaICommandCapabilities;
class VexaIExpressionCapabilities;
class VexaIoStream;
class VexaITransaction;

// One value of a row as the store holds it (ScanStoredRows): no conversion
// to the type of its property. Text is UTF-8 as stored, with a NUL after
// its length bytes; a blob of a geometric property is Wkb, any other Blob;
// bytes and text live until the next row.
struct VexaStoredValue {
    enum Kind { Null, Integer, Real, Text, Blob, Wkb };
    Kind kind = Null;
    int64_t integer = 0;
    double real = 0;
    const void* bytes = nullptr;
    int length = 0;
};

// A connection of a provider to one data store. Set the connection string
// (and a configuration, where the provider takes one), open, create commands
// by type number, close. A connection and its commands are used by one thread
// at a time; every thread takes its own connection.
class VEXA_EXPORT VexaIConnection : public VexaIDisposable {
public:
    wchar_t const* GetProviderName() const { return m_provider.c_str(); }
    // The text as set while closed; the provider's normalised form once open.
    virtual wchar_t const* GetConnectionString();
    // Throws while the connection is open.
    virtual void SetConnectionString(wchar_t const* text);
    // Reads the whole stream (UTF-8 text) as the provider's configuration.
    virtual void SetConfiguration(VexaIoStream* stream);
    wchar_t const* GetConfiguration() const { return m_configuration.c_str(); }

    virtual VexaConnectionState Open() = 0;
    virtual void Close() = 0;
    virtual VexaConnectionState GetConnectionState() = 0;

    virtual VexaICommandCapabilities* GetCommandCapabilities() = 0;
    // The functions its expressions and filters may call (a reference for
    // the caller): those the layer evaluates for every provider.
    virtual VexaIExpressionCapabilities* GetExpressionCapabilities();
    // A new command of a type number (VexaCommandType); throws for a type the
    // connection does not support or while it is closed.
    virtual VexaICommand* CreateCommand(int type) = 0;
    // Starts a transaction; throws when one is already running.
    virtual VexaITransaction* BeginTransaction() = 0;
    // True while a transaction is open on the connection, begun here or by
    // a command's own SQL: its writes are then not yet seen by any other
    // connection. A provider that cannot tell says true.
    virtual bool InTransaction() const { return true; }

    // For a reader that turns whole classes into text and applies the
    // conversions of a feature reader itself: hands every row of the class
    // whose integer property idName lies in [first, end) to row, the
    // values of the named properties in that order as the store holds
    // them. Ordered by idName when ordered is set, else in the order in
    // which a select of the same range gives them. Stops when row returns
    // false. False, with nothing handed, when the provider has no such
    // reading or the class lacks one of the properties; throws on a failed
    // read. This base has none.
    using StoredRow = std::function<bool(VexaStoredValue const* values)>;
    virtual bool ScanStoredRows(wchar_t const* className, wchar_t const* const* properties, int count,
                                wchar_t const* idName, int64_t first, int64_t end, bool ordered, StoredRow const& row);

protected:
    explicit VexaIConnection(wchar_t const* provider) : m_provider(provider) {}
    ~VexaIConnection() override;

    std::wstring m_provider;
    std::wstring m_connectionString;
    std::wstring m_configuration;
};
