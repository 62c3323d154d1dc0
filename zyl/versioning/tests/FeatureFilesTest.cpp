// Feature files: the writer's text (exact reals, 64-bit integers, escapes,
// hexadecimal blobs, geometry), the reader of files and diff lines, and
// files written in the older six-decimal form.

#include "ModelFixture.h"

#include <cfloat>
#include <chrono>
#include <limits>
#include <map>
#include <optional>
#include <functional>
#include <set>

#include <sched.h>
#include <sys/stat.h>

#include "FeatureFiles.h"
#include "FewProcessors.h"
#include "IDiffFeatureCallback.h"
#include "JsonFeatureReader.h"
#include "JsonFeatureWriter.h"
#include "LimitedChild.h"
#include "IJournalIterator.h"
#include "VexaSql.h"

using namespace pvgittest;
using namespace zyl;
namespace fs = std::filesystem;

namespace {

struct Recorded {
    int kind;
    std::string values;
};

// Records each decoded row as text.
class Recorder : public IDiffFeatureCallback {
public:
    void OnFeature(int kind, const vexa::Row& row) override
    {
        std::string text;
        for (int c = 0; c < row.Def().ColumnCount(); ++c) {
            const vexa::Value& v = row.Get(c);
            switch (v.Type() & 7) {
            case vexa::Value::TypeNull: text += "null"; break;
            case vexa::Value::TypeBool: text += v.AsBool() ? "true" : "false"; break;
            case vexa::Value::TypeInt: text += "i" + std::to_string(v.AsInt()); break;
            case vexa::Value::TypeDouble: {
                char b[40];
                std::snprintf(b, sizeof b, "r%.17g", v.AsReal());
                text += b;
                break;
            }
            case vexa::Value::TypeString: text += "s" + W2A_SLOW(v.AsString()); break;
            case vexa::Value::TypeBlob: text += "b" + std::to_string(v.BlobLen()); break;
            default: text += "undef"; break;
            }
            text += ",";
        }
        rows.push_back({kind, text});
    }
    std::vector<Recorded> rows;
};

vexa::TableDef SimpleTable()
{
    using vexa::ColumnDef;
    ColumnDef columns[5];
    columns[0].Initialize(L"Id", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    columns[1].Initialize(L"Height", ColumnDef::Double, 0, vexa::Value(), nullptr);
    columns[2].Initialize(L"Flag", ColumnDef::Boolean, 0, vexa::Value(), nullptr);
    columns[3].Initialize(L"Data", ColumnDef::BLOB, 0, vexa::Value(), nullptr);
    columns[4].Initialize(L"Text", ColumnDef::String, 0, vexa::Value(), nullptr);
    vexa::TableDef def;
    def.Initialize(L"Default", L"T", columns, 5, 0, -1, 0);
    return def;
}

} // namespace

TEST(FeatureFileWriter, RealsReadBackExactlyAndAsReals)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {32.5, "32.5"},
        {12.0, "12.0"},
        {-0.0, "-0.0"},
        {1e-7, "9.9999999999999995e-08"},
        {0.1, "0.10000000000000001"},
        {1e300, "1.0000000000000001e+300"},
        {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
        {std::numeric_limits<double>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonFeatureWriter::RealText(c.value), c.text);
}

TEST(FeatureFileWriter, FileNumbersFollowIdsAtSixtyFourBits)
{
    EXPECT_EQ(JsonFeatureWriter::FileNumberOf(0, 256), 0);
    EXPECT_EQ(JsonFeatureWriter::FileNumberOf(255, 256), 0);
    EXPECT_EQ(JsonFeatureWriter::FileNumberOf(256, 256), 1);
    EXPECT_EQ(JsonFeatureWriter::FileNumberOf(int64_t(1) << 40, 256), int64_t(1) << 32);
    EXPECT_EQ(JsonFeatureWriter::FileNumberOf(-1, 256), -1);
    EXPECT_EQ(JsonFeatureWriter::FileNumberOf(-256, 256), -1);
}

TEST(FeatureFileWriter, TwoFeaturesMakeFiveLines)
{
    plenviatest::ScratchFolder folder("pvgit-writer");
    {
        JsonFeatureWriter w(A2W_SLOW(folder.path()), 0, 256);
        w.BeginDocument();
        w.BeginFeature(17);
        w.BeginRow();
        w.WriteInteger("", 17);
        w.WriteReal("", 32.5);
        w.WriteBool("", true);
        w.WriteBlob("", reinterpret_cast<const unsigned char*>("\x0a\xff"), 2);
        w.WriteString("", "q\"b\\\t\n");
        w.EndRow();
        w.EndFeature();
        w.BeginFeature(18);
        w.BeginRow();
        w.WriteInteger("", 18);
        w.WriteReal("", 12.0);
        w.WriteNull("");
        w.WriteBlob("", nullptr, 0);
        w.WriteString("", "\xc3\xa4");
        w.EndRow();
        w.EndFeature();
        w.EndDocument();
        EXPECT_TRUE(w.Close());
    }
    EXPECT_EQ(ReadText(folder.fsPath() / "0"),
              "[\n[17,32.5,true,\"0AFF\",\"q\\\"b\\\\\\t\\n\"]\n,\n[18,12.0,null,\"\",\"\xc3\xa4\"]\n]");
}

// Writes one file of the given features (id, real) and returns how many
// files the writer wrote.
int64_t WriteRows(const std::string& folder, const std::vector<std::pair<int64_t, double>>& rows)
{
    JsonFeatureWriter w(A2W_SLOW(folder), 0, 2);
    w.BeginDocument();
    for (const auto& r : rows) {
        w.BeginFeature(r.first);
        w.BeginRow();
        w.WriteInteger("", r.first);
        w.WriteReal("", r.second);
        w.EndRow();
        w.EndFeature();
    }
    w.EndDocument();
    EXPECT_TRUE(w.Close());
    return w.FilesWritten();
}

TEST(FeatureFileWriter, AFileThatHoldsItsTextAlreadyIsNotWritten)
{
    plenviatest::ScratchFolder folder("pvgit-writer");
    // Ids 0..3 in files of two: files 0 and 1.
    EXPECT_EQ(WriteRows(folder.path(), {{0, 1.5}, {1, 2.5}, {2, 3.5}, {3, 4.5}}), 2);
    const fs::path first = folder.fsPath() / "0", second = folder.fsPath() / "1";
    // Marks the files, so that a write would show in their times.
    const auto old = fs::last_write_time(first) - std::chrono::hours(1);
    fs::last_write_time(first, old);
    fs::last_write_time(second, old);
    const std::string text0 = ReadText(first), text1 = ReadText(second);

    // The same features again: nothing written, nothing touched.
    EXPECT_EQ(WriteRows(folder.path(), {{0, 1.5}, {1, 2.5}, {2, 3.5}, {3, 4.5}}), 0);
    EXPECT_EQ(fs::last_write_time(first), old);
    EXPECT_EQ(fs::last_write_time(second), old);

    // One value changed (same length) in the second file: only it is written.
    EXPECT_EQ(WriteRows(folder.path(), {{0, 1.5}, {1, 2.5}, {2, 3.5}, {3, 4.25}}), 1);
    EXPECT_EQ(fs::last_write_time(first), old);
    EXPECT_NE(fs::last_write_time(second), old);
    EXPECT_EQ(ReadText(first), text0);
    EXPECT_EQ(ReadText(second), "[\n[2,3.5]\n,\n[3,4.25]\n]");
    EXPECT_NE(ReadText(second), text1);

    // A feature gone from the first file: shorter text, written.
    EXPECT_EQ(WriteRows(folder.path(), {{1, 2.5}, {2, 3.5}, {3, 4.25}}), 1);
    EXPECT_EQ(ReadText(first), "[\n[1,2.5]\n]");
}

// A received model's repository can hold links where feature files go: the
// writer replaced what a link named (a file anywhere the user may write).
// Now the bytes go into a file of the name itself, whatever stood there: a
// link to a file elsewhere (even one that holds the text already), a
// dangling link, a FIFO (each write in a child process with a time limit).
TEST(FeatureFileWriter, AFeatureFileIsWrittenAsItselfNeverWhereALinkPoints)
{
    plenviatest::ScratchFolder folder("pvgit-writer-links");
    plenviatest::ScratchFolder outside("pvgit-writer-outside");
    const std::string precious = outside.file("precious");
    WriteRows(outside.path(), {{0, 1.5}, {1, 2.5}});
    fs::rename(outside.file("0"), precious);
    const std::string text = ReadText(precious);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"link to a file elsewhere", [&](const fs::path& p) { fs::create_symlink(precious, p); }},
        {"dangling link", [&](const fs::path& p) { fs::create_symlink(outside.file("made-outside"), p); }},
        {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder.fsPath() / "0";
        fs::remove(file);
        c.make(file);
        const plenviatest::ChildEnd end = plenviatest::RunLimited(
            [&] {
                return WriteRows(folder.path(), {{0, 1.5}, {1, 2.5}}) == 1 ? 0 : 1;
            },
            10.0);
        EXPECT_TRUE(end.ok()) << end.describe();
        // Read only a regular file: reading a FIFO would wait for ever.
        const bool regular = fs::symlink_status(file).type() == fs::file_type::regular;
        EXPECT_TRUE(regular);
        if (regular)
            EXPECT_EQ(ReadText(file), text);
    }
    EXPECT_EQ(ReadText(precious), text);
    EXPECT_FALSE(fs::exists(outside.file("made-outside")));
}

