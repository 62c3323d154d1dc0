#pragma once

#include "pvcoreapi_export.h"

#include "Vec.h"

#include <memory>
#include <string>
#include <vector>

namespace zyl {
namespace api {

class CoreCityModel;
class IDataProvider;
struct DataImportConfig;

// What a front end asks of the import of its sources beyond the kinds'
// defaults (plenvia-city's options; the windows and scripts give none).
struct PVCOREAPI_EXPORT ImportOptions {
    // The model's feature class every source goes into (any letter case);
    // empty: each kind's own choice.
    std::wstring targetClass;
    // Where 3D models without a ".pos" file beside them are placed, in the
    // model's coordinates.
    bool hasPosition = false;
    Vec<3, double> position;
};

// One kind of import: the providers that connect its sources, the
// configurations they make (stored under the kind's key), and the rules
// that every front end applies to a configuration of the kind, through the
// ImportService. A new kind is a folder of its own beside this file (its
// provider, configuration, importer and this class) and one line in
// ImportKinds.cpp; the import service, the drop, Add File and plenvia-city
// never name it. Its script class and configuration pages, when it has
// its own, are parts of its registration that the program gives it.
//
// Kinds hold no state after construction and may be used from any thread.
class PVCOREAPI_EXPORT ImportKind {
public:
    virtual ~ImportKind();

    // The key its configurations are stored under ("ZYL_VEXA_CFG").
    virtual const wchar_t* key() const = 0;
    // A new, empty configuration of the kind for the model.
    virtual std::shared_ptr<DataImportConfig> createConfig(const CoreCityModel* model) const = 0;
    // Its providers, made anew, in the order the provider registry lists
    // them; none by default (a kind whose configurations come from elsewhere).
    virtual std::vector<std::shared_ptr<IDataProvider>> createProviders() const;

    // Sets up a configuration that a provider has just made the same way
    // for every front end: its target class and what depends on it. The
    // options' target class has been set before when they name one. By
    // default the configuration's own defaults (its first candidate class).
    virtual void prepare(DataImportConfig& config, const ImportOptions& options) const;
    // Why the configuration cannot be imported as it stands, beyond what the
    // service checks for every kind (the source files, the target class, the
    // source's coordinate system); empty when nothing. label names the
    // source in the message.
    virtual std::wstring problem(const DataImportConfig& config, const std::wstring& label) const;
    // Whether the coordinate system comes from the source itself, so that a
    // configuration without one means the source has none the model can
    // use; false for a kind that sets it itself.
    virtual bool readsSourceSystem() const { return true; }
};

// A kind made of one configuration class (with its static PROVIDER_GUID)
// and the provider classes that make its configurations; the kinds with
// rules of their own derive from it.
template <class Config, class... Providers>
class BasicImportKind : public ImportKind {
public:
    const wchar_t* key() const override { return Config::PROVIDER_GUID(); }
    std::shared_ptr<DataImportConfig> createConfig(const CoreCityModel* model) const override
    {
        return std::make_shared<Config>(model);
    }
    std::vector<std::shared_ptr<IDataProvider>> createProviders() const override
    {
        return {std::make_shared<Providers>()...};
    }
};

} // namespace api
} // namespace zyl
