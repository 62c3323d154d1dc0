#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

class IFeatureSerializer;
class IJournalIterator;

// The number of feature ids per feature file, for every caller.
constexpr int kFeaturesPerFile = 256;

// Hands the rows of the table's open query to the serializer (nothing
// without one): per row BeginFeature with its id (the identity value, or a
// running counter for a table without identity or a row whose id is 0), the
// values of every column by their kind, EndFeature; BeginDocument before the
// first and EndDocument after the last.
PVGIT_EXPORT void SerializeRows(vexa::Table& table, IFeatureSerializer* serializer);
// One row's values between BeginRow and EndRow, each by its kind (null and
// undefined values both as null, blobs of a geometry column as geometry).
PVGIT_EXPORT void SerializeRowValues(const vexa::Row& row, IFeatureSerializer* serializer);

// How SerializeTable reads the journalled rows back; both give the same
// bytes. Stored (the commit's way) takes each row's values as the database
// holds them, where its connection can hand them so, and converts them here
// exactly as the table's reader would (texts stay UTF-8, no row objects); at
// a row with a value whose conversion only the reader knows (a date, text in
// a number column, ...) the reader reads again from that row's file to the
// end of its piece of files. Reader reads every row through the table's
// reader.
enum class RowReading { Stored, Reader };

// The rows that the Stored reading has taken in this process so far (for
// tests and benchmarks: they show that it did).
PVGIT_EXPORT int64_t StoredRowsTaken();

// Brings the class folder "<folder>/<table name>/" up to date from the
// database. With a journal only the feature files holding journalled ids
// are written again, each in full from the database (a file whose features
// are all gone keeps "[", a line end and "]"); without one (or without an
// identity column) every feature file of the folder is written again and
// files that no feature falls into any more are removed.
//
// False, with nothing written, for a table name that cannot be a folder
// name (IsSafeClassFolderName; ERROR), and false when a file could not be
// written; true otherwise, also when the database has no such table.
// onWritten, when given, is called with the path and the text of each file
// written (as JsonFeatureWriter::OnWritten: it may take the text), from one
// thread at a time.
PVGIT_EXPORT bool SerializeTable(vexa::Database& db, const vexa::TableDef& def, const std::wstring& folder,
                                 IJournalIterator* journal, int featuresPerFile,
                                 const std::function<void(const std::string& path, std::string& text)>& onWritten = {},
                                 RowReading reading = RowReading::Stored);

} // namespace zyl
