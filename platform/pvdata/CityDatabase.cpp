#include "CityDatabase.h"

#include "ColumnDef.h"
#include "CoordSys.h"
#include "Database.h"
#include "DatabaseVexa.h"
#include "DbJournal.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "ModelRepository.h"
#include "Log.h"
#include "ModelFile.h"
#include "Row.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaIConnection.h"
#include "VexaSql.h"
#include "VexaSqlTransaction.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace zyl {

namespace {

// Whether this is the first time in the process that the text is to be
// logged (each model is opened many times: by the document, the generator,
// the recent list).
bool FirstTime(const std::wstring& text)
{
    static std::mutex mutex;
    static std::set<std::wstring> said;
    std::lock_guard<std::mutex> lock(mutex);
    return said.insert(text).second;
}

// The open database objects of each model path in the process (the start
// page reads a model that a document has open, an upgraded model is opened
// again): the connections to a model close with the last of them. Adds
// change to the count of path; true when that leaves none.
bool OpenObjects(const std::wstring& path, int change)
{
    static std::mutex mutex;
    static std::map<std::wstring, int> open;
    std::lock_guard<std::mutex> lock(mutex);
    int& count = open[path];
    count += change;
    if (count > 0)
        return false;
    open.erase(path);
    return true;
}

const wchar_t* const kClassRecord = L"vexa_pvdata_classes";

fs::path ToPath(const std::wstring& w)
{
    return fs::u8path(W2A_SLOW(w.c_str()));
}
std::wstring FromPath(const fs::path& p)
{
    return A2W_SLOW(p.u8string());
}

// A text as an SQL string literal: quotes doubled, nothing else is special
// to SQLite inside one.
std::wstring SqlText(const std::wstring& text)
{
    std::wstring out = L"'";
    for (wchar_t c : text) {
        out += c;
        if (c == L'\'')
            out += L'\'';
    }
    return out + L"'";
}

// The releasing of one pooled use at the end of a scope.
struct PooledUse {
    vexa::Database* db;
    ~PooledUse()
    {
        if (db)
            vexa::DbPool::ReleaseConnection(db, false);
    }
};

// The first row's text in a column of a table, empty when none.
std::wstring FirstText(vexa::Database& db, const wchar_t* table, const wchar_t* column)
{
    vexa::Table* t = db[table];
    if (!t || t->Def().IndexOf(column) < 0)
        return std::wstring();
    std::wstring text;
    t->Query(nullptr, nullptr, true);
    if (const vexa::Row* row = t->Next()) {
        const vexa::Value& v = row->Get(t->Def().IndexOf(column));
        if (v.IsValid() && !v.IsNull() && v.AsString())
            text = v.AsString();
    }
    t->EndQuery();
    return text;
}

} // namespace

Database::Database() = default;

