#pragma once

#include "pvdata_export.h"

#include "ColumnDef.h"
#include "DatabaseDef.h"
#include "SchemaInfo.h"

#include <memory>
#include <mutex>
#include <string>

namespace vexa {
class Database;
}

namespace zyl {

class DbVersions;
class SRSCoordSys;

// (The header is CityDatabase.h: "Database.h" is the connection class of
// vexawrap, which this library and its callers include too.)
//
// One city model database: a "Tesmo.SQLite" file and, beside it, the files
// folder "<name>.files/" (styles, skies, schema information, tile cache,
// the git working tree of the versions).
//
// Held by shared pointer; the last release closes it: versions first, then
// every pooled connection to the file, on whichever thread it was made (one
// still in use closes when it is given back), so no write-ahead log is left
// beside a closed model.
//
// Class ids: a class id is the index of the class's table in Schema() and in
// every pooled connection's definition. The provider lists classes in the
// order they were created, and the model records that order, with each
// class's type code (the tag of its table), in its own metadata table
// "vexa_pvdata_classes" (the provider keeps "vexa_" tables out of the
// schema, so the record is neither a class nor versioned). Open refuses a
// model whose classes no longer stand at their recorded ids: callers index
// tables, layers and tiles by those ids. Journal tables follow the classes
// and are no classes (GetClassID gives -1 for them).
//
// Threads: Schema, GetSchemaInfo, GetClassID, GetClassType and the paths
// are read-only after Open and may be asked from any thread;
// GetPooledConnection gives the calling thread its own connection. The
// provider opens connections in WAL mode with a busy timeout, so a writer
// never blocks readers.
class PVDATA_EXPORT Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the model at path. With versioned true the model's versions
    // (DbVersions over "<files folder>git") are made too; a failure there
    // is logged and leaves Versions() empty. True when the model is usable;
    // otherwise false, with the reason in error (may be null) and logged.
    // A model this process may read but not write (a file system mounted
    // read-only, a file or folder of another user) is opened read-only,
    // with a WARN line: ReadOnly() is then true and every connection and
    // the versions are read-only. So is a model whose versions are refused
    // (VersionsProblem).
    bool Open(const std::wstring& path, bool versioned, std::wstring* error);

    // Whether the model was opened read-only, and why, as the user should
    // read it ("the model file ... lies on a file system that is mounted
    // read-only", "permission denied: the model file ... cannot be written
    // by this user (it belongs to root, mode 0644)"); writers refuse such
    // a model with it.
    bool ReadOnly() const { return m_readOnly; }
    const std::wstring& ReadOnlyReason() const { return m_readOnlyReason; }

    // Creates a new model at path from a schema template (empty: the
    // default template beside the program, DefaultTemplatePath) in the
    // coordinate system srs (may be empty), then opens it with versions.
    // Refuses an existing file. On failure nothing it made is left behind.
    bool Create(const std::wstring& path, const std::shared_ptr<SRSCoordSys>& srs, const std::wstring& templatePath,
                std::wstring* error = nullptr);

    // The default template: the folder of the running program joined with
    // SchemaInfo::DefaultSchemaFileName.
    static std::wstring DefaultTemplatePath();
    // The column type of a schema template's type word ("Int32", "Int64",
    // "Double", "Boolean", "String", "DateTime", "BLOB", "Geometry"); any
    // other word is String.
    static vexa::ColumnDef::DataType ColumnType(const std::wstring& templateType);