TEST(FeatureFileWriter, AFileThatCannotBeWrittenFailsTheClose)
{
    plenviatest::ScratchFolder folder("pvgit-writer");
    JsonFeatureWriter w(A2W_SLOW(folder.file("missing-folder")), 0, 256);
    w.BeginDocument();
    w.EndDocument();
    EXPECT_FALSE(w.Close());
    EXPECT_TRUE(w.Failed());
}

TEST(FeatureFileReader, DiffLinesAndTheirKinds)
{
    vexa::TableDef def = SimpleTable();
    Recorder rec;
    JsonFeatureReader reader(def, &rec, nullptr, nullptr);
    struct Case {
        const char* line;
        bool reports;
        int kind;
        const char* values;
    } cases[] = {
        {"+[", false, 0, ""},
        {"-]", false, 0, ""},
        {"+,", false, 0, ""},
        {"++[5,true]", true, RowAdded, "i5,true,undef,undef,undef,"},
        {"-[5,2.5,false,\"0aFF\",\"x\"]", true, RowRemoved, "i5,r2.5,false,b2,sx,"},
        {" +[9223372036854775807,12.0,null,\"0G\",\"\"]", true, RowAdded, "i9223372036854775807,r12,null,s0G,s,"},
        {"+[6,\"NaN\",true,\"ABC\",\"NaN\"]", true, RowAdded, "i6,rnan,true,sABC,sNaN,"},
        {"+[7,\"-Infinity\",true,\"\",\"a\",99,100]", true, RowAdded, "i7,r-inf,true,b0,sa,"},
        // Files of the older form: six decimals.
        {"+[8,32.500000,true,null,null]", true, RowAdded, "i8,r32.5,true,null,null,"},
    };
    for (const Case& c : cases) {
        rec.rows.clear();
        EXPECT_TRUE(reader.ParseDiffLine(c.line)) << c.line;
        ASSERT_EQ(rec.rows.size(), c.reports ? 1u : 0u) << c.line;
        if (c.reports) {
            EXPECT_EQ(rec.rows[0].kind, c.kind) << c.line;
            EXPECT_EQ(rec.rows[0].values, c.values) << c.line;
        }
    }
    // A broken line reports nothing and leaves the reader clean.
    rec.rows.clear();
    EXPECT_FALSE(reader.ParseDiffLine("+[9,1.5,tru"));
    EXPECT_TRUE(rec.rows.empty());
    EXPECT_TRUE(reader.ParseDiffLine("+[10,1.5,true,null,null]"));
    ASSERT_EQ(rec.rows.size(), 1u);
    EXPECT_EQ(rec.rows[0].values, "i10,r1.5,true,null,null,");
}

