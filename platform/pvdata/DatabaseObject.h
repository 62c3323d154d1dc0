#pragma once

#include "BBox.h"
#include "pvdata_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VexaFilter;

namespace vexa {
class Database;
class Row;
class Table;
class Value;
} // namespace vexa

namespace zyl {

class Database;

// A record accessor over one class (table) of a city model database: the
// current record's values, sequential and by-id queries, and writes.
//
// Made on one thread and used there: it holds that thread's pooled
// connection and a table object of its own (so two accessors of one class
// on one thread do not disturb each other's queries), both given back by
// the destructor. Columns are named; a name the class lacks reads as null
// and is refused by the setters (WARN).
//
// Writes: insert writes the values set since clear() (others stay the
// column's default) and returns the new 64-bit id (the SQLite rowid);
// update(filter) writes only the values that are set; update() writes the
// current record back by its id. Many writes belong between beginBulk()
// and endBulk() (one transaction of the connection).
class PVDATA_EXPORT DatabaseObject {
public:
    DatabaseObject(const std::shared_ptr<Database>& database, const std::wstring& className);
    virtual ~DatabaseObject();
    DatabaseObject(const DatabaseObject&) = delete;
    DatabaseObject& operator=(const DatabaseObject&) = delete;

    static const wchar_t* _ID() { return L"FeatId"; }
    static const wchar_t* _Name() { return L"Name"; }
    static const wchar_t* _Description() { return L"Description"; }

    // False when the class does not exist or the model is not connected;
    // every operation then does nothing and fails.
    bool isValid() const { return m_table != nullptr; }
    const std::wstring& className() const { return m_className; }
    int classID() const { return m_classID; }
    const std::shared_ptr<Database>& database() const { return m_database; }

    // Sequential reading: querySequential (filter or null, order column or
    // null, ascending), readNext until false, endQuery.
    void querySequential(VexaFilter* filter, const wchar_t* orderBy, bool ascending);
    bool readNext();
    void endQuery();
    // True when no record matches (also on failure).
    bool queryIsEmpty(VexaFilter* filter);
    // -1 when the count cannot be had.
    int64_t queryCount(VexaFilter* filter);
    // Reads the record with that id; false when absent.
    bool queryAndRead(int64_t id);

    // Forgets the current values (the next insert starts from defaults).
    void clear();
    bool insert(int64_t* newId);
    bool update();
    // The number of records changed, -1 on failure.
    int update(VexaFilter* filter);
    bool remove(int64_t id);
    // The number of records removed, -1 on failure.
    int remove(VexaFilter* filter);

    bool beginBulk();
    bool endBulk();
    bool cancelBulk();

    // The current record's id; 0 when none was read or inserted.
    int64_t getID() const;

    bool hasColumn(const wchar_t* column) const;
    bool isNull(const wchar_t* column) const;
    std::wstring getStringValue(const wchar_t* column) const;
    int64_t getInt(const wchar_t* column) const;
    double getDoubleValue(const wchar_t* column) const;
    bool getBooleanValue(const wchar_t* column) const;
    // DateTime columns carry text; read back in the wrapper's form
    // "yyyy-mm-ddThh:mm:ss.sss".
    std::wstring getDateTimeValue(const wchar_t* column) const { return getStringValue(column); }
    std::vector<unsigned char> getBlobValue(const wchar_t* column) const;

    bool setValue(const wchar_t* column, const wchar_t* text);
    bool setValue(const wchar_t* column, const std::wstring& text) { return setValue(column, text.c_str()); }
    bool setValue(const wchar_t* column, int64_t value);
    bool setValue(const wchar_t* column, int value) { return setValue(column, static_cast<int64_t>(value)); }
    bool setValue(const wchar_t* column, double value);
    bool setValue(const wchar_t* column, bool value);
    bool setBlobValue(const wchar_t* column, const unsigned char* bytes, int count);
    bool setNull(const wchar_t* column);

    std::wstring getName() const { return getStringValue(_Name()); }
    bool setName(const std::wstring& name) { return setValue(_Name(), name); }
    std::wstring getDescription() const { return getStringValue(_Description()); }
    bool setDescription(const std::wstring& text) { return setValue(_Description(), text); }

    // For subclasses and tests: the table and the current row.
    vexa::Table* table() const { return m_table; }
    vexa::Row& row() const { return *m_row; }

protected:
    // The value of a column, or null for an unknown name.
    vexa::Value* valueOf(const wchar_t* column) const;
    // As valueOf, with a WARN for an unknown name.
    vexa::Value* writableValueOf(const wchar_t* column);
    // The 2D box of the current row's geometry (the table's geometry column,
    // which column names); empty when the table has none or it is null.
    BBox<2, double> geometryBox(const wchar_t* column) const;
    // Stores the geometry of a WKT text as VGF in column; false when the text
    // is no geometry or the value cannot be set.
    bool setGeometryFromText(const wchar_t* column, const wchar_t* wkt);

private:
    std::shared_ptr<Database> m_database;
    std::wstring m_className;
    int m_classID = -1;
    vexa::Database* m_connection = nullptr;
    vexa::Table* m_table = nullptr;
    std::unique_ptr<vexa::Row> m_row;
    int64_t m_id = 0;
    bool m_inBulk = false;
};

} // namespace zyl
