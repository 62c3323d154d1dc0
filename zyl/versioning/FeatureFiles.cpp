#include "FeatureFiles.h"

#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>

#include "ColumnDef.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "IFeatureSerializer.h"
#include "IJournalIterator.h"
#include "JsonFeatureWriter.h"
#include "Log.h"
#include "Row.h"
#include "StringConvert.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VersioningNames.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaComparisonCondition.h"
#include "VexaIdentifier.h"
#include "VexaInt64Value.h"
#include "VexaPtr.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

const char kNoKey[] = "";

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || folder.back() == L'/')
        return folder + name;
    return folder + L'/' + name;
}

// True when the name is a file number as the writer names files.
bool IsFeatureFileName(const std::string& name)
{
    size_t start = !name.empty() && name[0] == '-' ? 1 : 0;
    if (name.size() <= start)
        return false;
    for (size_t i = start; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}

// Removes the feature files of the folder that the full rewrite did not
// write, so that the folder holds exactly the table's features.
void RemoveStaleFiles(const std::wstring& classFolder, const std::set<int64_t>& written)
{
    std::error_code ec;
    for (fs::directory_iterator it(fs::u8path(W2A_SLOW(classFolder)), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().u8string();
        if (!IsFeatureFileName(name) || !it->is_regular_file(ec))
            continue;
        if (written.count(std::stoll(name)) == 0)
            fs::remove(it->path(), ec);
    }
}

// Notes the file numbers that a writer opens.
class FileNumberRecorder : public IFeatureSerializer {
public:
    FileNumberRecorder(IFeatureSerializer& inner, std::set<int64_t>& numbers, int perFile)
        : m_inner(inner), m_numbers(numbers), m_perFile(perFile)
    {
    }
    void BeginDocument() override { m_inner.BeginDocument(); }
    void BeginFeature(int64_t id) override
    {
        m_numbers.insert(JsonFeatureWriter::FileNumberOf(id, m_perFile));
        m_inner.BeginFeature(id);
    }
    void BeginRow() override { m_inner.BeginRow(); }
    void WriteBlob(const char* k, const unsigned char* b, int n) override { m_inner.WriteBlob(k, b, n); }
    void WriteBool(const char* k, bool v) override { m_inner.WriteBool(k, v); }
    void WriteDateTime(const char* k, const VexaDateTime& v) override { m_inner.WriteDateTime(k, v); }
    void WriteReal(const char* k, double v) override { m_inner.WriteReal(k, v); }
    void WriteInteger(const char* k, int64_t v) override { m_inner.WriteInteger(k, v); }
    void WriteString(const char* k, const char* v) override { m_inner.WriteString(k, v); }
    void WriteGeometry(const char* k, const unsigned char* b, int n) override { m_inner.WriteGeometry(k, b, n); }
    void WriteNull(const char* k) override { m_inner.WriteNull(k); }
    void EndRow() override { m_inner.EndRow(); }
    void EndFeature() override { m_inner.EndFeature(); }
    void EndDocument() override { m_inner.EndDocument(); }

private:
    IFeatureSerializer& m_inner;
    std::set<int64_t>& m_numbers;
    int m_perFile;
};

// first <= id < end on the identity column.
VexaFilter* IdRange(const wchar_t* column, int64_t first, int64_t end)
{
    auto compare = [&](VexaComparisonOperations op, int64_t v) {
        VexaPtr<VexaIdentifier> id(VexaIdentifier::CreateName(column));
        VexaPtr<VexaInt64Value> value(VexaInt64Value::Create(v));
        return VexaPtr<VexaFilter>(VexaComparisonCondition::Create(id.get(), op, value.get()));
    };
    VexaPtr<VexaFilter> low = compare(VexaComparisonOperations_GreaterThanOrEqualTo, first);
    VexaPtr<VexaFilter> high = compare(VexaComparisonOperations_LessThan, end);
    return VexaBinaryLogicalOperator::Create(low.get(), VexaBinaryLogicalOperations_And, high.get());
}

} // namespace

void SerializeRowValues(const vexa::Row& row, IFeatureSerializer* serializer)
{
    const vexa::TableDef& def = row.Def();
    serializer->BeginRow();
    for (int c = 0; c < def.ColumnCount(); ++c) {
        const vexa::Value& v = row.Get(c);
        switch (v.Type() & 7) {
        case vexa::Value::TypeBool: serializer->WriteBool(kNoKey, v.AsBool()); break;
        case vexa::Value::TypeInt: serializer->WriteInteger(kNoKey, v.AsInt()); break;
        case vexa::Value::TypeDouble: serializer->WriteReal(kNoKey, v.AsReal()); break;
        case vexa::Value::TypeString: serializer->WriteString(kNoKey, W2A_SLOW(v.AsString()).c_str()); break;
        case vexa::Value::TypeBlob:
            if (def[c].Type() == vexa::ColumnDef::Geometry)
                serializer->WriteGeometry(kNoKey, v.AsBlob(), v.BlobLen());
            else
                serializer->WriteBlob(kNoKey, v.AsBlob(), v.BlobLen());
            break;
        default: serializer->WriteNull(kNoKey); break; // null, and undefined
        }
    }
    serializer->EndRow();
}

void SerializeRows(vexa::Table& table, IFeatureSerializer* serializer)
{
    if (!serializer)
        return;
    const vexa::TableDef& def = table.Def();
    const int idColumn = def.IndexOfID();
    serializer->BeginDocument();
    int64_t counter = 0;
    while (const vexa::Row* next = table.Next()) {
        const vexa::Row& row = *next;
        int64_t id = 0;
        if (idColumn >= 0)
            id = row.Get(idColumn).AsInt();
        if (id == 0)
            id = counter++;
        serializer->BeginFeature(id);
        SerializeRowValues(row, serializer);
        serializer->EndFeature();
    }
    serializer->EndDocument();
}

bool SerializeTable(vexa::Database& db, const vexa::TableDef& def, const std::wstring& folder,
                    IJournalIterator* journal, int featuresPerFile,
                    const std::function<void(const std::string& path)>& onWritten)
{
    if (featuresPerFile <= 0)
        featuresPerFile = kFeaturesPerFile;
    const std::wstring name = def.Name();
    if (!IsSafeClassFolderName(name)) {
        ZYL_LOG_ERROR(L"Refused to write the class \"" << name
                                                        << L"\": its name cannot be a folder of the exploded tree.");
        return false;
    }
    const std::wstring classFolder = Join(folder, name);
    std::error_code ec;
    fs::create_directories(fs::u8path(W2A_SLOW(classFolder)), ec);

    // File numbers to write, from the journal (ascending, each once).
    std::set<int64_t> files;
    if (journal) {
        int64_t id;
        while (journal->Next(id))
            files.insert(JsonFeatureWriter::FileNumberOf(id, featuresPerFile));
        if (files.empty())
            return true;
    }

    int index = db.Def().IndexOf(def.Name());
    if (index < 0)
        return true;
    vexa::Table& table = db[index];
    bool ok = true;

    if (journal && table.Def().HasID()) {
        // One range query per run of consecutive file numbers (a query per
        // file cost more than its rows when most files changed); a file of
        // the run that no feature falls into any more is written empty.
        for (auto run = files.begin(); run != files.end();) {
            auto last = run;
            for (auto next = std::next(last); next != files.end() && *next == *last + 1; ++next)
                last = next;
            std::set<int64_t> filled;
            if (run == last) {
                table.QueryRange(*run * featuresPerFile, (*last + 1) * featuresPerFile);
            } else {
                // Several files: the rows in id order, so that each file is
                // made once.
                VexaPtr<VexaFilter> range(IdRange(table.Def().ID().Name(), *run * featuresPerFile,
                                                  (*last + 1) * featuresPerFile));
                table.Query(range.get(), table.Def().ID().Name(), true);
            }
            JsonFeatureWriter writer(classFolder, *run, featuresPerFile);
            writer.OnWritten(onWritten);
            FileNumberRecorder recorder(writer, filled, featuresPerFile);
            SerializeRows(table, &recorder);
            table.EndQuery();
            ok = writer.Close() && ok;
            for (auto n = std::next(run); n != std::next(last); ++n) {
                if (filled.count(*n) != 0)
                    continue;
                JsonFeatureWriter empty(classFolder, *n, featuresPerFile);
                empty.OnWritten(onWritten);
                empty.BeginDocument();
                empty.EndDocument();
                ok = empty.Close() && ok;
            }
            run = std::next(last);
        }
        return ok;
    }

    std::set<int64_t> written = {0};
    {
        // In id order, so that each file is opened once.
        const vexa::TableDef& tableDef = table.Def();
        table.Query(nullptr, tableDef.HasID() ? tableDef.ID().Name() : nullptr, true);
        JsonFeatureWriter writer(classFolder, 0, featuresPerFile);
        writer.OnWritten(onWritten);
        FileNumberRecorder recorder(writer, written, featuresPerFile);
        SerializeRows(table, &recorder);
        table.EndQuery();
        ok = writer.Close();
    }
    if (ok)
        RemoveStaleFiles(classFolder, written);
    return ok;
}

} // namespace zyl