TEST(FeatureFileReader, GeometryGivesTheAffectedRegion)
{
    Model model;
    vexa::Database* db = model.Open();
    ASSERT_TRUE(db);
    Recorder rec;
    const vexa::TableDef& def = (*db)[RoadsName()]->Def();
    JsonFeatureReader reader(def, &rec, nullptr, nullptr);
    ASSERT_TRUE(reader.ParseDiffLine("-[1,\"a\",1.0,1,true,\"\",{\"type\": \"Point\",\"coordinates\": [3.5,-2]}]"));
    const DBounds& r = reader.GetAffectedRegion();
    EXPECT_EQ(r.minX, 3.5);
    EXPECT_EQ(r.maxY, -2.0);
    EXPECT_TRUE(reader.ParseDiffLine("+]"));
    EXPECT_EQ(reader.GetAffectedRegion().minX, 3.5);
    vexa::DbPool::ReleaseConnection(db, false);
}

TEST(FeatureFiles, TableRoundTripsThroughFilesBitForBit)
{
    Model model;
    vexa::Database* db = model.Open();
    ASSERT_TRUE(db);
    const int64_t big = (int64_t(1) << 40) + 5;
    ASSERT_TRUE(InsertRoad(
        *db, Road{17, L"a \"quoted\" \\ name\t\u00e4", 0.1, 2147483648LL, true, {0, 255, 16}, Square(0.1, 0.2, 1e-9)}));
    ASSERT_TRUE(InsertRoad(*db, Road{300, L"", 12.0, -5, false, {}, L"LINESTRING (0 0, 1 1)"}));
    ASSERT_TRUE(InsertRoad(
        *db, Road{big, L"x", std::numeric_limits<double>::infinity(), 1, true, {1}, L"POINT (1.0000000000000002 3)"}));
    ASSERT_TRUE(InsertPipe(*db, 3, L"p", std::nextafter(1.0, 2.0), L"LINESTRING Z (0 0 5, 1 1 5.25)"));
    const std::string before = Dump(*db);

    const std::wstring folder = A2W_SLOW(model.Folder().file("exploded"));
    for (int t = 0; t < db->Def().Count(); ++t) {
        if (!DbJournal::IsJournalTable(db->Def()[t].Name())) {
            ASSERT_TRUE(SerializeTable(*db, db->Def()[t], folder, nullptr, kFeaturesPerFile));
        }
    }
    const fs::path roads = model.Folder().fsPath() / "exploded" / "Roads";
    EXPECT_TRUE(fs::exists(roads / "0"));
    EXPECT_TRUE(fs::exists(roads / "1"));
    EXPECT_TRUE(fs::exists(roads / std::to_string(big / 256)));

    // Read back into a second database with the same schema.
    vexa::DatabaseDef schema;
    ModelSchema(schema);
    const std::wstring copyFile = A2W_SLOW(model.Folder().file("copy.sqlite"));
    ASSERT_TRUE(vexa::DatabaseVexa::Create(copyFile.c_str(), nullptr));
    vexa::Database* copy = vexa::DbPool::CreateConnection(copyFile.c_str(), nullptr, nullptr, true);
    ASSERT_TRUE(copy->SetSchema(schema));
    for (int t = 0; t < copy->Def().Count(); ++t) {
        const vexa::TableDef& def = copy->Def()[t];
        JsonFeatureReader reader(def, nullptr, copy, nullptr);
        for (const auto& entry :
             fs::directory_iterator(model.Folder().fsPath() / "exploded" / fs::u8path(W2A_SLOW(def.Name())))) {
            FILE* f = std::fopen(entry.path().c_str(), "rb");
            ASSERT_TRUE(reader.ParseFile(f));
            std::fclose(f);
        }
        EXPECT_EQ(reader.RefusedWrites(), 0);
    }
    EXPECT_EQ(Dump(*copy), before);
    vexa::DbPool::ReleaseConnection(copy, false);
    vexa::DbPool::ReleaseConnection(db, false);
}

