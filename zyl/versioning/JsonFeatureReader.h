#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "DBounds.h"
#include "IJsonDeserializer.h"
#include "JsonGeomReader.h"
#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

class IDiffFeatureCallback;

// Turns feature files (see JsonFeatureWriter) and single lines of a git
// diff of them back into rows. A decoded row goes to the callback when
// there is one, else into the database's table of the same name (added rows
// inserted with their own ids, removed rows deleted).
//
// Lines with "-" fill a row laid out by the first definition, lines with "+"
// one laid out by the second when given (another version's layout), else
// by the first. Every feature starts from a row whose values are all
// undefined, so a feature array shorter than the table leaves the missing
// columns undefined (left out of an insert); values beyond the last column
// are dropped. Integers are 64-bit; reals written in any notation read back
// as reals, and the strings "NaN", "Infinity", "-Infinity" in a real column
// as those reals. Files written with six decimals read as they always did.
class PVGIT_EXPORT JsonFeatureReader : public IJsonDeserializer {
public:
    JsonFeatureReader(const vexa::TableDef& def, IDiffFeatureCallback* callback, vexa::Database* db,
                      const vexa::TableDef* addedDef);
    ~JsonFeatureReader() override;
    JsonFeatureReader(const JsonFeatureReader&) = delete;
    JsonFeatureReader& operator=(const JsonFeatureReader&) = delete;

    // One line of a git diff of a feature file: the last "+" or "-" before
    // the first "[" decides the kind; a line without a feature ("+[", "-]",
    // "+,") reports nothing. False when the feature's JSON did not parse (no
    // row is reported then).
    bool ParseDiffLine(const char* line);
    // A whole feature file. False when it did not parse; the features
    // completed before the error stay reported. The reader is clean again
    // for the next file either way.
    bool ParseFile(FILE* stream);

    // The extent of the first geometry read since the outermost array last
    // began; empty when there was none.
    const DBounds& GetAffectedRegion() const { return m_affectedRegion; }
    // Rows that the table refused (inserts or deletes that failed) when
    // there is no callback.
    int64_t RefusedWrites() const { return m_refused; }
    int64_t InsertedRows() const { return m_inserted; }

    void BeginObject() override;
    void EndObject() override;
    void BeginArray() override;
    void EndArray() override;
    void ProcessInteger(int64_t value) override;
    void ProcessFloat(double value) override;
    void ProcessNull() override;
    void ProcessBool(bool value) override;
    void ProcessString(const char* text) override;
    void ProcessKey(const char* key) override;

private:
    enum FeatureReaderState { InDocument, InRow, InGeometry, InGeometryArray };

    void SetCommandMode(int mode, bool freshId);
    void Reset();
    void ReportRow();
    bool InRowTop() const { return !m_states.empty() && m_states.back() == InRow; }
    bool InGeometryTop() const
    {
        return !m_states.empty() && (m_states.back() == InGeometry || m_states.back() == InGeometryArray);
    }
    int ColumnType() const;

    int m_column = 0;
    std::vector<FeatureReaderState> m_states;
    vexa::Row* m_newRow = nullptr;
    vexa::Row* m_oldRow = nullptr;
    vexa::Row* m_currentRow = nullptr;
    int m_commandMode = 0;
    bool m_freshId = false;
    vexa::Table* m_table = nullptr;
    IDiffFeatureCallback* m_callback;
    DBounds m_affectedRegion;
    bool m_regionSet = false;
    JsonGeomReader m_geometry;
    int64_t m_refused = 0;
    int64_t m_inserted = 0;
};

} // namespace zyl
