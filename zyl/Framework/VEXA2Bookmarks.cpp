/*
 * Reads camera bookmarks from the point features of a file and turns bookmarks into a camera path.
 * LoadFile compiles the configured expressions once, then for each row places the point in the
 * model's coordinates and evaluates the expressions, falling back on the preceding bookmark where
 * one fails. The caller's list grows only at the very end, so an exception leaves it as it was.
 * CreateBookmarkSequence works on any such list: each bookmark becomes a key frame that looks
 * toward the next one, turned by its tilt and rotation.
 */
#include "VEXA2Bookmarks.h"

#include "GeometryBuffer.h"
#include "Log.h"
#include "Progress.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "wexception.h"

#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "ExprEval.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaException.h"
#include "VexaExpression.h"

#include "CameraParameters.h"
#include "CameraPath.h"
#include "Quaternion.h"
#include "Sequence.h"
#include "StoryboardShot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zyl {

namespace {

// A horizontal direction shorter than this on both axes has no heading.
constexpr double kDirectionEpsilon = 1e-5;
// Vectors shorter than this are not normalised (2^-23).
constexpr double kNormalEpsilon = 1.1920928955078125e-7;

// Factor from degrees to radians: 45 degrees become about 0.785.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The values a bookmark starts from until its expressions give others: the
// numbers of the default expressions.
constexpr double kDefaultTilt = 45.0;
constexpr double kDefaultRotation = 0.0;
constexpr double kDefaultPause = 0.0;
constexpr double kDefaultSpeedOrDuration = 3.0;

// Evaluates one expression of the row into value; false when it cannot.
bool Evaluate(vexa::ExprEval& evaluator, const vexa::Row* row, vexa::Value& value)
{
    // LoadFile uses one Value for all expressions, so the result of the preceding one must not
    // pass for this one. A null result still counts as evaluated.
    value.Invalidate();
    return evaluator.Eval(row, &value) && value.IsValid();
}

// A number of a valid value; null reads as 0.
double Number(const vexa::Value& value)
{
    return value.IsNull() ? 0.0 : value.AsReal();
}

bool Usable(double dx, double dy)
{
    // The larger of the two parts decides: (0.00002, 0) is a heading, (0.000005, 0.000005) is not.
    // Two bookmarks one above the other therefore give none.
    return std::max(std::fabs(dx), std::fabs(dy)) > kDirectionEpsilon;
}

// A unit rotation quaternion; all zero when its norm is too small to
// normalise.
Navora::Quaternion Rotation(const Navora::Vector3& axis, double degrees)
{
    Navora::Quaternion q(axis, degrees * kDegrees);
    if (q.Length() > 1e-5)
        q.Normalize();
    else
        q = Navora::Quaternion();
    return q;
}

} // namespace

std::shared_ptr<vexa::ExprEval> VEXA2Bookmarks::CompileExpression(const std::wstring& expression,
                                                                  const vexa::TableDef& table)
{
    // LoadFile reads a null evaluator as an expression that was not given.
    if (expression.empty())
        return nullptr;
    const std::wstring prefix = L"Error: Failed to parse expression\nExpression: " + expression;
    // Declared outside the try block so that the handlers can release it.
    VexaExpression* parsed = nullptr;
    try {
        parsed = VexaExpression::Parse(expression.c_str());
        if (!parsed)
            return nullptr;
        auto evaluator = std::make_shared<vexa::ExprEval>(parsed, &table, nullptr);
        // Gives up the reference obtained from Parse. Nothing after it throws, so a handler cannot
        // release it a second time.
        parsed->Release();
        return evaluator;
    } catch (VexaException* e) {
        // Set only when the evaluator's constructor threw; if Parse itself threw, the pointer is
        // still null.
        if (parsed)
            parsed->Release();
        const wchar_t* details = e->GetExceptionMessage();
        std::wstring message = prefix;
        if (details && *details)
            message += std::wstring(L"\nDetails: ") + details;
        // Released only after the details were copied into message, because their text belongs to
        // the exception.
        e->Release();
        throw wexception(message);
    } catch (const std::exception& e) {
        if (parsed)
            parsed->Release();
        throw wexception(prefix + L"\nDetails: " + ExceptionMessage(e));
    }
}