namespace {

// The files of a folder, by name, with their text.
std::map<std::string, std::string> FolderTexts(const fs::path& folder)
{
    std::map<std::string, std::string> texts;
    for (const auto& entry : fs::directory_iterator(folder))
        texts[entry.path().filename().string()] = ReadText(entry.path());
    return texts;
}

} // namespace

// The files of a class are made on several threads, each by a writer of its
// own: they must be the files that one writer makes of the rows in id order,
// from the full rewrite and from a journal with gaps alike.
TEST(FeatureFiles, FilesMadeOnSeveralThreadsAreTheFilesOfOneWriter)
{
    Model model;
    vexa::Database* db = model.Open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->BeginTransaction());
    for (int64_t id = 1; id <= 4000; id += (id % 7 == 0 ? 3 : 1)) {
        const std::vector<unsigned char> data = {0, static_cast<unsigned char>(id), 0, 255}; // NULs inside
        ASSERT_TRUE(InsertRoad(*db, Road{id, L"road \u00e4 " + std::to_wstring(id), id * 0.1, -id, id % 2 == 0,
                                         id % 5 == 0 ? std::vector<unsigned char>{} : data,
                                         id % 3 == 0 ? std::wstring() : Square(double(id), 2.0, 0.5)}));
    }
    ASSERT_TRUE(db->CommitTransaction());
    const vexa::TableDef& def = (*db)[RoadsName()]->Def();

    // What one writer makes of every row in id order.
    const fs::path expected = model.Folder().fsPath() / "expected";
    fs::create_directories(expected);
    {
        vexa::Table& table = *(*db)[RoadsName()];
        table.Query(nullptr, def.ID().Name(), true);
        JsonFeatureWriter writer(A2W_SLOW(expected.u8string()), 0, kFeaturesPerFile);
        SerializeRows(table, &writer);
        table.EndQuery();
        ASSERT_TRUE(writer.Close());
    }
    const std::map<std::string, std::string> want = FolderTexts(expected);
    ASSERT_GT(want.size(), 10u);

    const fs::path tree = model.Folder().fsPath() / "exploded";
    std::vector<std::string> hooked;
    // Each file's text comes with its path, as the file holds it.
    std::map<std::string, std::string> hookedTexts;
    const auto hook = [&](const std::string& path, std::string& text) {
        hooked.push_back(path);
        hookedTexts[fs::u8path(path).filename().u8string()].swap(text);
    };
    ASSERT_TRUE(SerializeTable(*db, def, A2W_SLOW(tree.u8string()), nullptr, kFeaturesPerFile, hook));
    EXPECT_EQ(FolderTexts(tree / "Roads"), want);
    EXPECT_EQ(hookedTexts, want);
    EXPECT_EQ(hooked.size(), want.size());
    EXPECT_EQ(std::set<std::string>(hooked.begin(), hooked.end()).size(), want.size());

    // Files spoilt in runs and alone, written again from the journal.
    hooked.clear();
    VexaSql::Exec(VexaSql::ConnectionOf(db).get(), L"DELETE FROM \"__journal_Roads\"");
    for (int64_t id : {3, 260, 520, 1800, 3999}) {
        const fs::path file = tree / "Roads" / std::to_string(JsonFeatureWriter::FileNumberOf(id, kFeaturesPerFile));
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs("spoilt", f);
        std::fclose(f);
        DbJournal::MarkDirty(db, RoadsName(), id);
    }
    std::unique_ptr<IJournalIterator> journal(DbJournal::CreateJournalIterator(db, RoadsName()));
    ASSERT_TRUE(SerializeTable(*db, def, A2W_SLOW(tree.u8string()), journal.get(), kFeaturesPerFile, hook));
    EXPECT_EQ(FolderTexts(tree / "Roads"), want);
    EXPECT_EQ(hooked.size(), 5u);

    // Inside a transaction the files hold what this connection sees, its
    // own uncommitted rows included, which no other connection sees yet.
    ASSERT_TRUE(db->BeginTransaction());
    for (int64_t id : {3, 1802, 3996})
        ASSERT_TRUE(UpdateRoad(
            *db, Road{id, L"renamed " + std::to_wstring(id), 1.0, 2, true, {1}, Square(double(id), 1.0, 0.5)}));
    {
        std::unique_ptr<IJournalIterator> changed(DbJournal::CreateJournalIterator(db, RoadsName()));
        ASSERT_TRUE(SerializeTable(*db, def, A2W_SLOW(tree.u8string()), changed.get(), kFeaturesPerFile));
    }
    for (int64_t id : {3, 1802, 3996}) {
        const std::string file = std::to_string(JsonFeatureWriter::FileNumberOf(id, kFeaturesPerFile));
        EXPECT_NE(ReadText(tree / "Roads" / file).find("\"renamed " + std::to_string(id) + "\""), std::string::npos)
            << "file " << file;
    }
    ASSERT_TRUE(db->RollbackTransaction());

    // A file that cannot be written fails the table; the others are made.
    const fs::path blocked = tree / "Roads" / "7";
    fs::remove(blocked);
    fs::create_directory(blocked);
    fs::remove(tree / "Roads" / "9");
    EXPECT_FALSE(SerializeTable(*db, def, A2W_SLOW(tree.u8string()), nullptr, kFeaturesPerFile));
    EXPECT_EQ(ReadText(tree / "Roads" / "9"), want.at("9"));
    vexa::DbPool::ReleaseConnection(db, false);
}