Database::~Database()
{
    // DbVersions gives its own connection back when it goes.
    m_versions.reset();
    if (!m_open || !OpenObjects(m_path, -1))
        return;
    // The last object of the model closes: it keeps no connection. Every
    // thread's free one closes now, and the last of them moves the
    // write-ahead log into the file and removes it, so the model file alone
    // holds all its work. One that a thread still uses (a script's table)
    // closes when it is given back; meanwhile a checkpoint of its own copies
    // the log into the file.
    if (vexa::DbPool::CloseConnections(m_path.c_str()) == 0 || m_readOnly)
        return;
    if (vexa::Database* db = vexa::DbPool::CreateConnection(m_path.c_str(), nullptr, nullptr, false)) {
        try {
            VexaSql::QueryInt(VexaSql::ConnectionOf(db).get(), L"PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const std::exception& e) {
            ZYL_LOG_WARN(L"City model database: " << m_path << L": " << A2W_SLOW(e.what()));
        } catch (...) {
            ZYL_LOG_WARN(L"City model database: " << m_path << L": the checkpoint failed");
        }
        vexa::DbPool::DestroyConnection(db);
    }
}

namespace {

// The owner and mode of a file or folder, as "user, mode 0644".
std::wstring OwnerAndMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return L"";
    std::string owner = std::to_string(st.st_uid);
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        owner = found->pw_name;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return A2W_SLOW("it belongs to " + owner + ", mode " + mode);
}

std::string AccessReason(int error)
{
    return error == EACCES || error == EPERM ? std::string("permission denied") : std::string(std::strerror(error));
}

// Why this process cannot write into the folder of the model file at path
// (make the file, keep the database's journal files beside it); empty when
// it can.
std::wstring FolderProblem(const fs::path& file)
{
    const std::string path = file.string();
    const std::string folder = (file.parent_path().empty() ? fs::path(".") : file.parent_path()).string();
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return L"";
    const int error = errno;
    return A2W_SLOW(AccessReason(error) + ": the folder " + folder + " of the model file " + path +
                    " is not writable by this user (") +
           OwnerAndMode(folder) + L"); the database keeps its journal files beside the model file";
}

// Whether the file system that holds path is mounted read-only.
bool OnReadOnlyFileSystem(const std::string& path)
{
    struct statvfs disk {};
    return ::statvfs(path.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
}

// Why this process cannot read the model file at path; empty when it can.
std::wstring ReadProblem(const fs::path& file)
{
    const std::string path = file.string();
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0)
        return L"";
    const int error = errno;
    return A2W_SLOW(AccessReason(error) + ": the model file " + path + " cannot be read by this user (") +
           OwnerAndMode(path) + L")";
}

// Why this process cannot write the model at path: SQLite writes the file
// and keeps its journal files in the file's folder, so it needs both. The
// true reason: a file system mounted read-only says so (it is nobody's
// mode). Empty when nothing stands in the way. (SQLite itself opens such a
// file read-only and fails later with what sounds like a damaged file.)
std::wstring WriteProblem(const fs::path& file)
{
    const std::string path = file.string();
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        const int error = errno;
        if (error == EROFS || OnReadOnlyFileSystem(path))
            return A2W_SLOW("the model file " + path + " lies on a file system that is mounted read-only");
        return A2W_SLOW(AccessReason(error) + ": the model file " + path + " cannot be written by this user (") +
               OwnerAndMode(path) + L")";
    }
    return FolderProblem(file);
}

} // namespace

bool Database::Fail(const std::wstring& message, std::wstring* error)
{
    ZYL_LOG_ERROR(L"City model database: " << message);
    if (error)
        *error = message;
    return false;
}

std::wstring Database::DefaultTemplatePath()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path folder = ec ? fs::current_path(ec) : exe.parent_path();
    return FromPath(folder / ToPath(SchemaInfo::DefaultSchemaFileName));
}

vexa::ColumnDef::DataType Database::ColumnType(const std::wstring& word)
{
    using C = vexa::ColumnDef;
    if (word == L"Int32")
        return C::Int32;
    if (word == L"Int64")
        return C::Int64;
    if (word == L"Double")
        return C::Double;
    if (word == L"Boolean")
        return C::Boolean;
    if (word == L"DateTime")
        return C::DateTime;
    if (word == L"BLOB")
        return C::BLOB;
    if (word == L"Geometry")
        return C::Geometry;
    return C::String;
}

std::wstring Database::SchemaInfoPath() const
{
    return m_filesPath + SchemaInfo::DefaultSchemaFileName;
}

