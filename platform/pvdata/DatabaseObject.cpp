/*
 * Binds one class of the model to a table duplicated from a pooled connection and keeps a private
 * copy of one record in a row beside it. Queries run on the table; a successful read copies the
 * record found into that row, where the typed getters and setters work on it without a write to
 * the table. Inserts and updates then hand the row back to the table. Construction can stop early,
 * so a null table is the sign of failure that the operations test for, while an id of 0 means that
 * no record is current.
 */
#include "DatabaseObject.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DbPool.h"
#include "Log.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaByteArray.h"
#include "VexaCatch.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

#include <cfloat>

namespace zyl {

// Every early return leaves m_table null, which is what isValid() reports. A connection already
// taken stays in m_connection, and the destructor releases it even when no table was made.
DatabaseObject::DatabaseObject(const std::shared_ptr<Database>& database, const std::wstring& className)
    : m_database(database)
    , m_className(className)
{
    if (!m_database)
        return;
    m_classID = m_database->GetClassID(className);
    if (m_classID < 0)
        return;
    m_connection = m_database->GetPooledConnection();
    if (!m_connection)
        return;
    // The class id comes from m_database but is used here as an index into the pooled connection.
    // Comparing the names as well as the range keeps the accessor from opening another class's
    // table when the two number their classes differently.
    if (m_classID >= m_connection->Count() || m_className != (*m_connection)[m_classID].Def().Name()) {
        ZYL_LOG_ERROR(L"City model database: the connection's class " << m_classID << L" is not " << className);
        return;
    }
    m_table = m_connection->DuplicateTable(&(*m_connection)[m_classID]);
    if (m_table) {
        // The row is laid out by the duplicate's own definition, so an index found through
        // Def().IndexOf is also the value's position in the row. valueOf relies on this.
        m_row.reset(new vexa::Row(&m_table->Def()));
        m_row->Invalidate();
    }
}

DatabaseObject::~DatabaseObject()
{
    // A bulk still open here is rolled back, so its writes are lost unless endBulk() ran first.
    // This has to come before the table and the connection it uses are given up.
    if (m_inBulk)
        cancelBulk();
    if (m_table) {
        m_table->EndQuery();
        // The row was built on the table's definition, so it goes before the table does.
        m_row.reset();
        m_connection->DestroyTable(m_table);
    }
    if (m_connection)
        vexa::DbPool::ReleaseConnection(m_connection, false);
}

void DatabaseObject::querySequential(VexaFilter* filter, const wchar_t* orderBy, bool ascending)
{
    if (m_table)
        m_table->Query(filter, orderBy, ascending);
}

bool DatabaseObject::readNext()
{
    if (!m_table)
        return false;
    const vexa::Row* r = m_table->Next();
    if (!r)
        return false;
    // Copying lets the getters read m_row rather than the table's result. When there is no further
    // record, the method returns earlier and the last record read stays current, with its id.
    m_row->CopyFrom(*r);
    m_id = m_row->ID();
    return true;
}

void DatabaseObject::endQuery()
{
    if (m_table)
        m_table->EndQuery();
}

bool DatabaseObject::queryIsEmpty(VexaFilter* filter)
{
    return !m_table || m_table->IsEmpty(filter);
}

int64_t DatabaseObject::queryCount(VexaFilter* filter)
{
    return m_table ? m_table->GetRowCount(filter, true) : -1;
}

bool DatabaseObject::queryAndRead(int64_t id)
{
    if (!m_table)
        return false;
    const vexa::Row* r = m_table->Query(id);
    if (!r)
        return false;
    m_row->CopyFrom(*r);
    m_id = m_row->ID();
    return true;
}

void DatabaseObject::clear()
{
    if (m_row)
        m_row->Invalidate();
    // With the id at 0, update() refuses to write until another record is read or inserted.
    m_id = 0;
}

bool DatabaseObject::insert(int64_t* newId)
{
    if (!m_table)
        return false;
    int64_t id = 0;
    if (!m_table->Insert(*m_row, &id, true))
        return false;
    // The inserted record becomes the current one, so setters followed by update() change that
    // same record. A failed insert leaves the earlier id in place.
    m_id = id;
    if (newId)
        *newId = id;
    return true;
}

bool DatabaseObject::update()
{
    if (!m_table || m_id == 0)
        return false;
    return m_table->Update(*m_row, m_id);
}

int DatabaseObject::update(VexaFilter* filter)
{
    return m_table ? m_table->Update(*m_row, filter) : -1;
}

bool DatabaseObject::remove(int64_t id)
{
    return m_table && m_table->Delete(id);
}

int DatabaseObject::remove(VexaFilter* filter)
{
    return m_table ? m_table->Delete(filter) : -1;
}

bool DatabaseObject::beginBulk()
{
    if (!m_table || m_inBulk)
        return false;
    // Bulks do not nest: a second beginBulk() returns false and leaves the first one open, so only
    // the caller that got true should end it.
    m_inBulk = m_connection->BeginTransaction();
    // Keeps the prepared write commands between the writes of the bulk.
    if (m_inBulk)
        m_table->BeginWrite();
    return m_inBulk;
}

bool DatabaseObject::endBulk()
{
    if (!m_inBulk)
        return false;
    m_inBulk = false;
    // The table's write started in beginBulk() is finished before the transaction that encloses it
    // is committed.
    m_table->CommitWrite();
    return m_connection->CommitTransaction();
}

bool DatabaseObject::cancelBulk()
{
    if (!m_inBulk)
        return false;
    m_inBulk = false;
    // Finishes the table's write as endBulk() does; it is the rollback after it that discards the
    // changes.
    m_table->CommitWrite();
    return m_connection->RollbackTransaction();
}

int64_t DatabaseObject::getID() const
{
    return m_id;
}

bool DatabaseObject::hasColumn(const wchar_t* column) const
{
    return m_table && m_table->Def().IndexOf(column) >= 0;
}

vexa::Value* DatabaseObject::valueOf(const wchar_t* column) const
{
    if (!m_table || !column)
        return nullptr;
    const int i = m_table->Def().IndexOf(column);
    // The pointer leads into m_row itself, so a setter that resets the value changes the current
    // record directly, and the next read or clear() changes what it points to.
    return i < 0 ? nullptr : &m_row->Get(i);
}

vexa::Value* DatabaseObject::writableValueOf(const wchar_t* column)
{
    vexa::Value* v = valueOf(column);
    if (!v && m_table)
        ZYL_LOG_WARN(L"City model database: the class " << m_className << L" has no column "
                                                        << (column ? column : L"(null)"));
    return v;
}

bool DatabaseObject::isNull(const wchar_t* column) const
{
    const vexa::Value* v = valueOf(column);
    // An unknown column, a null and an invalidated value all give true; hasColumn() tells the
    // first from the others.
    return !v || v->IsNull() || !v->IsValid();
}

std::wstring DatabaseObject::getStringValue(const wchar_t* column) const
{
    const vexa::Value* v = valueOf(column);
    if (!v || v->IsNull() || !v->IsValid())
        return std::wstring();
    const wchar_t* s = v->AsString();
    return s ? s : L"";
}

int64_t DatabaseObject::getInt(const wchar_t* column) const
{
    const vexa::Value* v = valueOf(column);
    // The 0 for a null or missing value looks like a stored 0, so callers that must tell them
    // apart ask isNull() first. The real and boolean getters behave alike with 0.0 and false.
    return !v || v->IsNull() || !v->IsValid() ? 0 : v->AsInt();
}

double DatabaseObject::getDoubleValue(const wchar_t* column) const
{
    const vexa::Value* v = valueOf(column);
    return !v || v->IsNull() || !v->IsValid() ? 0.0 : v->AsReal();
}

bool DatabaseObject::getBooleanValue(const wchar_t* column) const
{
    const vexa::Value* v = valueOf(column);
    return v && !v->IsNull() && v->IsValid() && v->AsBool();
}

std::vector<unsigned char> DatabaseObject::getBlobValue(const wchar_t* column) const
{
    const vexa::Value* v = valueOf(column);
    if (!v || (v->Type() & 7) != vexa::Value::TypeBlob)
        return {};
    return std::vector<unsigned char>(v->AsBlob(), v->AsBlob() + v->BlobLen());
}

bool DatabaseObject::setValue(const wchar_t* column, const wchar_t* text)
{
    vexa::Value* v = writableValueOf(column);
    if (!v)
        return false;
    // A null pointer clears the value just as setNull() does, whereas an empty string takes the
    // first branch and is stored as text.
    if (text)
        v->Reset(text, true);
    else
        v->Reset();
    return true;
}

bool DatabaseObject::setValue(const wchar_t* column, int64_t value)
{
    vexa::Value* v = writableValueOf(column);
    if (!v)
        return false;
    v->Reset(value);
    return true;
}

bool DatabaseObject::setValue(const wchar_t* column, double value)
{
    vexa::Value* v = writableValueOf(column);
    if (!v)
        return false;
    v->Reset(value);
    return true;
}

bool DatabaseObject::setValue(const wchar_t* column, bool value)
{
    vexa::Value* v = writableValueOf(column);
    if (!v)
        return false;
    v->Reset(value);
    return true;
}

BBox<2, double> DatabaseObject::geometryBox(const wchar_t* column) const
{
    BBox<2, double> box;
    // The column name only decides the null test; the box is read from the table's geometry
    // column, whatever name was passed.
    if (!table() || !table()->Def().HasGeom() || isNull(column))
        return box;
    // The box starts inverted, with its minimum above its maximum, so if no extent is written the
    // test below fails and the default box is returned. A single point at (3, 4) gives 3 <= 3 and
    // 4 <= 4 and passes as a box of zero size.
    double b[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    row().GeomBBOX(b, table()->Def().IndexOfGeom());
    if (b[0] <= b[2] && b[1] <= b[3]) {
        box.min[0] = b[0];
        box.min[1] = b[1];
        box.max[0] = b[2];
        box.max[1] = b[3];
    }
    return box;
}

bool DatabaseObject::setGeometryFromText(const wchar_t* column, const wchar_t* wkt)
{
    // Becomes true only when the text has been parsed, converted and stored, so an exception in
    // any of these steps leaves the result false.
    bool ok = false;
    VexaCatch([&] {
        VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
        VexaPtr<VexaIGeometry> g(factory->CreateGeometry(wkt));
        VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
        ok = setBlobValue(column, bytes->GetData(), bytes->GetCount());
    });
    return ok;
}

bool DatabaseObject::setBlobValue(const wchar_t* column, const unsigned char* bytes, int count)
{
    vexa::Value* v = writableValueOf(column);
    if (!v)
        return false;
    // Null bytes are stored as a blob of length 0, not as a null value; the static byte gives
    // Reset a valid address to go with that length. Use setNull() to store a null.
    static const unsigned char none = 0;
    v->Reset(bytes ? bytes : &none, bytes ? count : 0, true);
    return true;
}

bool DatabaseObject::setNull(const wchar_t* column)
{
    vexa::Value* v = writableValueOf(column);
    if (!v)
        return false;
    v->Reset();
    return true;
}

} // namespace zyl