// The threads and readers a commit takes follow the processors the process
// may run on: on one, two or all of them the files are those one writer
// makes, from the full rewrite and from a journal of files far apart.
TEST(FeatureFiles, FilesAreTheSameOnOneProcessorAsOnMany)
{
    Model model;
    vexa::Database* db = model.Open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->BeginTransaction());
    for (int64_t id = 1; id <= 6000; id += (id % 11 == 0 ? 2 : 1))
        ASSERT_TRUE(InsertRoad(*db, Road{id,
                                         L"road " + std::to_wstring(id),
                                         id * 0.25,
                                         id,
                                         id % 2 == 0,
                                         {1, 0, 2},
                                         id % 4 == 0 ? std::wstring() : Square(double(id), 1.5, 0.5)}));
    ASSERT_TRUE(db->CommitTransaction());
    const vexa::TableDef& def = (*db)[RoadsName()]->Def();
    const fs::path expected = model.Folder().fsPath() / "expected";
    fs::create_directories(expected);
    {
        vexa::Table& table = *(*db)[RoadsName()];
        table.Query(nullptr, def.ID().Name(), true);
        JsonFeatureWriter writer(A2W_SLOW(expected.u8string()), 0, kFeaturesPerFile);
        SerializeRows(table, &writer);
        table.EndQuery();
        ASSERT_TRUE(writer.Close());
    }
    const std::map<std::string, std::string> want = FolderTexts(expected);
    ASSERT_GT(want.size(), 20u);

    for (int count : {1, 2, CPU_SETSIZE}) {
        SCOPED_TRACE("processors: " + std::to_string(count));
        plenviatest::FewProcessors processors(count);
        ASSERT_TRUE(processors.set());
        const fs::path tree = model.Folder().fsPath() / ("on-" + std::to_string(count));
        ASSERT_TRUE(SerializeTable(*db, def, A2W_SLOW(tree.u8string()), nullptr, kFeaturesPerFile));
        EXPECT_EQ(FolderTexts(tree / "Roads"), want);

        VexaSql::Exec(VexaSql::ConnectionOf(db).get(), L"DELETE FROM \"__journal_Roads\"");
        for (int64_t id : {2, 700, 2100, 2400, 4000, 5999}) {
            const fs::path file =
                tree / "Roads" / std::to_string(JsonFeatureWriter::FileNumberOf(id, kFeaturesPerFile));
            std::FILE* f = std::fopen(file.c_str(), "wb");
            std::fputs("spoilt", f);
            std::fclose(f);
            DbJournal::MarkDirty(db, RoadsName(), id);
        }
        std::unique_ptr<IJournalIterator> journal(DbJournal::CreateJournalIterator(db, RoadsName()));
        ASSERT_TRUE(SerializeTable(*db, def, A2W_SLOW(tree.u8string()), journal.get(), kFeaturesPerFile));
        EXPECT_EQ(FolderTexts(tree / "Roads"), want);
    }
    vexa::DbPool::ReleaseConnection(db, false);
}