bool Database::Create(const std::wstring& path, const std::shared_ptr<SRSCoordSys>& srs,
                      const std::wstring& templatePath, std::wstring* error)
{
    if (m_open)
        return Fail(L"a database object opens one model only", error);
    const fs::path file = ToPath(path);
    std::error_code ec;
    if (path.empty() || fs::exists(file, ec))
        return Fail(L"the model file exists already or no file was named: " + path, error);
    const std::wstring problem = FolderProblem(file);
    if (!problem.empty())
        return Fail(problem, error);

    const std::wstring templ = templatePath.empty() ? DefaultTemplatePath() : templatePath;
    SchemaTemplate schema;
    try {
        schema = SchemaTemplate::Load(templ);
    } catch (const std::exception& e) {
        return Fail(A2W_SLOW(e.what()), error);
    }
    if (schema.Classes().empty())
        return Fail(L"the schema template has no class: " + templ, error);

    std::unique_ptr<vexa::CoordSys> cs;
    if (srs)
        cs.reset(new vexa::CoordSys(srs->GetCode().c_str(), srs->GetCode().c_str(), srs->GetWkt().c_str()));

    vexa::DatabaseDef def;
    {
        const int n = static_cast<int>(schema.Classes().size());
        vexa::TableDef* tables = new vexa::TableDef[n];
        for (int t = 0; t < n; ++t) {
            const SchemaClassSpec& c = schema.Classes()[t];
            std::vector<vexa::ColumnDef> columns(c.columns.size());
            int geom = -1;
            for (size_t i = 0; i < c.columns.size(); ++i) {
                const vexa::ColumnDef::DataType type = ColumnType(c.columns[i].type);
                const bool isGeom = type == vexa::ColumnDef::Geometry;
                if (isGeom && geom < 0)
                    geom = static_cast<int>(i);
                columns[i].Initialize(c.columns[i].name.c_str(), type, isGeom ? vexa::ColumnDef::GeomAll : 0,
                                      vexa::Value(), isGeom ? cs.get() : nullptr);
            }
            tables[t].Initialize(L"Default", c.name.c_str(), columns.data(), static_cast<int>(columns.size()), 0, geom,
                                 c.typeCode);
        }
        def.Initialize(L"Default", tables, n);
    }

    const fs::path filesFolder = file.parent_path() / (file.stem().string() + ".files");
    const bool folderExisted = fs::exists(filesFolder, ec);
    auto undo = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(fs::path(file.string() + suffix), ec);
        if (!folderExisted)
            fs::remove_all(filesFolder, ec);
    };

    if (!vexa::DatabaseVexa::Create(path.c_str(), nullptr)) {
        undo();
        return Fail(L"the model file cannot be created: " + path, error);
    }
    std::wstring failure;
    {
        vexa::Database* db = vexa::DbPool::CreateConnection(path.c_str(), nullptr, nullptr, true);
        PooledUse use{db};
        VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(db);
        if (!connection) {
            failure = L"the new model file cannot be connected";
        } else if (!db->SetSchema(def)) {
            failure = L"the schema cannot be applied";
        } else {
            try {
                VexaSqlTransaction transaction(connection.get());
                VexaSql::Exec(connection.get(), std::wstring(L"CREATE TABLE ") + kClassRecord +
                                                    L" (position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
                                                    L"class_type INTEGER NOT NULL)");
                for (int t = 0; t < def.Count(); ++t) {
                    if (db->Def().IndexOf(def[t].Name()) != t)
                        throw std::runtime_error("the provider did not keep the order of the classes");
                    VexaSql::Exec(connection.get(), std::wstring(L"INSERT INTO ") + kClassRecord + L" VALUES (" +
                                                        std::to_wstring(t) + L", " + SqlText(def[t].Name()) + L", " +
                                                        std::to_wstring(def[t].Tag()) + L")");
                }
                transaction.Commit();
            } catch (const std::exception& e) {
                failure = A2W_SLOW(e.what());
            }
            if (failure.empty()) {
                DbJournal::InstallJournal(db, def);
                // The model item: one record naming the model and its system.
                if (vexa::Table* city = (*db)[L"City"]) {
                    vexa::Row row(&city->Def());
                    row.Invalidate();
                    auto set = [&](const wchar_t* column, const std::wstring& text) {
                        const int i = city->Def().IndexOf(column);
                        if (i >= 0)
                            row[i].Reset(text.c_str(), true);
                    };
                    set(L"Name", A2W_SLOW(file.stem().u8string()));
                    if (srs) {
                        set(L"CoordSysWkt", srs->GetWkt());
                        set(L"LengthUnit", srs->GetUnits());
                    }
                    int64_t id = 0;
                    if (!city->Insert(row, &id, true))
                        failure = L"the model item cannot be written";
                }
            }
        }
        connection = nullptr; // before the pool takes the database back
        use.db = nullptr;
        if (db)
            vexa::DbPool::ReleaseConnection(db, true);
    }
    if (failure.empty()) {
        fs::create_directories(filesFolder, ec);
        if (ec || !fs::copy_file(ToPath(templ), filesFolder / ToPath(SchemaInfo::DefaultSchemaFileName),
                                 fs::copy_options::overwrite_existing, ec))
            failure = L"the files folder cannot be made";
    }
    if (failure.empty() && !Open(path, true, &failure))
        failure = L"the new model cannot be opened: " + failure;
    if (!failure.empty()) {
        m_open = false;
        m_versions.reset();
        vexa::DbPool::CloseAllFreeConnections();
        undo();
        return Fail(failure + L" (" + path + L")", error);
    }
    return true;
}

