// The script's data access: "vexa", databases, tables and rows over a model
// database made in a scratch folder, checked afterwards with the sqlite3
// shell on the file; the row conversions per column type; rows that outlive
// their table.

#include "JsTestSupport.h"

#include "ScriptCallbacks.h"
#include "JsVexaRow.h"
#include "VexaDb.h"

#include "ColumnDef.h"
#include "CoordSys.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbPool.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

#include "VexaByteArray.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>
#include <string>
#include <vector>

namespace jstest {
namespace {

using vexa::ColumnDef;

enum Column { FeatId, Name, Width, Lanes, Opened, Open, Data, Small, Tiny, Ratio, Big, Geom, Columns };

void RoadColumns(ColumnDef* c)
{
    const vexa::CoordSys ll84(L"LL84", L"LL84",
                              L"GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
                              L"PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]");
    c[FeatId].Initialize(L"FeatId", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    c[Name].Initialize(L"Name", ColumnDef::String, 0, vexa::Value(), nullptr);
    c[Width].Initialize(L"Width", ColumnDef::Double, 0, vexa::Value(), nullptr);
    c[Lanes].Initialize(L"Lanes", ColumnDef::Int32, 0, vexa::Value(), nullptr);
    c[Opened].Initialize(L"Opened", ColumnDef::DateTime, 0, vexa::Value(), nullptr);
    c[Open].Initialize(L"Open", ColumnDef::Boolean, 0, vexa::Value(), nullptr);
    c[Data].Initialize(L"Data", ColumnDef::BLOB, 0, vexa::Value(), nullptr);
    c[Small].Initialize(L"Small", ColumnDef::Int16, 0, vexa::Value(), nullptr);
    c[Tiny].Initialize(L"Tiny", ColumnDef::Byte, 0, vexa::Value(), nullptr);
    c[Ratio].Initialize(L"Ratio", ColumnDef::Single, 0, vexa::Value(), nullptr);
    c[Big].Initialize(L"Big", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    c[Geom].Initialize(L"Geometry", ColumnDef::Geometry, ColumnDef::GeomSurface, vexa::Value(), &ll84);
}

std::vector<unsigned char> Vgf(const std::wstring& text)
{
    VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
    VexaPtr<VexaIGeometry> g(factory->CreateGeometry(text.c_str()));
    VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
    return std::vector<unsigned char>(bytes->GetData(), bytes->GetData() + bytes->GetCount());
}

std::wstring Square(double x, double y, double s)
{
    auto n = [](double v) { return std::to_wstring(v); };
    return L"POLYGON ((" + n(x) + L" " + n(y) + L", " + n(x + s) + L" " + n(y) + L", " + n(x + s) + L" " + n(y + s) +
           L", " + n(x) + L" " + n(y + s) + L", " + n(x) + L" " + n(y) + L"))";
}

// The sqlite3 shell's answer to one statement on file ("" when the shell is
// missing or fails).
QString Sqlite(const std::string& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QString::fromStdString(file), sql});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class VexaData : public EngineTest {
protected:
    void SetUp() override
    {
        file = scratch.file("model.sqlite");
        const std::wstring wide = scratch.wfile("model.sqlite");
        ASSERT_TRUE(vexa::DatabaseVexa::Create(wide.c_str(), nullptr));
        vexa::DatabaseVexa db;
        ASSERT_TRUE(db.Connect(wide.c_str(), L"", L"", false, true));
        ColumnDef roads[Columns];
        RoadColumns(roads);
        ColumnDef notes[2];
        notes[0].Initialize(L"Id", ColumnDef::Int32, 0, vexa::Value(), nullptr);
        notes[1].Initialize(L"Text", ColumnDef::String, 0, vexa::Value(), nullptr);
        auto* tables = new vexa::TableDef[2];
        tables[0].Initialize(L"Default", L"Roads", roads, Columns, FeatId, Geom, 208);
        tables[1].Initialize(L"Default", L"Notes", notes, 2, 0, -1, 0);
        vexa::DatabaseDef def;
        def.Initialize(L"Default", tables, 2);
        ASSERT_TRUE(db.SetSchema(def));
        // Three roads with squares, one without geometry.
        vexa::Table& t = *db[L"Roads"];
        const struct {
            int64_t id;
            const wchar_t* name;
            double width;
            std::wstring geometry;
        } seed[] = {{1, L"a", 2.5, Square(0, 0, 1)},
                    {2, L"b", 6.0, Square(10, 10, 2)},
                    {3, L"bb", 8.0, Square(20, -5, 1)},
                    {4, L"c'q", 3.0, L""}};
        for (const auto& s : seed) {
            vexa::Row row(&t.Def());
            row[FeatId].Reset(s.id);
            row[Name].Reset(s.name, true);
            row[Width].Reset(s.width);
            std::vector<unsigned char> vgf;
            if (!s.geometry.empty()) {
                vgf = Vgf(s.geometry);
                row[Geom].Reset(vgf.data(), static_cast<int>(vgf.size()), true);
            } else {
                row[Geom].Reset();
            }
            int64_t id = -1;
            ASSERT_TRUE(t.Insert(row, &id, false));
        }
        db.Disconnect();
        run(QStringLiteral("var path = '%1';").arg(QString::fromStdString(file)));
    }
    void TearDown() override
    {
        engine.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
    QString eval(const QString& script) { return run(script).toString(); }
    QString errors() const { return recorder.errors.join(QLatin1Char('\n')); }
    QString sql(const QString& statement) const { return Sqlite(file, statement); }

    std::string file;
};

TEST_F(VexaData, OpensTheDatabaseAndFindsTablesByNameIndexAndNumberText)
{
    EXPECT_EQ(eval(QStringLiteral(
                  "var db = vexa.OpenDb(path);"
                  "[db.TableCount, db.TableNames.join('/'), db.TableName(1), db.TableName(-1) === '',"
                  " db.TableName(db.TableCount) === '', db.TableIndex('Notes'), db.TableIndex('None'),"
                  " db.Table('Roads').Name, db.Table(1).Name, db.Table('1').Name, db.Table('1x'), db.Table(7),"
                  " db.ProviderName].join(',')")),
              QStringLiteral("2,Roads/Notes,Notes,true,true,1,-1,Roads,Notes,Notes,,,Tesmo.SQLite"));
    EXPECT_EQ(eval(QStringLiteral("vexa.OpenDb(path + '.nothing') === null")), QStringLiteral("true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(VexaData, QueriesWalkOneSharedRow)
{
    EXPECT_EQ(eval(QStringLiteral("var t = vexa.OpenDb(path).Table('Roads');"
                                  "t.StartQuery(\"Name LIKE 'b%'\", 'Width', false);"
                                  "var first = t.Next(); var names = [];"
                                  "for (var r = first; r; r = t.Next()) { names.push(r.Name + ':' + r.FeatId); }"
                                  "[names.join(' '), first === t.GetWriteRow(), t.Next()].join('|')")),
              QStringLiteral("bb:3 b:2|false|"));
    EXPECT_EQ(eval(QStringLiteral("t.StartQuery(); var a = t.Next(); var b = t.Next(); t.EndQuery(); a === b")),
              QStringLiteral("true"));
    // A name with a quote goes through the parser as a literal, not as SQL.
    EXPECT_EQ(eval(QStringLiteral("t.QueryRowCount(\"Name = 'c''q'\") + ',' + t.QueryRowCount()")),
              QStringLiteral("1,4"));
    EXPECT_EQ(eval(QStringLiteral("var f = t.QueryFeature(2); f.Name + ',' + t.QueryFeature(99)")),
              QStringLiteral("b,null"));
    EXPECT_EQ(eval(QStringLiteral("t.StartRangeQuery(2, 4); var n = []; for (var r = t.Next(); r; r = t.Next())"
                                  " n.push(r.FeatId); n.sort().join(',')")),
              QStringLiteral("2,3"));
    // QueryIsEmpty ends a running enumeration; QueryRowCount does not.
    EXPECT_EQ(eval(QStringLiteral("t.StartQuery(); t.Next(); t.QueryRowCount(); var goesOn = t.Next() !== null;"
                                  "t.QueryIsEmpty(\"Width > 100\") + ',' + goesOn + ',' + t.Next()")),
              QStringLiteral("true,true,null"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(VexaData, ExtentAndSpatialQueryFollowTheGeometries)
{
    EXPECT_EQ(eval(QStringLiteral("var t = vexa.OpenDb(path).Table('Roads'); t.QueryExtent().ToString()")),
              QStringLiteral("[{0, -5} - {21, 12}]"));
    EXPECT_EQ(eval(QStringLiteral("var e = t.QueryExtent(\"Width > 100\");"
                                  "[e.Min.X == 1.7976931348623157e308, e.Max.Y == -1.7976931348623157e308].join()")),
              QStringLiteral("true,true"));
    EXPECT_EQ(eval(QStringLiteral("t.StartSpatialQuery(new vlmr.BBox2d(9, 9, 30, 30)); var n = [];"
                                  "for (var r = t.Next(); r; r = t.Next()) n.push(r.Name); n.join(',')")),
              QStringLiteral("b"));
    // Geometry columns read as script geometries and take them on insert.
    EXPECT_EQ(eval(QStringLiteral("var g = t.QueryFeature(2).Geometry; [g.Type == 3, g.BBox2d.ToString(), g.Area2d,"
                                  " t.QueryFeature(4).Geometry].join('|')")),
              QStringLiteral("true|[{10, 10} - {12, 12}]|4|"));
    EXPECT_EQ(eval(QStringLiteral("var w = t.GetWriteRow(); w.Invalidate(); w.FeatId = 50; w.Name = 'far';"
                                  "w.Geometry = new Geometry({type:'Polygon',coordinates:[[[40,40],[42,40],[42,43]]]});"
                                  "t.Insert(w) + '|' + t.QueryExtent().ToString() + '|' + "
                                  "JSON.stringify(t.QueryFeature(50).Geometry.ToGeoJSON().coordinates)")),
              QStringLiteral("50|[{0, -5} - {42, 43}]|[[[40,40],[42,40],[42,43],[40,40]]]"));
    EXPECT_EQ(eval(QStringLiteral("t.Delete(\"FeatId = 50\")")), QStringLiteral("1"));
    // No box or an inverted box: the whole table.
    EXPECT_EQ(eval(QStringLiteral("function count(b) { t.StartSpatialQuery(b); var k = 0;"
                                  " while (t.Next()) ++k; return k; }"
                                  "count(null) + ',' + count(new vlmr.BBox2d(30, 0, 0, 30))")),
              QStringLiteral("4,4"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// RowCount against GDAL's own reading of the same file. (GDAL does not
// decode the model's geometry blobs, so the extent is checked against the
// known squares in ExtentAndSpatialQueryFollowTheGeometries instead.)
TEST_F(VexaData, RowCountAndExtentAgreeWithOgrinfo)
{
    QProcess p;
    p.start(QStringLiteral("ogrinfo"),
            {QStringLiteral("-ro"), QStringLiteral("-q"), QString::fromStdString(file), QStringLiteral("-sql"),
             QStringLiteral("SELECT COUNT(*) AS n FROM Roads"), QStringLiteral("-dialect"), QStringLiteral("SQLite")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        GTEST_SKIP() << "ogrinfo cannot read the model file";
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (!out.contains(QLatin1String("n (Integer")))
        GTEST_SKIP() << "ogrinfo gave no answer: " << out.toStdString();
    auto field = [&](const char* name) {
        const QRegularExpression re(QStringLiteral("\\b%1 \\([^)]*\\) = ([-0-9.e]+)").arg(QLatin1String(name)));
        return re.match(out).captured(1);
    };
    EXPECT_EQ(eval(QStringLiteral("var t = vexa.OpenDb(path).Table('Roads'); String(t.QueryRowCount())")), field("n"));
    EXPECT_EQ(eval(QStringLiteral("String(t.QueryRowCount(\"Width > 4\"))")), QStringLiteral("2"));
}

TEST_F(VexaData, InsertUpdateAndDeleteReachTheFile)
{
    EXPECT_EQ(eval(QStringLiteral("var t = vexa.OpenDb(path).Table('Roads'); var w = t.GetWriteRow();"
                                  "t.BeginWriteBatch(); var ids = [];"
                                  "for (var i = 0; i < 3; ++i) { w.Invalidate(); w.FeatId = 10 + i; w.Name = 'new' + i;"
                                  " w.Width = 1.5 * i; w.Lanes = i; ids.push(t.Insert(w)); }"
                                  "t.CommitWriteBatch();"
                                  "w.Invalidate(); w.Width = 99;"
                                  "var updated = t.Update(w, \"Name = 'new1'\");"
                                  "var deleted = t.Delete(\"Width < 1\");"
                                  "var single = t.DeleteFeature(1);"
                                  "[ids.join('/'), updated, deleted, single].join(',')")),
              QStringLiteral("10/11/12,1,1,true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // A write the file refuses says why; a write without a row is a wrong
    // argument.
    const auto refusal = [&](const char* call) {
        return eval(QStringLiteral("(function () { try { %1; return ''; } catch (e) { return e.message; } })()")
                        .arg(QString::fromUtf8(call)));
    };
    EXPECT_EQ(refusal("w.Invalidate(); w.FeatId = 11; w.Name = 'twice'; t.Insert(w)"),
              QStringLiteral("table Roads: the row was not inserted: SQLite statement failed: UNIQUE constraint "
                             "failed: Roads.FeatId"));
    for (const char* call : {"t.Insert(null)", "t.Update(null, '')", "t.UpdateFeature(null, 2)"})
        EXPECT_TRUE(refusal(call).startsWith(QStringLiteral("TypeError: wrong argument type in call to"))) << call;
    const QString tables = sql(QStringLiteral(".tables"));
    if (tables.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is needed";
    const QString table = tables.contains(QStringLiteral("Roads")) ? QStringLiteral("Roads") : QStringLiteral("roads");
    // Only the assigned column changed by the update; the write after
    // Invalidate left the name alone.
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(Name || '=' || Width, ' ') FROM (SELECT * FROM %1 ORDER BY "
                                 "FeatId)")
                      .arg(table)),
              QStringLiteral("b=6.0 bb=8.0 c'q=3.0 new1=99.0 new2=3.0"));
    EXPECT_EQ(eval(QStringLiteral("t.Delete()")), QStringLiteral("5"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringLiteral("0"));
}

TEST_F(VexaData, MalformedFilterRaisesTheLibrarysErrorInTheScript)
{
    EXPECT_EQ(eval(QStringLiteral("var t = vexa.OpenDb(path).Table('Roads');"
                                  "try { t.StartQuery(\"Name = = 'x\"); 'no error' } catch (e) { String(e) }"))
                  .left(22),
              QStringLiteral("Error: VEXA exception:"));
    // Script text that looks like SQL is parsed as a filter, never run.
    eval(QStringLiteral("try { t.Delete(\"1=1; DROP TABLE Roads\") } catch (e) {}"));
    EXPECT_EQ(eval(QStringLiteral("t.QueryRowCount()")), QStringLiteral("4"));
}

TEST_F(VexaData, TableKeepsItsDatabaseAndDetachedRowsAreEmpty)
{
    // The database object goes first: its table still works.
    EXPECT_EQ(eval(QStringLiteral("var t = vexa.OpenDb(path).Table('Roads'); gc(); gc();"
                                  "t.StartQuery(); var r = t.Next(); var w = t.GetWriteRow(); r.Name")),
              QStringLiteral("a"));
    // Now the table goes too; the rows stay in the script.
    EXPECT_EQ(eval(QStringLiteral("t = null; gc(); gc();"
                                  "var cols = []; for (var c in r) cols.push(c);"
                                  "[r.Name, r.FeatId, r[0], cols.length].join(',')")),
              QStringLiteral(",,,0"));
    EXPECT_EQ(eval(QStringLiteral("try { w.Name = 'x'; 'no error' } catch (e) { String(e) }")),
              QStringLiteral("Error: the row is no longer valid; cannot write 'Name'"));
    EXPECT_EQ(eval(QStringLiteral("w.Invalidate(); typeof w.Name")), QStringLiteral("undefined"));
}

// One column type: a stored value, its script text, and what a script
// assignment stores (as the stored value's text form, "<null>" or
// "<undef>").
struct RowCase {
    Column column;
    vexa::Value stored;
    const char* read;
    const char* write; // script expression
    const char* written;
};

QString StoredText(const vexa::Value& v)
{
    if (!v.IsValid())
        return QStringLiteral("<undef>");
    if (v.IsNull())
        return QStringLiteral("<null>");
    if ((v.Type() & 7) == vexa::Value::TypeBlob)
        return QStringLiteral("<blob %1>").arg(v.BlobLen());
    return QString::fromWCharArray(v.AsString());
}

class RowConversions : public EngineTest {
protected:
    RowConversions()
    {
        ColumnDef c[Columns];
        RoadColumns(c);
        def.Initialize(L"Default", L"Roads", c, Columns, FeatId, Geom, 208);
        record.reset(new vexa::Row(&def));
        row.reset(new vlmr::js::VexaRow(engine.get(), record.get()));
        engine->globalObject().setProperty(QStringLiteral("row"), row->scriptObject());
    }
    QString eval(const QString& script) { return run(script).toString(); }

    vexa::TableDef def;
    std::unique_ptr<vexa::Row> record;
    std::unique_ptr<vlmr::js::VexaRow> row;
};

TEST_F(RowConversions, EveryColumnTypeReadsAndWritesByTheTable)
{
    const RowCase cases[] = {
        {Open, vexa::Value(true), "true", "0", "false"},
        {Open, vexa::Value(), "null", "null", "<null>"},
        {Tiny, vexa::Value(int64_t(300)), "44", "255", "255"},
        {Tiny, vexa::Value(L"  -1x"), "255", "true", "1"},
        {Small, vexa::Value(L"70000abc"), "4464", "-2", "-2"},
        {Small, vexa::Value(-3.9), "-3", "' 40 '", "40"},
        {Lanes, vexa::Value(int64_t(4294967297LL)), "1", "'12'", "12"},
        {Big, vexa::Value(int64_t(9007199254740993LL)), "9007199254740992", "-7.9", "-7"},
        {Big, vexa::Value(L"123456789012"), "123456789012", "2", "2"},
        {Width, vexa::Value(L"2.5"), "2.5", "'1e3'", "1000"},
        {Ratio, vexa::Value(0.25), "0.25", "0.1", "0.1000000014901161"},
        {Name, vexa::Value(int64_t(42)), "42", "7", "7"},
        {Name, vexa::Value(true), "true", "undefined", "<null>"},
        {Name, vexa::Value(), "null", "'\\u00e9t\\u00e9'", "\u00e9t\u00e9"},
        {Opened, vexa::Value(L"2024-02-29"), "2024-02-29", "new Date(2023, 11, 31)", "2023-12-31"},
        {Opened, vexa::Value(L"not a date"), "null", "'2020-01-02'", "2020-01-02"},
        {Geom, vexa::Value(), "null", "null", "<null>"},
    };
    for (const RowCase& c : cases) {
        record->Get(c.column) = c.stored;
        const QString name = QString::fromWCharArray(def[c.column].Name());
        const QString read = eval(
            QStringLiteral("var v = row.%1; v instanceof Date ? v.getFullYear() + '-' + "
                           "('0' + (v.getMonth() + 1)).slice(-2) + '-' + ('0' + v.getDate()).slice(-2) : String(v)")
                .arg(name));
        EXPECT_EQ(read, QString::fromUtf8(c.read)) << name.toStdString();
        run(QStringLiteral("row.%1 = %2").arg(name, QString::fromUtf8(c.write)));
        EXPECT_EQ(StoredText(record->Get(c.column)), QString::fromUtf8(c.written)) << name.toStdString();
    }
    // Undefined in the record reads as undefined.
    record->Get(Name).Invalidate();
    EXPECT_EQ(eval(QStringLiteral("typeof row.Name")), QStringLiteral("undefined"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

// A value the column cannot hold, or a name that is no column, is refused
// with a script error naming the value and the column; the record keeps
// what it held.
TEST_F(RowConversions, ValuesAColumnCannotHoldAndUnknownNamesAreRefused)
{
    const struct {
        int column;
        const char* write;
        const char* error;
    } cases[] = {
        {Width, "'tall'", "cannot write \"tall\" into the number column Width of Roads"},
        {Width, "''", "cannot write \"\" into the number column Width of Roads"},
        {Width, "NaN", "cannot write NaN into the number column Width of Roads"},
        {Width, "{}", "cannot write [object Object] into the number column Width of Roads"},
        {Lanes, "'12 lanes'", "cannot write \"12 lanes\" into the number column Lanes of Roads"},
        {Big, "'x'", "cannot write \"x\" into the number column Big of Roads"},
        {Tiny, "257", "cannot write 257 into the number (0 to 255) column Tiny of Roads"},
        {Small, "40000", "cannot write 40000 into the number (-32768 to 32767) column Small of Roads"},
        {Open, "'maybe'", "cannot write \"maybe\" into the boolean column Open of Roads"},
        {Opened, "'soon'", "cannot write \"soon\" into the date column Opened of Roads"},
        {Geom, "5", "cannot write 5 into the geometry column Geometry of Roads"},
        {Geom, "new Geometry({type: 'LineString', coordinates: [[0, 0], [NaN, 1]]})",
         "cannot write a geometry whose point 2 is no finite number into the geometry column Geometry of Roads"},
        {Geom, "new Geometry({type: 'Point', coordinates: [1, 2, Infinity]})",
         "cannot write a geometry whose point 1 is no finite number into the geometry column Geometry of Roads"},
    };
    for (const auto& c : cases) {
        record->Get(c.column).Reset(int64_t(1));
        const QString name = QString::fromWCharArray(def[c.column].Name());
        recorder.clear();
        run(QStringLiteral("row.%1 = %2").arg(name, QString::fromUtf8(c.write)));
        ASSERT_EQ(recorder.errors.size(), 1) << c.write;
        EXPECT_TRUE(recorder.errors[0].contains(QString::fromUtf8(c.error))) << recorder.errors[0].toStdString();
        EXPECT_EQ(StoredText(record->Get(c.column)), QStringLiteral("1")) << c.write;
    }
    recorder.clear();
    run(QStringLiteral("row.RoofHeigth = 12"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].contains(QStringLiteral("Roads has no column \"RoofHeigth\": 12 is not written")))
        << recorder.errors[0].toStdString();
    EXPECT_EQ(eval(QStringLiteral("typeof row.RoofHeigth")), QStringLiteral("undefined"));
    // The row's own member stays callable.
    EXPECT_EQ(eval(QStringLiteral("typeof row.Invalidate")), QStringLiteral("function"));
}

TEST_F(RowConversions, DateTimesWithATimeOfDayReadAsThatMomentAndCopyWhole)
{
    // The model writes UTC date-times ("...Z"); other writers leave the zone
    // out (read as UTC) or give an offset.
    const struct {
        const wchar_t* stored;
        const char* utc; // the moment read, as Date.UTC's arguments
    } reads[] = {
        {L"2021-03-04T05:06:07Z", "2021, 2, 4, 5, 6, 7, 0"},
        {L"2021-03-04 05:06:07", "2021, 2, 4, 5, 6, 7, 0"},
        {L"2021-03-04T05:06", "2021, 2, 4, 5, 6, 0, 0"},
        {L"2021-03-04T05:06:07.250+02:00", "2021, 2, 4, 3, 6, 7, 250"},
        {L"2021-03-04T23:30:00-0100", "2021, 2, 5, 0, 30, 0, 0"},
    };
    for (const auto& c : reads) {
        record->Get(Opened) = vexa::Value(c.stored);
        EXPECT_EQ(eval(QStringLiteral("row.Opened instanceof Date && row.Opened.getTime() == Date.UTC(%1)")
                           .arg(QString::fromUtf8(c.utc))),
                  QStringLiteral("true"))
            << QString::fromWCharArray(c.stored).toStdString() << ": "
            << eval(QStringLiteral("String(row.Opened)")).toStdString();
    }
    // A script that copies a value writes the same moment back (in the
    // model's form), not its date alone.
    record->Get(Opened) = vexa::Value(L"2021-03-04 05:06:07");
    run(QStringLiteral("var copied = row.Opened; row.Opened = copied;"));
    EXPECT_EQ(StoredText(record->Get(Opened)), QStringLiteral("2021-03-04T05:06:07Z"));
    run(QStringLiteral("row.Opened = new Date(Date.UTC(2022, 0, 2, 3, 4, 5, 600));"));
    EXPECT_EQ(StoredText(record->Get(Opened)), QStringLiteral("2022-01-02T03:04:05.600Z"));
    // A date stays a date.
    record->Get(Opened) = vexa::Value(L"2024-02-29");
    run(QStringLiteral("row.Opened = row.Opened;"));
    EXPECT_EQ(StoredText(record->Get(Opened)), QStringLiteral("2024-02-29"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RowConversions, ColumnsAreFoundByNameThenIndexAndBlobsAreHidden)
{
    record->Get(FeatId).Reset(int64_t(5));
    record->Get(Name).Reset(L"n", true);
    record->Get(Data).Reset("xyz", 3, true);
    EXPECT_EQ(eval(QStringLiteral("[row[0], row['0'], row[1], row[6], row.Data, row[12], row[-1]].join(',')")),
              QStringLiteral("5,5,n,,,,"));
    EXPECT_EQ(eval(QStringLiteral("var c = []; for (var k in row) c.push(k); c.join(',')")),
              QStringLiteral("Invalidate,FeatId,Name,Width,Lanes,Opened,Open,Small,Tiny,Ratio,Big,Geometry"));
    // QtScript lists the ordinary properties first, then the class's.
    // Writing a hidden column is refused; the blob is kept.
    recorder.clear();
    run(QStringLiteral("row.Data = 1;"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].contains(QStringLiteral("the column Data of Roads holds data scripts cannot write")))
        << recorder.errors[0].toStdString();
    run(QStringLiteral("delete row.Name;"));
    EXPECT_EQ(StoredText(record->Get(Data)), QStringLiteral("<blob 3>"));
    EXPECT_EQ(eval(QStringLiteral("row.Name")), QStringLiteral("n"));
    run(QStringLiteral("row.Invalidate()"));
    EXPECT_EQ(StoredText(record->Get(Name)), QStringLiteral("<undef>"));
}

TEST_F(RowConversions, ReadOnlyRowsRefuseWrites)
{
    record->Get(Name).Reset(L"kept", true);
    vlmr::js::VexaRow readOnly(engine.get(), static_cast<const vexa::Row*>(record.get()));
    engine->globalObject().setProperty(QStringLiteral("ro"), readOnly.scriptObject());
    EXPECT_EQ(
        eval(QStringLiteral("(function () { try { ro.Name = 'x'; return ''; } catch (e) { return e.message; } })()"
                            " + '|' + [ro.Name, typeof ro.Invalidate].join(',')")),
        QStringLiteral("a row read from Roads cannot be written (\"Name\"): write into the table's "
                       "GetWriteRow()|kept,undefined"));
    EXPECT_EQ(StoredText(record->Get(Name)), QStringLiteral("kept"));
}

} // namespace
} // namespace jstest

namespace jstest {
namespace {

// The row callback of the set classes: one row object as long as the same
// record arrives (with the class id of its first call); a replaced row
// object, and the last one after the enumeration, read as empty rows.
TEST_F(RowConversions, RowCallbackKeepsOneObjectPerRecordAndDetachesReplacedOnes)
{
    vexa::Row second(&def);
    record->Get(Name).Reset(L"first", true);
    second[Name].Reset(L"second", true);
    run(QStringLiteral("var seen = []; var rows = [];"
                       "function f(r, cid) { seen.push(r.Name + ':' + cid); rows.push(r); return cid != 9; }"));
    QString error;
    {
        vlmr::js::EnumerateRowCallback callback(engine.get(), engine->globalObject().property(QStringLiteral("f")),
                                                &error);
        EXPECT_TRUE(callback({3, record.get()}));
        record->Get(Name).Reset(L"refilled", true);
        EXPECT_TRUE(callback({4, record.get()}));
        EXPECT_EQ(eval(QStringLiteral("rows[0] === rows[1]")), QStringLiteral("true"));
        EXPECT_FALSE(callback({9, &second}));
        EXPECT_EQ(eval(QStringLiteral("[rows[1] === rows[2], rows[0].Name === undefined, rows[2].Name].join()")),
                  QStringLiteral("false,true,second"));
    }
    EXPECT_EQ(eval(QStringLiteral("seen.join()")), QStringLiteral("first:3,refilled:3,second:9"));
    // After the enumeration the row object reads empty; a write is refused.
    EXPECT_EQ(eval(QStringLiteral("rows[2].Name === undefined")), QStringLiteral("true"));
    EXPECT_TRUE(error.isEmpty());

    // A throwing callback stops with the text of what it threw.
    run(QStringLiteral("function g(r, cid) { throw 'row ' + r.Name; }"));
    vlmr::js::EnumerateRowCallback throwing(engine.get(), engine->globalObject().property(QStringLiteral("g")), &error);
    EXPECT_FALSE(throwing({1, &second}));
    EXPECT_EQ(error, QStringLiteral("Failed to call callback function: row second"));
}

} // namespace
} // namespace jstest
