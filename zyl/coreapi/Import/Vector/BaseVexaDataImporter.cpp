#include "BaseVexaDataImporter.h"

#include "VexaDataImportConfig.h"

#include "CityDatabase.h"
#include "ClassType.h"
#include "CompositeTransform.h"
#include "GeometryBuffer.h"
#include "Log.h"
#include "ModelPlace.h"
#include "Processors.h"
#include "Progress.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"

#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "ExprEval.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaCatch.h"
#include "VexaExpression.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace zyl {
namespace api {

namespace {

// The source table of the configuration on the connection, or null.
vexa::Table* SourceTable(vexa::Database* db, const VexaDataImportConfig* config)
{
    if (!db)
        return nullptr;
    const int index = db->Def().IndexOf(config->m_srcFeatureClassName.c_str());
    return index < 0 ? nullptr : &(*db)[index];
}

// Loads the VGF of a geometry value into the buffer as XYZ; false, with the
// buffer emptied, when the value holds no geometry. With leftOut, a
// collection keeps only its parts of its highest dimension
// (GeometryBuffer::LoadCollectionFromVgf).
bool LoadGeometry(const vexa::Value& value, GeometryBuffer& geometry, int* leftOut = nullptr)
{
    geometry.Reset(VexaDimensionality_Z, false);
    if ((value.Type() & 7) != vexa::Value::TypeBlob || value.BlobLen() <= 0)
        return false;
    const auto length = static_cast<unsigned long long>(value.BlobLen());
    if (leftOut ? !geometry.LoadCollectionFromVgf(value.AsBlob(), length, *leftOut)
                : !geometry.LoadFromVgf(value.AsBlob(), length)) {
        geometry.Reset(VexaDimensionality_Z, false);
        return false;
    }
    return true;
}

bool SamePoint(const GeometryBuffer& g, int a, int b, bool withZ)
{
    return g.x_coord(a) == g.x_coord(b) && g.y_coord(a) == g.y_coord(b) && (!withZ || g.z_coord(a) == g.z_coord(b));
}

// A line whose every contour ends where it begins.
bool IsClosedLine(const GeometryBuffer& g)
{
    const int type = g.geom_type();
    if ((type != tezora::GeometryType_LineString && type != tezora::GeometryType_MultiLineString) ||
        g.cntr_count() == 0)
        return false;
    for (int c = 0; c < g.cntr_count(); ++c) {
        if (!SamePoint(g, g.contour_start_point(c), g.contour_end_point(c), g.Is3D()))
            return false;
    }
    return true;
}

// Lines whose every contour is closed become one polygon per contour.
void ClosedLinesToPolygons(GeometryBuffer& g)
{
    if (IsClosedLine(g))
        g.SetGeometryType(g.cntr_count() == 1 ? tezora::GeometryType_Polygon : tezora::GeometryType_MultiPolygon);
}

bool IsArea(int type)
{
    return type == tezora::GeometryType_Polygon || type == tezora::GeometryType_MultiPolygon ||
           type == tezora::GeometryType_CurvePolygon || type == tezora::GeometryType_MultiCurvePolygon;
}

// Whether the model's class is drawn from areas only: buildings from their
// footprints, water areas and coverages. A footprint that comes as a closed
// line is an area once the configuration turns closed lines into polygons.
bool TakesAreasOnly(const Database* db, const std::wstring& className)
{
    if (!db || className.empty())
        return false;
    const int type = db->GetClassType(className);
    return type == ClassTypeBuildings || type == ClassTypeWaterAreas || type == ClassTypeCoverages;
}

// The rows an import on two processors reads on its writing thread before
// a reading thread takes over (see BaseVexaDataImporter::impl).
constexpr int64_t kInlineRowsOnTwo = 100000;

// Rows left out for lying outside the model are named up to this many
// times; the rest are counted.
constexpr int64_t NamedOutsideRows = 10;

// What becomes of a source row; TakenAreas, TakenLines: the areas of a
// collection whose points or lines were left out, the lines of one whose
// points were.
enum class Verdict { Taken, TakenAreas, TakenLines, NoGeometry, Outside, NoArea, ClosedLine };

// Reads the rows of an open query on a thread of its own, a batch ahead of
// the caller: each row's verdict and geometry, and the values of each row
// taken (copied: the table's row is valid only until its next read). Two
// batches take turns; the caller takes a batch with next, in the rows'
// order, and hands it back with release. The reading stops when the object
// goes (it waits for the thread), so the query must outlive it.
class ReadAhead {
public:
    static constexpr size_t kRows = 256;