bool Database::LoadClassRecord(vexa::Database* db, std::wstring* error)
{
    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(db);
    if (!connection)
        return Fail(L"not a model database: " + m_path, error);
    const vexa::DatabaseDef& live = db->Def();
    std::vector<std::wstring> names;
    std::vector<int> types;
    std::wstring failure;
    try {
        const bool recorded =
            VexaSql::QueryInt(connection.get(), std::wstring(L"SELECT count(*) FROM sqlite_master WHERE name = ") +
                                                    SqlText(kClassRecord)) > 0;
        if (recorded) {
            const int64_t n =
                VexaSql::QueryInt(connection.get(), std::wstring(L"SELECT count(*) FROM ") + kClassRecord);
            for (int64_t i = 0; i < n; ++i) {
                const std::wstring where =
                    L" FROM " + std::wstring(kClassRecord) + L" WHERE position = " + std::to_wstring(i);
                names.push_back(VexaSql::QueryText(connection.get(), L"SELECT name" + where));
                types.push_back(static_cast<int>(VexaSql::QueryInt(connection.get(), L"SELECT class_type" + where)));
            }
        }
        for (size_t i = 0; i < names.size(); ++i)
            if (live.IndexOf(names[i].c_str()) != static_cast<int>(i))
                throw std::runtime_error("the class \"" + W2A_SLOW(names[i].c_str()) +
                                         "\" no longer stands at its recorded class id " + std::to_string(i));
        // Classes made after the record (by the provider's order they follow
        // the recorded ones): they take the next ids. A model without a
        // record (rebuilt from its versions) gets one here, with the type
        // codes of its schema information.
        std::vector<std::pair<std::wstring, int>> added;
        SchemaTemplate info;
        try {
            info = SchemaTemplate::Load(SchemaInfoPath());
        } catch (const std::exception&) {
        }
        for (int i = static_cast<int>(names.size()); i < live.Count(); ++i) {
            const std::wstring name = live[i].Name();
            if (DbJournal::IsJournalTable(name.c_str()))
                break;
            const SchemaClassSpec* spec = info.Find(name);
            added.emplace_back(name, spec ? spec->typeCode : 0);
        }
        if (!added.empty()) {
            VexaSqlTransaction transaction(connection.get());
            VexaSql::Exec(connection.get(), std::wstring(L"CREATE TABLE IF NOT EXISTS ") + kClassRecord +
                                                L" (position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
                                                L"class_type INTEGER NOT NULL)");
            for (const auto& a : added) {
                VexaSql::Exec(connection.get(), std::wstring(L"INSERT INTO ") + kClassRecord + L" VALUES (" +
                                                    std::to_wstring(names.size()) + L", " + SqlText(a.first) + L", " +
                                                    std::to_wstring(a.second) + L")");
                names.push_back(a.first);
                types.push_back(a.second);
            }
            transaction.Commit();
        }
    } catch (const std::exception& e) {
        failure = A2W_SLOW(e.what());
    }
    if (!failure.empty())
        return Fail(L"class ids of " + m_path + L": " + failure, error);

    m_classCount = static_cast<int>(names.size());
    const int n = live.Count();
    vexa::TableDef* tables = new vexa::TableDef[n];
    for (int t = 0; t < n; ++t) {
        const vexa::TableDef& src = live[t];
        std::vector<vexa::ColumnDef> columns(src.ColumnCount());
        for (int c = 0; c < src.ColumnCount(); ++c)
            columns[c].CopyFrom(src[c]);
        tables[t].Initialize(src.SchemaName(), src.Name(), columns.data(), src.ColumnCount(), src.IndexOfID(),
                             src.IndexOfGeom(), t < m_classCount ? types[t] : 0);
    }
    m_schema.Initialize(live.Name(), tables, n);
    return true;
}

