#pragma once

#include "IDataProvider.h"

namespace zyl {
namespace api {

// Vector sources of the data access layer: every feature class of a
// connection that can be imported becomes one vector import configuration.
// A class qualifies when it has a geometry column and, except through
// "Tesmo.WFS" (whose classes are offered without reading a row), at least
// one row. The configurations are handed out only after the whole schema
// was read, so a failure while reading it hands out nothing.
//
// This class connects any connection the caller describes (connection
// string, data-access provider, configuration); VexaServerDataProvider fixes
// the provider and VexaFileDataProvider connects files. The front end makes
// these for connections the user describes; the registry holds only file
// providers. Stateless apart from borrowed names: any thread may connect,
// on its own pooled connection.
//
// Connections are opened read-only. Messages never show a password: the
// connection string is logged masked.
class PVCOREAPI_EXPORT GenericVexaDataProvider : public IDataProvider {
public:
    GenericVexaDataProvider() = default;
    GenericVexaDataProvider(const GenericVexaDataProvider&) = default;
    GenericVexaDataProvider& operator=(const GenericVexaDataProvider&) = default;

    int getType() const override { return ConnectionType; }
    const wchar_t* getName() const override { return L"Generic VEXA Connection"; }
    const wchar_t* getGroup() const override { return L"Vector"; }

    // One new configuration per importable class, in schema order, until the
    // sink returns false. provider and configuration may be null.
    virtual void connect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                         const wchar_t* connection, const wchar_t* provider, const wchar_t* configuration) const;

    // The part of a provider name after its last "." when that part is not
    // empty, else the whole name ("Tesmo.SDF": "SDF"); null for null. Points
    // into the name.
    static const wchar_t* ShortName(const wchar_t* providerName);
    // True when the data access layer knows the provider by name only: no
    // reader for its data exists on this system, so its connections cannot
    // open.
    static bool KnownWithoutReader(const wchar_t* provider);
};

} // namespace api
} // namespace zyl