    struct Row {
        explicit Row(const vexa::TableDef* def) : row(def), geometry(8, VexaDimensionality_Z, false) {}
        vexa::Row row;
        GeometryBuffer geometry;
        Verdict verdict = Verdict::Taken;
    };
    struct Batch {
        std::vector<Row> rows;
        size_t count = 0;
        bool last = false;        // the rows end with this batch
        std::exception_ptr error; // what the read after the last row threw
        bool full = false;
    };

    ReadAhead(vexa::Table& table, const std::function<Verdict(const vexa::Row*, GeometryBuffer&)>& judge)
        : m_table(table)
        , m_judge(judge)
        , m_thread([this] { Read(); })
    {
    }
    ~ReadAhead()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    Batch& next()
    {
        Batch& batch = m_batches[m_taken++ % 2];
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return batch.full; });
        return batch;
    }
    void release(Batch& batch)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            batch.full = false;
        }
        m_changed.notify_all();
    }

private:
    void Read()
    {
        for (size_t turn = 0;; ++turn) {
            Batch& batch = m_batches[turn % 2];
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return !batch.full || m_stop; });
                if (m_stop)
                    return;
            }
            Fill(batch);
            const bool last = batch.last;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                batch.full = true;
            }
            m_changed.notify_all();
            if (last)
                return;
        }
    }

    void Fill(Batch& batch)
    {
        batch.count = 0;
        try {
            while (batch.count < kRows && !m_stop) {
                const vexa::Row* row = m_table.Next();
                if (!row) {
                    batch.last = true;
                    return;
                }
                if (batch.rows.size() == batch.count)
                    batch.rows.emplace_back(&m_table.Def());
                Row& read = batch.rows[batch.count++];
                read.verdict = m_judge(row, read.geometry);
                if (read.verdict == Verdict::Taken || read.verdict == Verdict::TakenAreas ||
                    read.verdict == Verdict::TakenLines)
                    read.row.CopyFrom(*row);
            }
        } catch (...) {
            batch.error = std::current_exception();
            batch.last = true;
        }
        // Stopped: the caller takes no more batches.
        batch.last = batch.last || m_stop;
    }

    vexa::Table& m_table;
    const std::function<Verdict(const vexa::Row*, GeometryBuffer&)> m_judge;
    Batch m_batches[2];
    size_t m_taken = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_stop{false};
    std::thread m_thread; // last: starts once the rest is made
};

// Why the rows of a source were left out, e.g. "2 points or lines, which
// Buildings does not take".
std::wstring LeftOutReasons(int64_t noGeometry, int64_t outside, int64_t noArea, const std::wstring& target)
{
    std::wstring text;
    const auto add = [&text](int64_t count, const std::wstring& what) {
        if (count > 0)
            text += (text.empty() ? L"" : L", ") + std::to_wstring(count) + L" " + what;
    };
    add(noGeometry, L"without geometry");
    add(outside, L"outside the model's coordinate system");
    add(noArea, (noArea == 1 ? L"point or line, which " : L"points or lines, which ") + target + L" does not take");
    return text;
}

} // namespace

BaseVexaDataImporter::BaseVexaDataImporter(const VexaDataImportConfig* config)
    : DataImporter(config)
    , m_vexaConfig(config)
{
    if (config->m_zHandling != VexaDataImportConfig::ReplaceZ || config->m_srcGeometryZExpression.empty())
        return;
    const std::wstring& text = config->m_srcGeometryZExpression;
    std::wstring message;
    bool compiled = false;
    const bool parsed = VexaCatch(
        [&] {
            VexaPtr<VexaExpression> expression(VexaExpression::Parse(text.c_str()));
            try {
                m_zEvaluator = std::make_unique<vexa::ExprEval>(expression.get(), config->srcTable(), nullptr);
                compiled = true;
            } catch (const std::exception& e) {
                message = A2W_SLOW(e.what());
            }
        },
        message);
    if (!parsed || !compiled) {
        m_zEvaluator.reset();
        ZYL_LOG_ERROR(L"Failed to parse GeometryZ expression: '" << text << L"'. No Z manipulation will be done.");
    }
}