bool Database::Open(const std::wstring& path, bool versioned, std::wstring* error)
{
    if (m_open)
        return Fail(L"a database object opens one model only", error);
    std::error_code ec;
    const fs::path file = ToPath(path);
    if (path.empty() || !fs::is_regular_file(file, ec))
        return Fail(L"no model file: " + path, error);
    const std::wstring problem = ReadProblem(file);
    if (!problem.empty())
        return Fail(problem, error);
    // A model this process cannot write is opened read-only: it can be
    // viewed, listed and exported, and every writer refuses it with the
    // reason.
    m_readOnlyReason = WriteProblem(file);
    m_path = path;
    m_filesPath = FromPath(file.parent_path() / (file.stem().string() + ".files")) + L"/";
    // A git folder that is not the model's own would take its versions
    // elsewhere: they are refused, and the model is shown as it is, since
    // what changes it would be kept in no version.
    m_versionsProblem.clear();
    if (versioned) {
        m_versionsProblem = A2W_SLOW(ModelRepository::Problem(W2A_SLOW(m_filesPath + L"git")));
        if (!m_versionsProblem.empty() && m_readOnlyReason.empty())
            m_readOnlyReason = L"the versions of the model are refused: " + m_versionsProblem;
    }
    m_readOnly = !m_readOnlyReason.empty();
    if (m_readOnly)
        ZYL_LOG_WARN(L"City model database: " << path << L" is opened read-only: " << m_readOnlyReason << L".");

    m_schemaInfoProblem.clear();
    try {
        m_schemaInfo = SchemaInfo(SchemaTemplate::Load(SchemaInfoPath()));
    } catch (const std::exception& e) {
        const std::wstring reason = A2W_SLOW(e.what());
        if (FirstTime(SchemaInfoPath() + L"\n" + reason))
            ZYL_LOG_WARN(L"City model database: no schema information (" << reason << L")");
        m_schemaInfo = SchemaInfo();
        std::error_code there;
        if (fs::exists(fs::symlink_status(ToPath(SchemaInfoPath()), there)))
            m_schemaInfoProblem = reason;
    }

    {
        vexa::Database* db = vexa::DbPool::GetConnection(path.c_str(), nullptr, nullptr, true, m_readOnly);
        if (!db)
            return Fail(L"the model file cannot be connected: " + path, error);
        PooledUse use{db};
        if (!LoadClassRecord(db, error)) {
            // A refused model keeps no connection: the next Open of the
            // path (the file repaired or replaced) must read it afresh.
            use.db = nullptr;
            vexa::DbPool::ReleaseConnection(db, true);
            return false;
        }
        const std::wstring wkt = FirstText(*db, L"City", L"CoordSysWkt");
        if (!wkt.empty())
            m_srs = SRSCoordSys::Create(wkt);
    }
    m_open = true;
    OpenObjects(m_path, 1);

    if (versioned && m_versionsProblem.empty()) {
        vexa::Database* db = GetPooledConnection();
        try {
            if (!db)
                throw std::runtime_error("no connection");
            // The repository was found to be the model's own above.
            m_versions = std::make_shared<DbVersions>(db, (m_filesPath + L"git").c_str(), m_readOnly, true);
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"City model database: the versions of " << path << L" are not available ("
                                                                   << A2W_SLOW(e.what()) << L")");
            if (db)
                vexa::DbPool::ReleaseConnection(db, false);
        }
    }
    return true;
}

int Database::GetClassID(const std::wstring& className) const
{
    const int i = m_schema.IndexOf(className.c_str());
    return i >= 0 && i < m_classCount ? i : -1;
}

std::wstring Database::GetDBClassName(int classID) const
{
    return classID >= 0 && classID < m_classCount ? std::wstring(m_schema[classID].Name()) : std::wstring();
}

int Database::GetClassType(const std::wstring& className) const
{
    const int i = GetClassID(className);
    return i >= 0 ? m_schema[i].Tag() : -1;
}

