#pragma once

#include "pvcoreapi_export.h"

#include "IDataArray.h"
#include "IEnumerate.h"

#include <memory>
#include <string>

namespace zyl {

class SRSCoordSys;
class UFPWaypoint;

namespace api {

class CoreCityModel;
struct DataImportConfig;

// A kind of data source that the import pipeline can connect: it turns
// files (FileType) or a data-access connection (ConnectionType) into import
// configurations. Providers hold no data and are owned by shared pointers
// made for their concrete class, so there is no virtual destructor.
class PVCOREAPI_EXPORT IDataProvider {
public:
    enum Type : int { FileType = 1, ConnectionType = 2 };

    virtual int getType() const = 0;
    virtual const wchar_t* getName() const = 0;
    // The name shown to users; getName() unless a provider says otherwise.
    virtual const wchar_t* getFriendlyName() const;
    // The group the provider is listed under; null: none.
    virtual const wchar_t* getGroup() const;
    // Connects every path with fileConnect, under a cancellable progress
    // report (a child of the calling thread's current report). A false from
    // the sink ends only the file it came from.
    virtual void filesConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                              const IDataArray<std::wstring const>& paths);
    // Connects one file and hands its configurations to the sink; nothing
    // by default.
    virtual void fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                             const wchar_t* path);
    // Whether the file is this provider's by its content: when it gives no
    // configuration for such a file, it has said why, and no other provider
    // is asked (whose reason would be wrong). False by default.
    virtual bool claimsFile(const wchar_t* path) const;
    // Why the file, which this provider claims, gives no configuration (the
    // reader's cause: "line 2, column 1: a document type declaration
    // (DOCTYPE) is not accepted"), for callers that say it once more in
    // their own words; empty when it gives some or is not this provider's.
    virtual std::wstring fileProblem(const wchar_t* path) const;
    // The file extensions, with their dot (".pvx"); none by default.
    virtual void getExtensions(IEnumerate<const wchar_t*>& extensions) const;
    // Whether a list of files is connected in one filesConnect call, since
    // they may combine into one source (rasters of one mosaic); false: one
    // fileConnect per file, each file a source of its own.
    virtual bool connectsFilesTogether() const { return false; }
    // Whether the provider reads the source inside a zip file when given
    // the zip's own path (a zipped shapefile, a zip that holds a
    // GeoPackage): the import service then offers zip files with its own.
    // False by default.
    virtual bool readsZipFiles() const { return false; }
    // Why the provider can connect nothing on this system (no reader for its
    // data exists here), for the front ends to disable its entries with;
    // empty when it can. Empty by default.
    virtual std::wstring unavailableReason() const { return std::wstring(); }

    // The priorities of providers that can read one file: the highest
    // probe goes first; equal ones keep the registry's order.
    // PriorityFallback: a provider that reads many formats, asked after
    // those made for the file's format.
    enum Priority : int { CannotRead = 0, PriorityFallback = 50, PriorityDefault = 100, PriorityPreferred = 200 };
    // How well the provider reads the file at path: CannotRead, or its
    // priority. By default a file provider reads the files whose extension
    // (compared in lower case, with its dot) it lists, at getPriority().
    // Looks at the name only; the file need not exist.
    virtual int probe(const wchar_t* path) const;
    // The priority of a file the provider can read; PriorityDefault by default.
    virtual int getPriority() const { return PriorityDefault; }

    // Records one connected file as usage data (only recorded while the
    // user has agreed to usage data): its extension in lower case without
    // the dot, its size, and the waypoint.
    static void LogFileConnect(const wchar_t* path, const UFPWaypoint& waypoint);
    // The source's system becomes the configuration's source system when
    // coordinates can be carried from it into the model's system (by its
    // code, or by its WKT when it has no code); otherwise
    // a WARN "Incompatible source CS found: " with its code, and the
    // configuration's system is left as it is. Nothing for no system.
    static void TakeSourceCoordSys(DataImportConfig& config, const SRSCoordSys* source, const SRSCoordSys* model);

protected:
    IDataProvider() = default;
    IDataProvider(const IDataProvider&) = default;
    IDataProvider& operator=(const IDataProvider&) = default;
    ~IDataProvider() = default;
};

} // namespace api
} // namespace zyl
