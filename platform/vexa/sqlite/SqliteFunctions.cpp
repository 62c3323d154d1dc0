/*
 * Gives SQL a spatial test and an aggregate box over WKB blobs. RegisterFunctions hands the
 * callbacks to SQLite, which runs Relate for a test, or ExtentStep per row and then ExtentFinal
 * per group. The aggregate pair shares one Extent in memory that SQLite owns. Relate and
 * ExtentStep turn a VexaException into an SQL error, so it does not unwind through SQLite's C
 * code.
 */
#include "SqliteFunctions.h"

#include "../GeosContext.h"
#include "../VexaException.h"
#include "../VgfModel.h"
#include "../data/Utf8.h"
#include "../data/WkbCodec.h"

#include <algorithm>
#include <cfloat>
#include <string>

namespace vexasqlite {

namespace {

void ResultError(sqlite3_context* ctx, VexaException* e)
{
    // The text is taken before Release, which may end the exception; SQLite then copies it.
    std::string const msg = vexadata::ToUtf8(e->GetExceptionMessage());
    e->Release();
    sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

void DeleteGeometry(void* p)
{
    delete static_cast<vgf::Geometry*>(p);
}

void Relate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB || sqlite3_value_type(argv[2]) != SQLITE_BLOB) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        int const op = sqlite3_value_int(argv[1]);
        // The query geometry is decoded once per statement where SQLite keeps it.
        vgf::Geometry local;
        auto* query = static_cast<vgf::Geometry*>(sqlite3_get_auxdata(ctx, 2));
        if (!query) {
            auto const* bytes = static_cast<uint8_t const*>(sqlite3_value_blob(argv[2]));
            local = vgf::Decode(bytes, size_t(sqlite3_value_bytes(argv[2])));
            query = &local;
            // SQLite gets its own copy to delete, possibly at once, so this call goes on with
            // local.
            sqlite3_set_auxdata(ctx, 2, new vgf::Geometry(local), DeleteGeometry);
        }
        auto const* wkb = static_cast<uint8_t const*>(sqlite3_value_blob(argv[0]));
        vgf::Geometry const stored = vexadata::ReadWkb(wkb, size_t(sqlite3_value_bytes(argv[0])));
        bool result;
        if (op == 10) {
            double a[4], b[4];
            // Touching edges count: boxes (0,0,1,1) and (1,1,2,2) give 1. A geometry without
            // bounds gives 0.
            result = vgf::Bounds(stored, a) && vgf::Bounds(*query, b) && a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] &&
                     a[3] >= b[1];
        } else {
            result = geos::Relate(stored, op, *query);
        }
        sqlite3_result_int(ctx, result ? 1 : 0);
    } catch (VexaException* e) {
        ResultError(ctx, e);
    }
}

void ExtentStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The first call of a group gets zeroed memory, later calls the same block; null means out of
    // memory.
    auto* acc = static_cast<Extent*>(sqlite3_aggregate_context(ctx, sizeof(Extent)));
    if (!acc)
        return;
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB)
        return;
    try {
        auto const* wkb = static_cast<uint8_t const*>(sqlite3_value_blob(argv[0]));
        double b[4];
        if (vgf::Bounds(vexadata::ReadWkb(wkb, size_t(sqlite3_value_bytes(argv[0]))), b))
            acc->Add(b);
    } catch (VexaException* e) {
        ResultError(ctx, e);
    }
}

void ExtentFinal(sqlite3_context* ctx)
{
    // Size 0 allocates nothing, so a group without rows yields null here.
    auto* acc = static_cast<Extent*>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !acc->any) {
        sqlite3_result_null(ctx);
        return;
    }
    std::vector<uint8_t> const vgf = BoxPolygon(acc->box);
    sqlite3_result_blob(ctx, vgf.data(), static_cast<int>(vgf.size()), SQLITE_TRANSIENT);
}

} // namespace

void Extent::Add(double const b[4])
{
    // The first box is copied, not merged: against the zeroed box, (5,5,6,6) would wrongly become
    // (0,0,6,6).
    if (!any) {
        std::copy(b, b + 4, box);
        any = true;
        return;
    }
    box[0] = std::min(box[0], b[0]);
    box[1] = std::min(box[1], b[1]);
    box[2] = std::max(box[2], b[2]);
    box[3] = std::max(box[3], b[3]);
}

void Extent::AddVgf(uint8_t const* vgf, size_t length)
{
    double b[4];
    if (vgf::Bounds(vgf::Decode(vgf, length), b))
        Add(b);
}

std::vector<uint8_t> BoxPolygon(double const box[4])
{
    vgf::Geometry g;
    g.type = 3;
    g.dim = 0;
    // One flat ring of x, y pairs, closed by repeating the first corner: (0,0,2,1) gives 0 0, 2 0,
    // 2 1, 0 1, 0 0.
    g.rings.push_back({box[0], box[1], box[2], box[1], box[2], box[3], box[0], box[3], box[0], box[1]});
    return vgf::Encode(g);
}

void RegisterFunctions(sqlite3* db)
{
    int const flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "vexa_relate", 3, flags, nullptr, Relate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "vexa_extent", 1, flags, nullptr, nullptr, ExtentStep, ExtentFinal, nullptr);
}

} // namespace vexasqlite