namespace {

// A class with a column of every kind the feature files write.
enum AwkwardColumn {
    AwkId,
    AwkText,
    AwkReal,
    AwkSmall,
    AwkMid,
    AwkByte,
    AwkFlag,
    AwkSingle,
    AwkDecimal,
    AwkDate,
    AwkData,
    AwkNote,
    AwkGeometry,
    AwkColumns
};

const wchar_t* AwkwardName()
{
    return L"Awkward \u00e9";
}

// A database holding the class Awkward, with its change journal.
vexa::Database* AwkwardModel(const plenviatest::ScratchFolder& folder)
{
    using vexa::ColumnDef;
    const std::wstring file = A2W_SLOW(folder.file("awkward.sqlite"));
    if (!vexa::DatabaseVexa::Create(file.c_str(), nullptr))
        return nullptr;
    vexa::Database* db = vexa::DbPool::CreateConnection(file.c_str(), nullptr, nullptr, true);
    if (!db)
        return nullptr;
    vexa::CoordSys ll84(L"LL84", L"LL84",
                        L"GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
                        L"84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]");
    ColumnDef columns[AwkColumns];
    columns[AwkId].Initialize(L"FeatId", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    columns[AwkText].Initialize(L"Text", ColumnDef::String, 0, vexa::Value(), nullptr);
    columns[AwkReal].Initialize(L"Real", ColumnDef::Double, 0, vexa::Value(), nullptr);
    columns[AwkSmall].Initialize(L"Small", ColumnDef::Int16, 0, vexa::Value(), nullptr);
    columns[AwkMid].Initialize(L"Mid", ColumnDef::Int32, 0, vexa::Value(), nullptr);
    columns[AwkByte].Initialize(L"Octet", ColumnDef::Byte, 0, vexa::Value(), nullptr);
    columns[AwkFlag].Initialize(L"Flag", ColumnDef::Boolean, 0, vexa::Value(), nullptr);
    columns[AwkSingle].Initialize(L"Single", ColumnDef::Single, 0, vexa::Value(), nullptr);
    columns[AwkDecimal].Initialize(L"Decimal", ColumnDef::Decimal, 0, vexa::Value(), nullptr);
    columns[AwkDate].Initialize(L"Date", ColumnDef::DateTime, 0, vexa::Value(), nullptr);
    columns[AwkData].Initialize(L"Data", ColumnDef::BLOB, 0, vexa::Value(), nullptr);
    columns[AwkNote].Initialize(L"Note", ColumnDef::CLOB, 0, vexa::Value(), nullptr);
    columns[AwkGeometry].Initialize(L"Geometry", ColumnDef::Geometry, ColumnDef::GeomAll, vexa::Value(), &ll84);
    vexa::TableDef* tables = new vexa::TableDef[1];
    tables[0].Initialize(L"Default", AwkwardName(), columns, AwkColumns, AwkId, AwkGeometry, 7);
    vexa::DatabaseDef def;
    def.Initialize(L"Default", tables, 1);
    if (!db->SetSchema(def)) {
        vexa::DbPool::DestroyConnection(db);
        return nullptr;
    }
    DbJournal::InstallJournal(db, def);
    return db;
}

// One row as the program writes it: a value per column, null where the
// row holds none.
struct AwkwardRow {
    int64_t id;
    std::optional<std::wstring> text;
    std::optional<double> real;
    std::optional<int64_t> small, mid, octet;
    std::optional<bool> flag;
    std::optional<float> single;
    std::optional<double> decimal;
    std::optional<std::wstring> date;
    std::vector<unsigned char> data, note;
    std::wstring geometry; // WKT; empty: none
};

// A value written by SQL into one column of a row that is null elsewhere.
struct StoredValue {
    const wchar_t* column;
    const wchar_t* sql;
};

bool InsertAwkward(vexa::Database& db, const AwkwardRow& r)
{
    vexa::Table* table = db[AwkwardName()];
    vexa::Row row(&table->Def());
    row.Invalidate();
    for (int c = 0; c < AwkColumns; ++c)
        row[c].Reset();
    row[AwkId].Reset(r.id);
    if (r.text)
        row[AwkText].Reset(r.text->c_str(), true);
    if (r.real)
        row[AwkReal].Reset(*r.real);
    if (r.small)
        row[AwkSmall].Reset(*r.small);
    if (r.mid)
        row[AwkMid].Reset(*r.mid);
    if (r.octet)
        row[AwkByte].Reset(*r.octet);
    if (r.flag)
        row[AwkFlag].Reset(*r.flag);
    if (r.single)
        row[AwkSingle].Reset(*r.single);
    if (r.decimal)
        row[AwkDecimal].Reset(*r.decimal);
    if (r.date)
        row[AwkDate].Reset(r.date->c_str(), true);
    if (!r.data.empty())
        row[AwkData].Reset(r.data.data(), static_cast<int>(r.data.size()), true);
    if (!r.note.empty())
        row[AwkNote].Reset(r.note.data(), static_cast<int>(r.note.size()), true);
    std::vector<unsigned char> vgf;
    if (!r.geometry.empty()) {
        vgf = Vgf(r.geometry);
        row[AwkGeometry].Reset(vgf.data(), static_cast<int>(vgf.size()), true);
    }
    return table->Insert(row, nullptr, false);
}

} // namespace

// The commit reads rows back as the database stores them and converts them
// itself; the files must be byte for byte those of the table's reader, for
// every kind of column and every awkward value, for values stored as
// another kind than their column's (which the reader converts), and for
// files read alone, in runs, and from the middle of a run on.
TEST(FeatureFiles, StoredRowsMakeTheFilesOfTheReader)
{
    plenviatest::ScratchFolder folder("pvgit-stored");
    vexa::Database* db = AwkwardModel(folder);
    ASSERT_TRUE(db);
    const double inf = std::numeric_limits<double>::infinity();
    const std::wstring multi = L"MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2), "
                               L"(6 6, 6 8, 8 8, 8 6, 6 6)), ((20 20, 30 20, 30 30, 20 20)))";
    const std::vector<AwkwardRow> rows = {
        {1, L"plain", 0.1, 1, 2, 3, true, 0.1f, 2.5, std::nullopt, {1, 2}, {'a'}, L"POINT (1 2)"},
        {2,
         L"Stra\u00dfe \u00e4\u00f6\u00fc \u6771\u4eac \U0001F3E0",
         -0.0,
         -32768,
         -2147483648LL,
         255,
         false,
         -1e-30f,
         -1e300,
         std::nullopt,
         {0, 0, 0},
         {0xff},
         multi},
        {3,
         L"\"quoted\" \\ back\tslash\nline\x01",
         DBL_MAX,
         32767,
         2147483647LL,
         0,
         true,
         FLT_MAX,
         DBL_MIN,
         std::nullopt,
         {},
         {},
         L"POLYGON ((0 0, 1 0, 1 1, 0 0), (0.25 0.1, 0.5 0.1, 0.5 0.2, 0.25 0.1))"},
        {4, L"", 4.9406564584124654e-324, 0, 0, 0, false, 0.0f, 0.0, std::nullopt, {}, {}, L""},
        {5,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         {},
         L""},
        {6, L"x", inf, 7, 8, 9, true, -inf, -inf, std::nullopt, {}, {}, L"LINESTRING Z (0 0 1, 1 1 2.5)"},
        {7,
         L"y",
         1e-7,
         1,
         1,
         1,
         true,
         3.0f,
         123456789012345678.0,
         std::nullopt,
         {},
         {},
         L"MULTILINESTRING ((0 0, 1 1), (2 2, 3 3, 4 4))"},
        {8, L"z", 1e22, 1, 1, 1, true, 1.0f, -123.456, std::nullopt, {}, {}, L"MULTIPOINT ((0 0), (1e-300 -1e300))"},
        {255, L"last of file 0", 12.0, 1, 1, 1, true, 1.0f, 1.0, std::nullopt, {}, {}, L"POINT (0.1 0.2)"},
        {256, L"first of file 1", -12.5, 1, 1, 1, false, 1.0f, 1.0, std::nullopt, {}, {}, L"POINT (0.3 0.4)"},
        {700, L"file 2", 2.0, 1, 1, 1, true, 1.0f, 1.0, std::nullopt, {}, {}, L"POINT (5 6)"},
        {5000, L"alone", 3.0, 1, 1, 1, true, 1.0f, 1.0, std::nullopt, {}, {}, L"POINT (7 8)"},
        {-3, L"negative id", 4.0, 1, 1, 1, true, 1.0f, 1.0, std::nullopt, {}, {}, L"POINT (9 10)"},
    };
    ASSERT_TRUE(db->BeginTransaction());
    for (const AwkwardRow& r : rows)
        ASSERT_TRUE(InsertAwkward(*db, r)) << "row " << r.id;
    // Two runs of files with many plain rows: one after the rows above,
    // one with a value that only the reader converts in its middle.
    for (int64_t first : {1000, 6000}) {
        for (int64_t id = first; id < first + 1600; id += 3)
            ASSERT_TRUE(InsertAwkward(*db, {id,
                                            L"run \u00e4 " + std::to_wstring(id),
                                            id * 0.1,
                                            1,
                                            id,
                                            2,
                                            id % 2 == 0,
                                            0.5f,
                                            1.0,
                                            std::nullopt,
                                            {1},
                                            {2},
                                            Square(double(id), 1.0, 0.5)}));
    }
    ASSERT_TRUE(db->CommitTransaction());
    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(db);
    const std::wstring table = L"\"" + std::wstring(AwkwardName()) + L"\"";
    // Values stored as another kind than their column's, or that a
    // column's kind cuts: those the stored reading converts itself (all in
    // one file), and those it leaves to the reader (each in a file of its
    // own, between two plain rows).
    const std::vector<StoredValue> converted = {
        {L"Mid", L"7"},                              // after NULLs only
        {L"Small", L"70000"},                        // beyond 16 bits
        {L"Mid", L"5000000000"},                     // beyond 32 bits
        {L"Octet", L"300"},                          // beyond a byte
        {L"Single", L"1e300"},                       // beyond a float
        {L"Decimal", L"3"},                          // an integer in a decimal column
        {L"Flag", L"0.5"},                           // a boolean as a real
        {L"Flag", L"5"},                             // a boolean as another integer
        {L"Text", L"CAST(X'C328FF41E282' AS TEXT)"}, // broken UTF-8
        {L"Text", L"CAST(X'61006263' AS TEXT)"},     // a NUL inside
        {L"Text", L"CAST(X'C3A40062' AS TEXT)"},     // a NUL after a non-ASCII letter
        {L"Data", L"X''"},                           // an empty blob
        {L"Geometry", L"X'010300000000000000'"},     // POLYGON EMPTY
        {L"Geometry", L"X'010600000000000000'"},     // MULTIPOLYGON EMPTY
        {L"Geometry", L"X'010700000000000000'"},     // GEOMETRYCOLLECTION EMPTY (no JSON form)
    };
    const std::vector<StoredValue> refused = {
        {L"Text", L"42"},                // a number in a text column
        {L"Text", L"2.5"},               // a real in a text column
        {L"Mid", L"7.75"},               // a real in an integer column
        {L"Mid", L"'seven'"},            // text in an integer column
        {L"Flag", L"'true'"},            // a boolean as text
        {L"Date", L"'2020-01-02'"},      // a date
        {L"Date", L"'no date'"},         // no date
        {L"Data", L"'text'"},            // text in a blob column
        {L"Data", L"5"},                 // a number in a blob column
        {L"Note", L"'clob text'"},       // text in a large-text column
        {L"Geometry", L"X''"},           // an empty geometry blob
        {L"Geometry", L"X'0102'"},       // no WKB
        {L"Geometry", L"'POINT (1 2)'"}, // text, no WKB
    };
    const auto insert = [&](int64_t id, const StoredValue& v) {
        VexaSql::Exec(connection.get(), L"INSERT INTO " + table + L" (FeatId, \"" + v.column + L"\") VALUES (" +
                                            std::to_wstring(id) + L", " + v.sql + L")");
    };
    for (size_t k = 0; k < converted.size(); ++k)
        insert(8000 + int64_t(k), converted[k]);
    for (size_t k = 0; k < refused.size(); ++k) {
        const int64_t id = 9000 + 256 * int64_t(k);
        insert(id - 5, {L"Text", L"'before'"});
        insert(id, refused[k]);
        insert(id + 1, {L"Text", L"'after'"});
    }
    const vexa::TableDef& def = (*db)[AwkwardName()]->Def();

    const auto write = [&](const fs::path& tree, RowReading reading) {
        std::unique_ptr<IJournalIterator> journal(DbJournal::CreateJournalIterator(db, AwkwardName()));
        EXPECT_TRUE(SerializeTable(*db, def, A2W_SLOW(tree.u8string()), journal.get(), kFeaturesPerFile, {}, reading));
        return FolderTexts(tree / fs::u8path(W2A_SLOW(AwkwardName())));
    };
    const std::map<std::string, std::string> want = write(folder.fsPath() / "reader", RowReading::Reader);
    ASSERT_GE(want.size(), 10u);
    // The reader's files hold the awkward values themselves.
    EXPECT_NE(want.at("0").find("Stra\u00dfe"), std::string::npos);
    EXPECT_NE(want.at("0").find("\"Infinity\""), std::string::npos);
    EXPECT_NE(want.at("0").find("MultiPolygon"), std::string::npos);
    for (int processors : {1, CPU_SETSIZE}) {
        SCOPED_TRACE("processors: " + std::to_string(processors));
        plenviatest::FewProcessors few(processors);
        ASSERT_TRUE(few.set());
        const int64_t takenBefore = StoredRowsTaken();
        const std::map<std::string, std::string> got =
            write(folder.fsPath() / ("stored-" + std::to_string(processors)), RowReading::Stored);
        EXPECT_EQ(got, want);
        for (const auto& [name, text] : want)
            EXPECT_EQ(got.count(name) ? got.at(name) : std::string("<missing>"), text) << "file " << name;
        // Most rows were taken as stored (not all left to the reader).
        EXPECT_GE(StoredRowsTaken() - takenBefore, 500);
    }
    vexa::DbPool::DestroyConnection(db);
}