void VEXA2Bookmarks::LoadFile(std::vector<Navora::BookmarkInfo>& bookmarks, const Config& config)
{
    // Read only: the user's file is never opened for writing.
    vexa::DbHandle db(vexa::DbPool::GetConnection(config.fileName.c_str(), nullptr, nullptr, true, true));
    if (!db)
        return;
    vexa::Database* database = db;
    // A file without tables adds no bookmarks and is no error. Of several tables only the first is
    // read.
    if (database->Def().Count() == 0)
        return;
    const vexa::TableDef& def = database->Def()[0];

    const std::shared_ptr<vexa::ExprEval> height =
        config.heightExpression.empty() ? nullptr : CompileExpression(config.heightExpression, def);
    // All expressions are compiled before the first row is read, so one that cannot be parsed
    // throws before the query starts.
    const std::shared_ptr<vexa::ExprEval> name = CompileExpression(config.nameExpression, def);
    const std::shared_ptr<vexa::ExprEval> tilt = CompileExpression(config.tiltExpression, def);
    const std::shared_ptr<vexa::ExprEval> pause = CompileExpression(config.pauseExpression, def);
    const std::shared_ptr<vexa::ExprEval> rotation = CompileExpression(config.rotationExpression, def);
    const std::shared_ptr<vexa::ExprEval> speedOrDuration = CompileExpression(config.speedOrDurationExpression, def);
    const std::shared_ptr<vexa::ExprEval> order = CompileExpression(config.orderIndexExpression, def);

    // The configured system wins over the one stored with the table. If neither exists, the points
    // are taken to be in the model's coordinates already.
    std::shared_ptr<SRSCoordSys> source = config.sourceCS;
    if (!source && def.HasGeom() && def.Geom().SRS() && *def.Geom().SRS()->Wkt())
        source = SRSCoordSys::Create(def.Geom().SRS()->Wkt());
    // Points of one system are never placed in another without a transform.
    std::shared_ptr<SRSTransform> transform;
    if (source && !config.targetCS)
        throw wexception(L"The model has no coordinate system, so the points of the file cannot be placed in it.");
    // Compares the objects, not their definitions: two separate objects for the same system still
    // get a transform.
    if (source && source != config.targetCS) {
        transform = SRSTransform::Create(source, config.targetCS);
        if (!transform)
            throw wexception(L"The points of the file cannot be transformed from " + source->GetCode() +
                             L" into the model's coordinate system " + config.targetCS->GetCode() + L".");
    }

    vexa::Table& table = (*database)[0];
    Progress progress(L"Retrieving extent from file...", table.GetRowCount(nullptr, false), Progress::InterruptCancel,
                      true);
    GeometryBuffer geometry(8, VexaDimensionality_Z, false);
    vexa::Value value;
    std::vector<Navora::BookmarkInfo> read;
    std::vector<OrderEntry> entries;
    // Holds the last accepted bookmark, whose values stand in for failed expressions. If the tilts
    // of three rows are 30, failed and 10, the bookmarks get 30, 30 and 10; a failure in the first
    // row gives 45.
    Navora::BookmarkInfo previous;
    previous.tilt = kDefaultTilt;
    previous.rotation = kDefaultRotation;
    previous.pause = kDefaultPause;
    previous.speedOrDuration = kDefaultSpeedOrDuration;
    // Durations are not converted, and neither is a speed whose unit is unknown.
    const bool convertSpeed = !config.useDuration && UnitConverter::IsValidUnit(SpeedUnitType, config.speedUnit);

    table.Query();
    while (const vexa::Row* row = table.Next()) {
        // Cancelling ends the reading without an error: the bookmarks read so far are still put in
        // order and appended.
        if (!progress.updateValue(row->ID()))
            break;
        // Skipped rows produce no bookmark and leave previous unchanged.
        if (!row->Geom() || row->GeomLen() <= 0)
            continue;
        geometry.Reset(VexaDimensionality_Z, false);
        if (!geometry.LoadFromVgf(static_cast<const unsigned char*>(row->Geom()),
                                  static_cast<unsigned long long>(row->GeomLen())))
            continue;
        // Only points can hold a camera. A multipoint counts as one bookmark at its first point.
        if (geometry.point_count() == 0 || (geometry.geom_type() != tezora::GeometryType_Point &&
                                            geometry.geom_type() != tezora::GeometryType_MultiPoint))
            continue;

        Navora::BookmarkInfo bookmark;
        Vec<3, double> position(geometry.x_coord(0), geometry.y_coord(0),
                                geometry.Is3D() && config.addGeometryZ ? geometry.z_coord(0) : 0.0);
        // A point that fails is dropped, as its untransformed coordinates would put the camera in
        // the wrong place.
        if (transform && !transform->Transform(position)) {
            ZYL_LOG_ERROR(L"Camera bookmark of feature " << row->ID()
                                                         << L" left out: its point cannot be transformed.");
            continue;
        }
        // The origin comes off after the transform, when the position is in the target system.
        // Without a transform, a z of 12, an origin z of 10 and a height of 5 give 12 - 10 + 5 =
        // 7.
        bookmark.x = position.x - config.origin[0];
        bookmark.y = position.y - config.origin[1];
        bookmark.z = position.z - config.origin[2];

        if (height) {
            // If this fails, the bookmark stays at the height its point gave.
            if (Evaluate(*height, row, value))
                bookmark.z += Number(value);
            else
                ZYL_LOG_ERROR(L"Failed to evaluate Z expression.");
        }
        // A value without a text form (a blob) is no name.
        const wchar_t* text = name && Evaluate(*name, row, value) && !value.IsNull() ? value.AsString() : nullptr;
        // Stored at once, because the next Evaluate invalidates the value the text was obtained
        // from.
        if (text)
            bookmark.name = text;
        else
            ZYL_LOG_ERROR(L"Failed to evaluate Shot Name.");

        // The fallback is set first and replaced on success. A null result is a success and gives
        // 0, not the previous tilt; the same goes for pause, rotation and speed.
        bookmark.tilt = previous.tilt;
        if (tilt && Evaluate(*tilt, row, value))
            bookmark.tilt = Number(value);
        else
            ZYL_LOG_ERROR(L"Failed to evaluate tilt angle");
        bookmark.pause = previous.pause;
        if (pause && Evaluate(*pause, row, value))
            bookmark.pause = Number(value);
        else
            ZYL_LOG_ERROR(L"Failed to evaluate pause time");
        bookmark.rotation = previous.rotation;
        if (rotation && Evaluate(*rotation, row, value))
            bookmark.rotation = Number(value);
        else
            ZYL_LOG_ERROR(L"Failed to rotation angle");
        bookmark.hasDuration = config.useDuration;
        // The previous speed is already converted, so it must not go through the converter again.
        // With km/h, 36 is stored as 10, and a failure in the next row keeps 10.
        bookmark.speedOrDuration = previous.speedOrDuration;
        if (speedOrDuration && Evaluate(*speedOrDuration, row, value)) {
            bookmark.speedOrDuration = Number(value);
            if (convertSpeed)
                bookmark.speedOrDuration =
                    UnitConverter::UnitToMetersPerSecond(config.speedUnit, bookmark.speedOrDuration);
        } else {
            ZYL_LOG_ERROR(
                (config.useDuration ? L"Failed to evaluate path duration" : L"Failed to evaluate path speed"));
        }

        if (order) {
            // The low 32 bits of the value, 0 for a value that is not valid.
            const int place =
                Evaluate(*order, row, value) ? static_cast<int>(static_cast<std::uint32_t>(value.AsInt())) : 0;
            // The index is the place this bookmark is about to take in read, so the entry has to
            // be added before the bookmark.
            entries.push_back(OrderEntry{static_cast<int>(read.size()), place});
        }
        read.push_back(bookmark);
        previous = bookmark;
    }
    // The state and the text of an error are fetched before EndQuery closes the query.
    const bool failed = table.Failed();
    const std::wstring error = failed ? std::wstring(table.LastError()) : std::wstring();
    table.EndQuery();
    progress.finish();
    // Thrown only after the query and the progress display have ended, and before the caller's
    // list is touched.
    if (failed)
        throw wexception(L"The file could not be read: " + error);

    if (!entries.empty()) {
        // With an order expression each accepted row added one entry and one bookmark, so the
        // reordered list loses none. The sequence follows the comparison of OrderEntry.
        std::sort(entries.begin(), entries.end());
        std::vector<Navora::BookmarkInfo> byOrder;
        byOrder.reserve(read.size());
        for (const OrderEntry& entry : entries)
            byOrder.push_back(read[static_cast<size_t>(entry.index)]);
        read.swap(byOrder);
    }
    bookmarks.insert(bookmarks.end(), read.begin(), read.end());
}