BaseVexaDataImporter::~BaseVexaDataImporter() = default;

VexaFilter* BaseVexaDataImporter::srcFilter() const
{
    const std::wstring& text = m_vexaConfig->m_srcFilterExpression;
    if (text.empty())
        return nullptr;
    VexaFilter* filter = nullptr;
    if (!VexaCatch([&] { filter = VexaFilter::Parse(text.c_str()); })) {
        ZYL_LOG_ERROR(L"Failed to parse sourceVexaFilterExpression expression: '" << text
                                                                                  << L"'. Importing everything.");
        return nullptr;
    }
    return filter;
}

void BaseVexaDataImporter::getGeometry(const vexa::Row* row, GeometryBuffer& geometry, const wchar_t* column,
                                       int* leftOut) const
{
    if (leftOut)
        *leftOut = 0;
    const vexa::TableDef& def = row->Def();
    const int index = column ? def.IndexOf(column) : def.IndexOfGeom();
    if (index < 0 || !LoadGeometry((*row)[index], geometry, leftOut)) {
        geometry.Reset(VexaDimensionality_Z, false);
        return;
    }
    if (m_vexaConfig->m_zHandling == VexaDataImportConfig::IgnoreZ) {
        geometry.To2D();
    } else if (m_zEvaluator) {
        vexa::Value z;
        bool evaluated = false;
        try {
            evaluated = m_zEvaluator->Eval(row, &z);
        } catch (const std::exception&) {
            evaluated = false;
        }
        if (evaluated && z.IsValid() && !z.IsNull())
            geometry.To3D(z.AsReal());
        else
            ZYL_LOG_ERROR(L"Failed to evaluate Z expression.");
    }
    // As geoTransform, but a geometry the transform cannot place entirely
    // (a latitude past the pole into a projection) would keep points in
    // the source's units: its coordinates become no numbers instead, and
    // the model area leaves the row out with a warning.
    if (is3D() && !geometry.Is3D())
        geometry.To3D(0.0);
    if (transform() && geometry.point_count() > 0 && !transform()->Transform(geometry)) {
        double* points = geometry.points();
        std::fill(points, points + 3 * geometry.point_count(), std::numeric_limits<double>::quiet_NaN());
    }
    if (geometry.point_count() == 0)
        return;
    if (m_vexaConfig->m_closedLinesToPolygons)
        ClosedLinesToPolygons(geometry);
    geometry.OrientPolygons(false);
}

BBox<3, double> BaseVexaDataImporter::srcExtent() const
{
    const double inf = std::numeric_limits<double>::infinity();
    BBox<3, double> box(Vec<3, double>(inf, inf, inf), Vec<3, double>(-inf, -inf, -inf));
    vexa::DbHandle db(m_vexaConfig->srcDb());
    vexa::Table* table = SourceTable(db, m_vexaConfig);
    if (!table)
        return box;
    VexaPtr<VexaFilter> filter(srcFilter());
    table->Query(filter.get(), nullptr, true);
    GeometryBuffer geometry(8, VexaDimensionality_Z, false);
    const int column = table->Def().IndexOfGeom();
    while (const vexa::Row* row = table->Next()) {
        if (column < 0)
            continue;
        if (!LoadGeometry((*row)[column], geometry))
            continue;
        const BBox<3, double> b = geometry.GetBBox3d();
        for (int i = 0; i < 3; ++i) {
            box.min[i] = std::min(box.min[i], b.min[i]);
            box.max[i] = std::max(box.max[i], b.max[i]);
        }
    }
    table->EndQuery();
    return box;
}