std::wstring Database::GetSomeClass(int classType) const
{
    for (int i = 0; i < m_classCount; ++i)
        if (m_schema[i].Tag() == classType)
            return std::wstring(m_schema[i].Name());
    return std::wstring();
}

vexa::Database* Database::GetPooledConnection() const
{
    if (!m_open)
        return nullptr;
    return vexa::DbPool::GetConnection(m_path.c_str(), nullptr, nullptr, true, m_readOnly);
}

void Database::OpenConnectionsAhead(int count) const
{
    // Writable ones only: a read-only model's threads open their own.
    if (m_open && !m_readOnly)
        vexa::DbPool::OpenAhead(m_path.c_str(), count);
}

bool Database::IsGuid(const std::wstring& text)
{
    std::wstring g = text;
    if (g.size() == 38 && g.front() == L'{' && g.back() == L'}')
        g = g.substr(1, 36);
    if (g.size() != 36)
        return false;
    for (size_t i = 0; i < g.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (g[i] != L'-')
                return false;
        } else if (!std::iswxdigit(g[i]) || g[i] > 0x7f) {
            return false;
        }
    }
    return true;
}

namespace {

// A resource path inside the model in the form "Resources/<GUID>/...",
// "Rasters/Textures/<GUID>/..." or "Rasters/Surfaces/<GUID>/..." (either
// separator, a leading one optional), as its parts joined by "/" with a
// trailing "/"; empty for any other form, a GUID of wrong syntax or a part
// "." or "..".
std::wstring ResourceForm(const std::wstring& relativePath)
{
    std::vector<std::wstring> parts;
    std::wstring part;
    for (wchar_t c : relativePath + L"/") {
        if (c == L'/' || c == L'\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else if (c == 0) {
            return std::wstring();
        } else {
            part += c;
        }
    }
    const bool resources = parts.size() >= 2 && parts[0] == L"Resources" && Database::IsGuid(parts[1]);
    const bool rasters = parts.size() >= 3 && parts[0] == L"Rasters" &&
                         (parts[1] == L"Textures" || parts[1] == L"Surfaces") && Database::IsGuid(parts[2]);
    if (!resources && !rasters)
        return std::wstring();
    std::wstring joined;
    for (const std::wstring& p : parts) {
        if (p == L"." || p == L"..")
            return std::wstring();
        joined += p + L"/";
    }
    return joined;
}

} // namespace

std::wstring Database::ResolveInternalResourcePath(const std::wstring& relativePath) const
{
    if (m_filesPath.empty())
        return std::wstring();
    const std::wstring form = ResourceForm(relativePath);
    if (form.empty())
        return std::wstring();
    // A link inside the files folder must not lead out of it either.
    if (ModelFile::Inside(W2A_SLOW(m_filesPath), W2A_SLOW(form)).empty())
        return std::wstring();
    return m_filesPath + form;
}

std::wstring Database::OwnFolder(const std::wstring& relative, bool make, std::wstring* problem, bool* setAside) const
{
    if (setAside)
        *setAside = false;
    if (m_filesPath.empty()) {
        if (problem)
            *problem = L"the model has no files folder";
        return std::wstring();
    }
    std::vector<std::string> notes;
    std::string reason;
    const std::string owned = ModelFile::OwnFolder(W2A_SLOW(m_filesPath), W2A_SLOW(relative), make, &notes, &reason);
    if (setAside)
        *setAside = !notes.empty();
    if (owned.empty()) {
        if (problem)
            *problem = A2W_SLOW(reason);
        return std::wstring();
    }
    return A2W_SLOW(owned);
}

std::wstring Database::OwnInternalResourceFolder(const std::wstring& relativePath, std::wstring* problem) const
{
    const std::wstring form = m_filesPath.empty() ? std::wstring() : ResourceForm(relativePath);
    if (form.empty()) {
        if (problem)
            *problem = relativePath + L" is no folder of the model's resources";
        return std::wstring();
    }
    if (OwnFolder(form, false, problem).empty())
        return std::wstring();
    return ResolveInternalResourcePath(form);
}

} // namespace zyl
