#pragma once

#include "pvcoreapi_export.h"

#include "BBox.h"
#include "ImportKind.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class Database;

namespace api {

class CoreCityModel;
class DataProviderRegistry;
class IDataProvider;
struct DataImportConfig;

// The one place that decides how a source becomes data of a city model, for
// every front end: the main window's drop handler, the Data Sources dock's
// Add File, the File connection widget, the script API and plenvia-city.
// It chooses the providers of a file, connects files into import
// configurations, sets each up as its kind of import says (ImportKinds),
// says why a file gives nothing or a configuration cannot be imported, and
// runs the import with its warnings. The front ends only ask it and show
// what it says, so one file gets the same configurations, messages and
// result from each of them. Its messages name the source and the cause.
//
// The core application owns one (CoreApplication::getImportService). It
// holds nothing but the registry it asks: any thread, each configuration
// on one thread at a time (the configurations' own rule). The providers'
// log lines of the calling thread give the causes.
class PVCOREAPI_EXPORT ImportService {
public:
    using ProviderPtr = std::shared_ptr<IDataProvider>;
    using ConfigPtr = std::shared_ptr<DataImportConfig>;

    // The configurations made for one source: a file, or a group of files
    // that one provider connects together (rasters of one mosaic).
    struct PVCOREAPI_EXPORT Source {
        // Unique in one result: the file's name (its whole path when another
        // file of the result has that name), or the group's configuration
        // name.
        std::wstring name;
        std::vector<ConfigPtr> configs;
    };
    struct PVCOREAPI_EXPORT Connected {
        // In the order of the files.
        std::vector<Source> sources;
        // One message per file that gave nothing, naming it and the cause.
        std::vector<std::wstring> errors;
        // Some source gave more than one configuration: the front end
        // offers the choice among them.
        bool needsChoice = false;
        // Every configuration, in the order of the sources.
        std::vector<ConfigPtr> configs() const;
    };
    // What one import run did.
    struct PVCOREAPI_EXPORT Outcome {
        bool ok = false;
        // Why it failed, naming the source and the cause.
        std::wstring error;
        // What the user should know of a run that worked: first the
        // warnings the import logged as it ran (rows left out, values that
        // did not fit), then the service's own (data far from the model's
        // extent). The first `logged` of them are in the log already.
        std::vector<std::wstring> warnings;
        size_t logged = 0;
        BBox<2, double> affected;
        uint64_t inserted = 0, updated = 0, removed = 0;
        // Earlier features of the source that the run found as they were:
        // not written, and not among the updated ones.
        uint64_t unchangedFeatures = 0;
        // True when the run changed nothing, so the model kept its newest
        // version.
        bool unchanged = false;
        // A run that failed after the features were stored: the model holds
        // them (the counts say what changed), but their version could not
        // be made yet (error says why and when it is made).
        bool stored = false;
        double seconds = 0.0;
    };

    explicit ImportService(const DataProviderRegistry& registry);

    // The providers that read the file (by its name), best first.
    std::vector<ProviderPtr> providersFor(const std::wstring& path) const;
    // The file providers of an extension with its dot (".shp", any letter
    // case), for a caller that has no file yet (a script's provider list):
    // those the registry lists for it; for ".zip" every provider that reads
    // the source inside a zip, the one for every vector format first (the
    // shapefile provider reads only zipped shapefiles, the raster provider
    // only zipped rasters; connecting a zip through a provider that does
    // not read what it holds says which one does).
    std::vector<ProviderPtr> providersForExtension(const std::wstring& extension) const;
    // The extensions of the files the provider reads, with their dot, as the
    // front ends offer them (a file dialog's filter, a script's list): its
    // own, then ".zip" when it reads the source inside a zip.
    static std::vector<std::wstring> extensionsOf(const IDataProvider& provider);
    // Why the file cannot be read before any provider is asked (missing, or
    // not readable by this user, naming its owner and mode); empty when it
    // can.
    static std::wstring fileProblem(const std::wstring& path);

    // Connects the files into configurations for the model, each set up as
    // its kind says with the options. With a provider, every file through
    // it (a provider that connects files together gets them in one call);
    // without one, each file through the providers that read it, best first,
    // until one gives configurations or says the file is its own. A file
    // that gives nothing is told in the errors.
    Connected connect(CoreCityModel& model, const std::vector<std::wstring>& files, const ProviderPtr& provider,
                      const ImportOptions& options) const;
    // Sets up a configuration as its kind says (for configurations that a
    // connection made, such as a database's): the options' target class
    // first, then the kind's defaults.
    void prepare(DataImportConfig& config, const ImportOptions& options) const;

    // The model's feature class of that name in any letter case; empty, and
    // the message in error (when given), when the model has none.
    static std::wstring findTargetClass(const Database& db, const std::wstring& name, std::wstring* error);

    // Why the configuration cannot be imported as it stands: a source file
    // missing or unreadable, no target class or one the model lacks, a
    // source without a coordinate system the model can use, what its kind
    // finds; empty when it can.
    std::wstring problem(const DataImportConfig& config) const;
    // Imports the source: its problem, else the run with its counts and
    // warnings, or why it failed. A configuration never stored is stored
    // for the run, unless a stored one reads the same source into the same
    // class: then it takes that one's place (its id and GUID), so that the
    // features of a file connected again are updated in place.
    Outcome run(DataImportConfig& config) const;
    // What a run did, as the front ends say it: "20 inserted" for a new
    // source, "20 compared, 0 changed" for one found as it was,
    // "20 compared, 3 changed (2 updated, 1 removed), 4 inserted".
    static std::wstring countsText(const Outcome& outcome);

    // The source in messages: its file (and its name when that is not the
    // file's), or its connection with passwords masked.
    static std::wstring label(const DataImportConfig& config);

private:
    // Why the zip gives nothing (through the provider, when one is given):
    // it cannot be read, holds no source or several, or a source that the
    // provider does not read; empty when it can be connected.
    std::wstring zipProblem(const std::wstring& zip, const ProviderPtr& provider) const;

    const DataProviderRegistry& m_registry;
};

} // namespace api
} // namespace zyl