bool BaseVexaDataImporter::impl()
{
    vexa::DbHandle db(m_vexaConfig->srcDb());
    vexa::Table* table = SourceTable(db, m_vexaConfig);
    if (!table) {
        ZYL_LOG_ERROR(L"Failed to access source data.");
        return false;
    }
    VexaPtr<VexaFilter> filter(srcFilter());
    const auto start = std::chrono::steady_clock::now();
    // The total is the unfiltered count: cheap, and the report ends at it.
    const int64_t total = table->GetRowCount(nullptr, false);
    Progress progress(L"Importing feature data...", total > 0 ? total : 0, Progress::InterruptCancel, true);
    bool completed = true;
    // The query ends however the rows end (a row may throw).
    struct QueryScope {
        vexa::Table* table;
        ~QueryScope() { table->EndQuery(); }
    } query{table};
    table->Query(filter.get(), nullptr, true);
    const ModelPlace area(config()->db() ? config()->db()->GetCoordinateSystem() : nullptr);
    int64_t outside = 0;
    // Classes drawn from areas only (buildings, water, coverages) leave
    // points and lines out, counted and told once, instead of taking rows
    // that every generation would then refuse one by one.
    const bool areasOnly = TakesAreasOnly(config()->db(), m_vexaConfig->m_targetClassName);
    int64_t noArea = 0, closedLines = 0;
    // A geometry collection (a CAD conversion's, a web service's) gives a
    // class its parts of its highest dimension: its areas, else its lines
    // (which every class but those of areas takes), else its points; rows
    // whose collections also held parts of a lower dimension are counted,
    // and those parts told once.
    int64_t partlyAreas = 0, partlyLines = 0;
    std::atomic<int64_t> partsBesideAreas{0}, partsBesideLines{0};
    // Rows without a geometry (null or empty) are left out, counted and told
    // once.
    int64_t noGeometry = 0;
    int64_t taken = 0;

    // What becomes of a row, found from its geometry alone.
    const auto judge = [&](const vexa::Row* row, GeometryBuffer& geometry) {
        int parts = 0;
        getGeometry(row, geometry, nullptr, &parts);
        if (geometry.point_count() == 0)
            return Verdict::NoGeometry;
        if (!area.holds(geometry))
            return Verdict::Outside;
        if (areasOnly && !IsArea(geometry.geom_type()))
            return IsClosedLine(geometry) ? Verdict::ClosedLine : Verdict::NoArea;
        if (parts > 0 && IsArea(geometry.geom_type())) {
            partsBesideAreas += parts;
            return Verdict::TakenAreas;
        }
        if (parts > 0) {
            partsBesideLines += parts;
            return Verdict::TakenLines;
        }
        return Verdict::Taken;
    };
    // Row i (from 0) with its verdict, in the order of the rows; false ends
    // the rows.
    int64_t i = 0;
    const auto take = [&](const vexa::Row* row, const GeometryBuffer& geometry, Verdict verdict) {
        if (!progress.updateValue(i++)) {
            setCancelled();
            completed = false;
            return false;
        }
        switch (verdict) {
        case Verdict::NoGeometry: ++noGeometry; return true;
        case Verdict::Outside:
            if (++outside <= NamedOutsideRows)
                ZYL_LOG_WARN(L"Row " << i << L" of " << m_vexaConfig->m_name
                                     << L" lies outside the model's coordinate system (a coordinate that is no number, "
                                        L"or no place on the earth); it is left out.");
            return true;
        case Verdict::ClosedLine: ++closedLines; [[fallthrough]];
        case Verdict::NoArea: ++noArea; return true;
        case Verdict::TakenAreas: ++partlyAreas; [[fallthrough]];
        case Verdict::TakenLines: partlyLines += verdict == Verdict::TakenLines ? 1 : 0; [[fallthrough]];
        case Verdict::Taken: ++taken; break;
        }
        if (!processRow(row, &geometry)) {
            completed = false;
            return false;
        }
        return true;
    };

    // Reading a row and making its geometry (the source's reader, the
    // transforms, the check against the model's area) is about half of the
    // work: a reading thread does it a batch ahead while this one writes.
    // Not when the source is the model's own connection, which takes the
    // writes, nor on a single core. On two processors this thread reads the
    // first kInlineRowsOnTwo rows itself: there the two threads share them
    // with SQLite's checkpoints and with other programs, and with other
    // work on the machine the reading thread cost about 10 % more CPU time
    // for 25,000 or 100,000 rows than it saved in wall time (7 to 13 %);
    // over a long import it saves a fifth of the wall time.
    vexa::DbHandle model(config()->db() ? config()->db()->GetPooledConnection() : nullptr);
    const unsigned processors = UsableProcessors();
    const bool ahead = processors > 1 && static_cast<vexa::Database*>(model) != db;
    const int64_t inlineRows = !ahead ? std::numeric_limits<int64_t>::max() : processors > 2 ? 0 : kInlineRowsOnTwo;
    bool more = true;
    {
        GeometryBuffer geometry(8, VexaDimensionality_Z, false);
        for (int64_t read = 0; more && read < inlineRows; ++read) {
            const vexa::Row* row = table->Next();
            more = row && take(row, geometry, judge(row, geometry));
        }
    }
    if (more) {
        ReadAhead reader(*table, judge);
        while (more) {
            ReadAhead::Batch& batch = reader.next();
            for (size_t r = 0; r < batch.count && more; ++r)
                more = take(&batch.rows[r].row, batch.rows[r].geometry, batch.rows[r].verdict);
            // The read after the batch's rows threw: so does the import,
            // once the rows before it are written.
            if (more && batch.error)
                std::rethrow_exception(batch.error);
            more = more && !batch.last;
            reader.release(batch);
        }
    }
    // A read that failed ends the rows like their end does; it must not
    // count as the whole source.
    if (completed && table->Failed()) {
        ZYL_LOG_ERROR(L"Reading the source failed: " << table->LastError());
        completed = false;
    }
    if (outside > NamedOutsideRows)
        ZYL_LOG_WARN(outside << L" rows of " << m_vexaConfig->m_name
                             << L" lie outside the model's coordinate system and were left out.");
    if (noGeometry > 0)
        ZYL_LOG_WARN(noGeometry << (noGeometry == 1 ? L" row of " : L" rows of ") << m_vexaConfig->m_name
                                << (noGeometry == 1 ? L" has no geometry (null or empty) and was left out."
                                                    : L" have no geometry (null or empty) and were left out."));
    if (noArea > 0)
        ZYL_LOG_WARN(
            noArea << (noArea == 1 ? L" row of " : L" rows of ") << m_vexaConfig->m_name
                   << (noArea == 1 ? L" is a point or a line, and " : L" are points or lines, and ")
                   << m_vexaConfig->m_targetClassName
                   << (noArea == 1 ? L" takes areas only; it was left out." : L" takes areas only; they were left out.")
                   << (closedLines == 0 ? std::wstring()
                       : noArea == 1
                           ? std::wstring(L" It is a closed line, which the import takes as an area when it "
                                          L"is told to turn closed lines into polygons.")
                           : L" " + std::to_wstring(closedLines) +
                                 (closedLines == 1 ? L" of them is a closed line" : L" of them are closed lines") +
                                 L", which the import takes as areas when it is told to turn closed lines "
                                 L"into polygons."));
    // "2 rows of cad are geometry collections whose areas were imported into
    // Buildings; their 3 points or lines were left out."
    const auto tellParts = [&](int64_t rows, int64_t parts, const wchar_t* kept, const wchar_t* one,
                               const wchar_t* many) {
        if (rows == 0)
            return;
        ZYL_LOG_WARN(rows << (rows == 1 ? L" row of " : L" rows of ") << m_vexaConfig->m_name
                          << (rows == 1 ? L" is a geometry collection" : L" are geometry collections") << L" whose "
                          << kept << L" were imported into " << m_vexaConfig->m_targetClassName
                          << (rows == 1 ? L"; its " : L"; their ") << parts << L" " << (parts == 1 ? one : many)
                          << (parts == 1 ? L" was left out." : L" were left out."));
    };
    tellParts(partlyAreas, partsBesideAreas, L"areas", L"point or line", L"points or lines");
    tellParts(partlyLines, partsBesideLines, L"lines", L"point", L"points");
    // A source whose every row was left out imported nothing the user asked
    // for: the run fails, and the model stays as it was.
    const int64_t leftOut = outside + noGeometry + noArea;
    if (completed && taken == 0 && leftOut > 0 && makesAFeatureOfEachRow()) {
        ZYL_LOG_ERROR(
            L"Nothing of " << m_vexaConfig->m_name << L" was imported into " << m_vexaConfig->m_targetClassName << L": "
                           << (leftOut == 1 ? L"its one row was left out" : L"all its rows were left out") << L" ("
                           << LeftOutReasons(noGeometry, outside, noArea, m_vexaConfig->m_targetClassName) << L").");
        completed = false;
    }
    progress.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ZYL_LOG_DEBUG(L"time used for data import: " << seconds);
    return completed;
}

} // namespace api
} // namespace zyl