    bool IsOpen() const { return m_open; }
    const std::wstring& Path() const { return m_path; }
    // "<folder>/<name>.files/", with its trailing separator.
    const std::wstring& FilesPath() const { return m_filesPath; }
    // FilesPath() + SchemaInfo::DefaultSchemaFileName.
    std::wstring SchemaInfoPath() const;
    // The folder on disk of a resource path inside the model:
    // "/Resources/<GUID>/..." or "Rasters/Textures/<GUID>/..." and
    // "Rasters/Surfaces/<GUID>/..." (either separator, leading separator
    // optional). Empty for any other form, a GUID of wrong syntax, a part
    // "." or "..", or a path that would leave the files folder (links
    // included).
    std::wstring ResolveInternalResourcePath(const std::wstring& relativePath) const;
    // The folder relative (parts below the files folder, "/" between them)
    // for the program to write into: first every part of its way that is a
    // link leading out of the files folder, or no folder at all, is set
    // aside (ModelFile::OwnFolder; a WARN names each, and setAside says
    // whether any was), so that what is written lands in the model; with
    // make the missing parts are made. FilesPath() + relative, or empty with
    // the reason in problem when that cannot be done. Every writer into the
    // files folder's folders goes through here: the tiles, the styles, the
    // skies, the imports' resources.
    std::wstring OwnFolder(const std::wstring& relative, bool make, std::wstring* problem = nullptr,
                           bool* setAside = nullptr) const;
    // OwnFolder (nothing made) for a resource path as
    // ResolveInternalResourcePath takes it: its folder on disk, or empty
    // with the reason in problem, also when the path is no such resource
    // path.
    std::wstring OwnInternalResourceFolder(const std::wstring& relativePath, std::wstring* problem = nullptr) const;
    // True for "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in hex digits, in
    // braces or not.
    static bool IsGuid(const std::wstring& text);

    // The model's coordinate system; empty when it has none.
    std::shared_ptr<SRSCoordSys> GetCoordinateSystem() const { return m_srs; }
    const vexa::DatabaseDef& Schema() const { return m_schema; }
    // The class id of a class name; -1 when absent or not a class.
    int GetClassID(const std::wstring& className) const;
    // The class name of a class id; empty when the id is no class.
    std::wstring GetDBClassName(int classID) const;
    // The type code of a class; -1 when absent.
    int GetClassType(const std::wstring& className) const;
    // The name of the first class (lowest class id) of a type code; empty
    // when the model has no class of that type.
    std::wstring GetSomeClass(int classType) const;
    const SchemaInfo& GetSchemaInfo() const { return m_schemaInfo; }
    // Why the model's schema information file (SchemaInfoPath) that is there
    // was refused at Open (not readable, not a regular file, malformed);
    // empty when it was read or when the model has none. The refusal is
    // logged once per file and reason in a process, however often the model
    // is opened.
    const std::wstring& SchemaInfoProblem() const { return m_schemaInfoProblem; }

    // The calling thread's pooled connection to the model (one more use;
    // give it back with vexa::DbPool::ReleaseConnection(connection, false)).
    // Null when the model is not open or cannot be connected.
    vexa::Database* GetPooledConnection() const;
    // Has count connections to the model opened meanwhile for threads that
    // are about to ask for theirs (vexa::DbPool::OpenAhead).
    void OpenConnectionsAhead(int count) const;

    // The model's versions; empty when opened without them or when they
    // could not be made.
    std::shared_ptr<DbVersions> Versions() const { return m_versions; }
    // Why the versions were refused: the model's git folder holds a
    // repository that is not its own (ModelRepository::Problem), such as a
    // "gitdir:" file naming another model's; empty otherwise. Such a model
    // is opened read-only (ReadOnlyReason says so) and has no versions.
    const std::wstring& VersionsProblem() const { return m_versionsProblem; }

private:
    bool Fail(const std::wstring& message, std::wstring* error);
    bool LoadClassRecord(vexa::Database* connection, std::wstring* error);

    bool m_open = false;
    bool m_readOnly = false;
    std::wstring m_readOnlyReason;
    std::wstring m_path;
    std::wstring m_filesPath;
    vexa::DatabaseDef m_schema;
    int m_classCount = 0;
    SchemaInfo m_schemaInfo;
    std::wstring m_schemaInfoProblem;
    std::shared_ptr<SRSCoordSys> m_srs;
    std::shared_ptr<DbVersions> m_versions;
    std::wstring m_versionsProblem;
};

} // namespace zyl
