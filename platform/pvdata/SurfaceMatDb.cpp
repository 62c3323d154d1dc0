/*
 * Writes and reads the SQLite file that assigns materials to parts of a surface. The constructor
 * either creates the file, with its schema and version row, and opens a transaction, or opens an
 * existing file and checks its format. While writing, add inserts rows into that transaction;
 * close commits them, or rolls them back after a failed insert, and discard drops them together
 * with the files. For reading, entries walks the table by fixed column positions, which is why
 * open insists on the exact column order. The connection and the table pointer are set and cleared
 * together, and m_writing marks an open transaction.
 */
#include "SurfaceMatDb.h"

#include "ColumnDef.h"
#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbPool.h"
#include "File.h"
#include "Log.h"
#include "MakeConnectionString.h"
#include "Row.h"
#include "RS_BufferOutputStream.h"
#include "SRSCoordSys.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

#include <climits>
#include <cwchar>

namespace zyl {

namespace {

const wchar_t* const Provider = L"Tesmo.SQLite";

// Column positions of the entry table, as SetSchema makes it.
enum EntryColumn { FeatIdColumn, GeometryColumn, MaterialColumn, TextureColumn, AmbientColumn, DiffuseColumn };

vexa::ColumnDef Column(const wchar_t* name, vexa::ColumnDef::DataType type, const vexa::CoordSys* cs = nullptr)
{
    vexa::ColumnDef c;
    c.Initialize(name, type, type == vexa::ColumnDef::Geometry ? vexa::ColumnDef::GeomAll : 0, vexa::Value(), cs);
    return c;
}

} // namespace

// Goes through uint32_t so that an alpha of 128 or more does not run into a sign bit: a=255, r=16,
// g=32, b=48 gives 0xFF102030, which is the positive number 4279246896.
int64_t SurfaceMatDb::ColorToInt(const Color4B& c)
{
    return static_cast<int64_t>((static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                                (static_cast<uint32_t>(c.g) << 8) | c.b);
}

Color4B SurfaceMatDb::IntToColor(int64_t value)
{
    // Keeps the low 32 bits only. The casts to unsigned char cut each shifted value down to its
    // own byte, and alpha is passed last although it is the highest byte.
    const uint32_t v = static_cast<uint32_t>(value);
    return Color4B(static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                   static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 24));
}

SurfaceMatDb::SurfaceMatDb(const std::wstring& path, bool create, const std::shared_ptr<SRSCoordSys>& cs) : m_path(path)
{
    const bool ok = create ? this->create(cs) : open();
    // Both paths may fail with the connection already made. Dropping it here makes valid() false,
    // so a half-opened database is never used.
    if (!ok && m_db) {
        vexa::DbPool::DestroyConnection(m_db);
        m_db = nullptr;
        m_table = nullptr;
    }
}

SurfaceMatDb::~SurfaceMatDb()
{
    close();
}

bool SurfaceMatDb::create(const std::shared_ptr<SRSCoordSys>& cs)
{
    if (m_path.empty() || File::Exists(m_path)) {
        ZYL_LOG_ERROR(L"Surface material database " << m_path << L" already exists; it is not replaced.");
        return false;
    }
    if (!vexa::DatabaseVexa::Create(m_path.c_str(), Provider))
        return false;
    const std::wstring connection = vexa::MakeConnectionString(Provider, m_path.c_str());
    m_db = vexa::DbPool::CreateConnection(connection.c_str(), Provider, nullptr, true);
    if (!m_db)
        return false;

    // Without a coordinate system the text is empty, and the geometry column below is then given
    // none.
    const std::wstring wkt = cs ? cs->GetWkt() : std::wstring();
    const vexa::CoordSys system(L"SurfaceCS", L"SurfaceCS", wkt.c_str());
    const vexa::ColumnDef entry[] = {Column(L"FeatId", vexa::ColumnDef::Int64),
                                     Column(L"Geometry", vexa::ColumnDef::Geometry, wkt.empty() ? nullptr : &system),
                                     Column(L"MATERIAL", vexa::ColumnDef::String),
                                     Column(L"TEXTURE", vexa::ColumnDef::BLOB),
                                     Column(L"AMBIENT", vexa::ColumnDef::Int64),
                                     Column(L"DIFFUSE", vexa::ColumnDef::Int64)};
    const vexa::ColumnDef format[] = {Column(L"FeatId", vexa::ColumnDef::Int64),
                                      Column(L"VERSION", vexa::ColumnDef::String)};
    vexa::TableDef* tables = new vexa::TableDef[2];
    // The counts 6 and 2 must match the arrays above, and the order of entry must match
    // EntryColumn. The format table has no geometry, hence the -1.
    tables[0].Initialize(L"Default", TableName(), entry, 6, FeatIdColumn, GeometryColumn, 0);
    tables[1].Initialize(L"Default", FormatTableName(), format, 2, 0, -1, 0);
    vexa::DatabaseDef def;
    def.Initialize(L"Default", tables, 2);
    if (!m_db->SetSchema(def))
        return false;

    vexa::Table* versionTable = (*m_db)[FormatTableName()];
    m_table = (*m_db)[TableName()];
    if (!versionTable || !m_table)
        return false;
    vexa::Row version(&versionTable->Def());
    version.Invalidate();
    version[1].Reset(FormatVersion(), true);
    // Inserted before the transaction begins, so the version row is not part of what a later
    // rollback undoes.
    if (!versionTable->Insert(version, nullptr, true))
        return false;
    // Stays open across all calls of add until close or discard ends it.
    m_writing = m_db->BeginTransaction();
    return m_writing;
}

bool SurfaceMatDb::open()
{
    const std::wstring connection = vexa::MakeConnectionString(Provider, m_path.c_str(), true);
    m_db = vexa::DbPool::CreateConnection(connection.c_str(), Provider, nullptr, true, true);
    if (!m_db)
        return false;
    vexa::Table* versionTable = (*m_db)[FormatTableName()];
    m_table = (*m_db)[TableName()];
    if (!versionTable || !m_table) {
        return false;
    }
    bool known = false;
    const int column = versionTable->Def().IndexOf(L"VERSION");
    versionTable->Query();
    while (const vexa::Row* row = versionTable->Next()) {
        // The type is tested before AsString is used, so a null or non-text version simply does
        // not match. One matching row is enough.
        if (column >= 0 && ((*row)[column].Type() & 7) == vexa::Value::TypeString &&
            std::wcscmp((*row)[column].AsString(), FormatVersion()) == 0)
            known = true;
    }
    versionTable->EndQuery();
    const vexa::TableDef& def = m_table->Def();
    const wchar_t* names[] = {L"FeatId", L"Geometry", L"MATERIAL", L"TEXTURE", L"AMBIENT", L"DIFFUSE"};
    // Each name must sit at its EntryColumn position, not merely exist, because entries() reads by
    // position. The loop stops at the first mismatch, or at once when the version was not
    // recognised.
    for (int i = 0; i < 6 && known; ++i)
        known = def.IndexOf(names[i]) == i;
    if (!known)
        ZYL_LOG_WARN(L"Surface material database of another format version: " << m_path);
    return known;
}

bool SurfaceMatDb::add(const GeometryBuffer& boundary, const unsigned char* texture, size_t textureBytes,
                       const std::wstring& material, const Color4B& ambient, const Color4B& diffuse)
{
    // A database opened for reading has no transaction, so add refuses it here without a log line.
    if (!valid() || !m_writing)
        return false;
    // The length is passed on as an int below. This refusal does not set m_failed: the entry is
    // left out, but the ones before and after it can still be committed.
    if (textureBytes > static_cast<size_t>(INT_MAX)) {
        ZYL_LOG_ERROR(L"Texture of material " << material << L" is too large for " << m_path << L".");
        return false;
    }
    tezora::RS_BufferOutputStream vgf(256);
    boundary.ToVgf(&vgf);
    vexa::Row row(&m_table->Def());
    row.Invalidate();
    row[GeometryColumn].Reset(vgf.data(), static_cast<int>(vgf.length()), true);
    row[MaterialColumn].Reset(material.c_str(), true);
    if (texture && textureBytes > 0)
        row[TextureColumn].Reset(texture, static_cast<int>(textureBytes), true);
    else
        row[TextureColumn].Reset();
    row[AmbientColumn].Reset(ColorToInt(ambient));
    row[DiffuseColumn].Reset(ColorToInt(diffuse));
    if (!m_table->Insert(row, nullptr, true)) {
        ZYL_LOG_ERROR(L"Failed to write to surface material database " << m_path << L": " << m_table->LastError());
        // From here on valid() is false, further adds are refused, and close rolls back the whole
        // transaction, so no partial set of entries is left.
        m_failed = true;
        return false;
    }
    return true;
}

bool SurfaceMatDb::close()
{
    if (!m_db)
        return !m_failed;
    bool ok = !m_failed;
    if (m_writing) {
        // After a failed insert the commit is not even tried; ok is already false and the rollback
        // follows.
        ok = ok && m_db->CommitTransaction();
        if (!ok)
            m_db->RollbackTransaction();
        m_writing = false;
    }
    vexa::DbPool::DestroyConnection(m_db);
    m_db = nullptr;
    m_table = nullptr;
    return ok;
}

void SurfaceMatDb::discard()
{
    // The transaction ends first, then the connection, and only then are the files removed, so
    // that this object no longer holds them open.
    if (m_db && m_writing) {
        m_db->RollbackTransaction();
        m_writing = false;
    }
    if (m_db)
        vexa::DbPool::DestroyConnection(m_db);
    m_db = nullptr;
    m_table = nullptr;
    // The store's companions (write-ahead log, shared memory) go with it.
    for (const wchar_t* suffix : {L"", L"-wal", L"-shm", L"-journal"}) {
        const std::wstring file = m_path + suffix;
        if (File::Exists(file))
            File::Remove(file);
    }
}

bool SurfaceMatDb::entries(std::vector<Entry>& out) const
{
    out.clear();
    if (!m_db || !m_table)
        return false;
    // Sorted by FeatId to give a stable order. The walk uses the table's own cursor, so although
    // this method is const, two walks on one object must not overlap.
    m_table->Query(nullptr, L"FeatId", true);
    while (const vexa::Row* row = m_table->Next()) {
        Entry e;
        const vexa::Value& g = (*row)[GeometryColumn];
        // A null or empty geometry leaves the boundary as a default buffer; the row still yields
        // an entry. Texture and material below are treated alike.
        if ((g.Type() & 7) == vexa::Value::TypeBlob && g.BlobLen() > 0)
            e.boundary.LoadFromVgf(g.AsBlob(), static_cast<unsigned long long>(g.BlobLen()));
        const vexa::Value& m = (*row)[MaterialColumn];
        if ((m.Type() & 7) == vexa::Value::TypeString)
            e.material = m.AsString();
        const vexa::Value& t = (*row)[TextureColumn];
        if ((t.Type() & 7) == vexa::Value::TypeBlob && t.BlobLen() > 0)
            e.texture.assign(t.AsBlob(), t.AsBlob() + t.BlobLen());
        // A null colour is read as 0, which means all four channels are 0, alpha included.
        e.ambient = IntToColor((*row)[AmbientColumn].IsNull() ? 0 : (*row)[AmbientColumn].AsInt());
        e.diffuse = IntToColor((*row)[DiffuseColumn].IsNull() ? 0 : (*row)[DiffuseColumn].AsInt());
        out.push_back(std::move(e));
    }
    m_table->EndQuery();
    return true;
}

std::wstring SurfaceMatDb::coordinateSystem() const
{
    // Also empty after close or discard, since both clear m_table; ask for it while the database
    // is open.
    if (!m_table || !m_table->Def().HasGeom() || !m_table->Def().Geom().SRS())
        return std::wstring();
    return m_table->Def().Geom().SRS()->Wkt();
}

} // namespace zyl