std::unique_ptr<Navora::Sequence>
VEXA2Bookmarks::CreateBookmarkSequence(const std::vector<Navora::BookmarkInfo>& bookmarks, const std::wstring& name,
                                       const Navora::CameraParameters& camera)
{
    const size_t n = bookmarks.size();
    // A single bookmark has no neighbour to look toward, and the code below relies on there being
    // at least two.
    if (n < 2)
        return nullptr;
    auto sequence = std::make_unique<Navora::Sequence>();
    sequence->name = name;
    sequence->type = Navora::Sequence::CameraPathType;
    const auto at = [&](size_t i) { return Navora::Vector3(bookmarks[i].x, bookmarks[i].y, bookmarks[i].z); };

    std::vector<std::unique_ptr<Navora::StoryboardShot>> shots;
    shots.reserve(n);
    bool haveLast = false;
    // The last usable heading, valid only once haveLast is set.
    double lastX = 1.0, lastY = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Navora::BookmarkInfo& b = bookmarks[i];
        // The last bookmark has no next one and takes the direction in which it was reached: with
        // A, B, C the directions are A to B, B to C and again B to C.
        const Navora::Vector3 d = i + 1 < n ? at(i + 1) - at(i) : at(i) - at(i - 1);
        double dx = d.x, dy = d.y;
        if (Usable(dx, dy)) {
            lastX = dx;
            lastY = dy;
            haveLast = true;
        } else if (haveLast) {
            // A bookmark straight above or below the next one keeps looking the way the camera
            // last went.
            dx = lastX;
            dy = lastY;
        } else {
            // Nothing usable before: toward the first later bookmark that
            // lies apart, else along +x.
            dx = 1.0;
            dy = 0.0;
            // For bookmarks at (0,0,0), (0,0,10) and (5,0,10) the first has no heading toward the
            // second, so the search finds the third and returns (5,0).
            for (size_t j = i + 1; j < n; ++j) {
                const Navora::Vector3 e = at(j) - at(i);
                if (Usable(e.x, e.y)) {
                    dx = e.x;
                    dy = e.y;
                    break;
                }
            }
        }
        // The height difference is left out, so the pitch comes from the tilt alone. The vector
        // keeps its length, which becomes the distance from eye to target.
        const Navora::Vector3 v(dx, dy, 0.0);
        // This product is (dy, -dx, 0), which points to the right of the heading: for (1,0,0) it
        // is (0,-1,0).
        Navora::Vector3 right = Navora::Vector3::Cross(v, Navora::Vector3(0.0, 0.0, 1.0));
        if (right.Length() > kNormalEpsilon)
            right = right * (1.0 / right.Length());
        else
            right = Navora::Vector3();
        // Rotate turns by the negative of the angle: about the right axis
        // that pitches the view down, about the vertical it turns clockwise
        // seen from above. The tilt comes first.
        const Navora::Vector3 tilted = Rotation(right, b.tilt).Rotate(v);
        // For a heading of (1,0,0) and a tilt of 45 the view is about (0.707, 0, -0.707); a
        // rotation of 90 then turns it to (0, -0.707, -0.707).
        const Navora::Vector3 look = Rotation(Navora::Vector3(0.0, 0.0, 1.0), b.rotation).Rotate(tilted);

        // Starts from the given camera, so settings other than eye, target, up and pivot are the
        // same in each key frame.
        Navora::CameraParameters key = camera;
        key.eye = at(i);
        key.target = key.eye + look;
        key.up = Navora::Vector3(0.0, 0.0, 1.0);
        key.pivot = key.target;
        auto shot = std::make_unique<Navora::StoryboardShot>(key);
        shot->type = Navora::StoryboardShot::KeyFrame;
        // Only the first shot fades in; the others follow with a cut.
        shot->transitionType = i == 0 ? Navora::StoryboardShot::FadeFromBlack : Navora::StoryboardShot::Cut;
        shot->waitingTime = b.pause;
        // The one number goes to either duration or speed, and speedControl says which of the two
        // applies. Setting the wrong pair would read seconds as a speed.
        if (b.hasDuration) {
            shot->speedControl = Navora::CameraPath::SetTime;
            shot->duration = b.speedOrDuration;
        } else {
            shot->speedControl = Navora::CameraPath::SetSpeed;
            shot->speed = b.speedOrDuration;
        }
        shot->name = b.name;
        shots.push_back(std::move(shot));
    }
    sequence->AddShots(std::move(shots));
    return sequence;
}

} // namespace zyl
