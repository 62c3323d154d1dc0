/*
 * Walks a database definition table by table and reports it to a serializer in a fixed order of
 * calls: Begin, then for each kept table its class, identity, optional primary geometry and
 * bracketed properties, and End last. The folder overload supplies a serializer bound to a file,
 * and the database overload passes its definition on to that one.
 */
#include "JsonSchemaWriter.h"

#include <string>

#include "ColumnDef.h"
#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbJournal.h"
#include "FileSchemaSerializer.h"
#include "StringConvert.h"
#include "TableDef.h"

namespace zyl {

void SerializeSchema(const vexa::DatabaseDef& def, ISchemaSerializer& serializer)
{
    serializer.Begin(W2A_SLOW(def.Name()).c_str());
    for (int t = 0; t < def.Count(); ++t) {
        const vexa::TableDef& table = def[t];
        if (DbJournal::IsJournalTable(table.Name()))
            continue;
        // The text lives for this pass of the loop only, so a serializer that needs it later must
        // copy it. Tag 7 gives "7".
        std::string description = table.Tag() != 0 ? std::to_string(table.Tag()) : std::string();
        serializer.BeginClass(W2A_SLOW(table.Name()).c_str(), description.c_str());
        // A table without an identity column is written with an empty name,
        // which reads back as no identity column.
        int id = table.IndexOfID();
        serializer.Id(id >= 0 && id < table.ColumnCount() ? table[id].NameUTF8() : "");
        int geom = table.IndexOfGeom();
        // Unlike Id, this call is left out when the index names no column.
        if (geom >= 0 && geom < table.ColumnCount())
            serializer.PrimaryGeometry(table[geom].NameUTF8());
        serializer.BeginProperties();
        for (int c = 0; c < table.ColumnCount(); ++c) {
            const vexa::ColumnDef& column = table[c];
            if (column.Type() != vexa::ColumnDef::Geometry) {
                serializer.Property(column.NameUTF8(), column.Type());
                continue;
            }
            const vexa::CoordSys* srs = column.SRS();
            // Three nulls mark a geometry column without a coordinate system; it still keeps its
            // place among the properties.
            if (!srs) {
                serializer.GeometryProperty(column.NameUTF8(), nullptr, nullptr, nullptr);
                continue;
            }
            serializer.GeometryProperty(column.NameUTF8(), W2A_SLOW(srs->Name()).c_str(), W2A_SLOW(srs->Code()).c_str(),
                                        W2A_SLOW(srs->Wkt()).c_str());
        }
        serializer.EndProperties();
        serializer.EndClass();
    }
    serializer.End();
}

bool SerializeSchema(const vexa::DatabaseDef& def, const std::wstring& folder)
{
    FileSchemaSerializer file(folder);
    SerializeSchema(def, file);
    // Asked only after End has run, so the answer covers the whole schema.
    return file.Written();
}

bool SerializeSchema(const vexa::Database* db, const std::wstring& folder)
{
    if (!db)
        return false;
    return SerializeSchema(db->Def(), folder);
}

} // namespace zyl
