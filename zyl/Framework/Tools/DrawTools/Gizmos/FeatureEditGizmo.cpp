/*
 * Lets the user reshape one feature or markup by its vertices. The constructor loads the stored
 * geometry and converts it to tile coordinates, and m_geometry is then the one object that
 * handles, outline and labels work on. A press picks a handle to drag or, with Alt or Shift,
 * inserts or removes a vertex; moves refresh outline, handles and labels; the release leads to
 * Commit, which writes through the tool's RunEdit. A plain feature gets a markup on its first
 * successful commit, and later commits edit that markup.
 */
#include "Tools/DrawTools/Gizmos/FeatureEditGizmo.h"
#include "Utils/DialogRunner.h"

#include "Commands/FeatureEditCommand.h"

#include "ObjectInfoManager.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/DrawTools/Gizmos/PolylineGizmo.h"
#include "Tools/DrawTools/Gizmos/ValueLabel.h"
#include "Tools/DrawTools/Gizmos/VertexHandleGizmo.h"
#include "ZylApplication.h"
#include "ZylView.h"

#include "ARenderList.h"
#include "City.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "Color4B.h"
#include "GeometryBuffer.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "ICamera.h"
#include "LabelGizmo.h"
#include "Log.h"
#include "Markup.h"
#include "MarkupFeaturizer.h"
#include "PlaygroundGenerator.h"
#include "RS_BufferOutputStream.h"
#include "SRSTransform.h"
#include "StringUtils.h"
#include "UFPLogger.h"
#include "UFPState.h"
#include "UFPWaypoint.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "wexception.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zyl {

namespace {

using V3 = Vec<3, float>;
using V3d = Vec<3, double>;

// Modifier bits as Qt delivers them. They are compared with ==, so a combination such as Alt+Shift
// matches none of the three.
constexpr int AltOnly = 0x08000000;
constexpr int ShiftOnly = 0x02000000;
constexpr int ControlOnly = 0x04000000;

// Left squared because the value serves to rank handles by distance, for which the root is not
// needed.
float DistanceSq(const V3& a, const V3& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
}

// Serializes a geometry into a vector of its own, so the bytes outlive the local stream they are
// copied from.
std::vector<unsigned char> VgfBytes(const GeometryBuffer& geometry)
{
    tezora::RS_BufferOutputStream out(256);
    geometry.ToVgf(&out);
    return std::vector<unsigned char>(out.data(), out.data() + out.length());
}

} // namespace

// Finds out what is to be edited: a markup picked directly, the markup a feature is linked to, or
// the plain feature itself. Throws when there is no database or no usable geometry, so a
// constructed gizmo has at least one loaded point.
FeatureEditGizmo::FeatureEditGizmo(EditTool* tool, const ObjectInfo& feature)
    : AGizmo3D(tool ? tool->Grafo() : nullptr, V3(0, 0, 0), false)
    , m_settings(MarkupStyle(), L"", VexaGeometryType_None, 0, 0.0)
    , m_tool(tool)
{
    const std::shared_ptr<Database> db = tool ? tool->Db() : nullptr;
    if (!db)
        throw std::runtime_error("Cannot initialize the edit gizmo");
    // Negative when the model has no markup class; the search for a linked markup is then skipped.
    m_markupClassId = short(db->GetClassID(Markup::ClassName()));
    const std::wstring className = db->GetDBClassName(feature.classID());
    const int classType = db->GetClassType(className);
    if (classType == ClassTypeMarkups) {
        // The empty class name leaves the asset type to the markup's own column, as there is no
        // feature to take it from.
        if (EditMarkup(feature.featureID(), std::wstring()))
            m_edited = feature;
    } else {
        CityObject object(db, className);
        if (object.isValid() && object.queryAndRead(feature.featureID())) {
            const std::wstring externalId = object.getExternalID();
            const std::wstring dataSource = object.getDataSourceID();
            int64_t markupId = 0;
            // Data source "-1" with an external ID marks a feature as linked to the markup that
            // carries the same external ID. Commit writes this same pair when it links a feature.
            if (dataSource == L"-1" && !externalId.empty() && m_markupClassId >= 0) {
                Markup markups(db);
                const VexaPtr<VexaFilter> filter(
                    CityObject::CreateFilterByExternalID(externalId.c_str(), VexaComparisonOperations_EqualTo));
                markups.querySequential(filter.get(), DatabaseObject::_ID(), true);
                // The first match is taken; further markups with the same external ID are not
                // looked at.
                if (markups.readNext())
                    markupId = markups.getID();
                markups.endQuery();
            }
            // If the linked markup is missing or has no readable geometry, the branch below falls
            // back to the feature's own geometry.
            if (markupId > 0 && EditMarkup(markupId, className)) {
                // From here the markup stands for the feature: saving writes the markup and then
                // updates the features linked to it.
                m_edited = ObjectInfo(m_markupClassId, markupId);
            } else {
                if (const DrawToolSettings* settings = tool->GetDrawSettings(static_cast<ClassType>(classType))) {
                    m_settings = *settings;
                } else {
                    // No definition for the class: the plain default style,
                    // making features of the feature's own class.
                    m_settings.MarkupStyle::className = className;
                    m_settings.MarkupStyle::classType = classType;
                }
                m_geometry = LoadGeometry(object);
                m_savedGeometry = m_geometry;
                // Zero tells Commit that no markup exists yet and that one must be made from
                // m_featureId and m_settings.
                m_markupId = 0;
                m_markupClass = m_markupClassId;
                m_featureId = feature.featureID();
                // Stored coordinates are the city's, editing happens in the tile's; SaveGeometry
                // converts back. Without a transform the coordinates are used as stored.
                if (m_geometry && tool->SrsCity2Tile())
                    tool->SrsCity2Tile()->Transform(*m_geometry);
            }
        }
    }
    // Reached with a null geometry when the row could not be read or its geometry is empty or
    // unreadable.
    if (!m_geometry)
        throw std::runtime_error("Cannot initialize the edit gizmo");
    CreateHandles();
}

// Makes a markup the edited object. On failure it returns false with m_markupId and the style
// untouched, but m_geometry may already have been replaced by null, so a caller that goes on must
// load a geometry itself.
bool FeatureEditGizmo::EditMarkup(int64_t markupId, const std::wstring& featureClass)
{
    Markup markup(m_tool->Db());
    if (!markup.isValid() || !markup.queryAndRead(markupId))
        return false;
    m_geometry = LoadGeometry(markup);
    if (!m_geometry)
        return false;
    if (m_tool->SrsCity2Tile())
        m_tool->SrsCity2Tile()->Transform(*m_geometry);
    m_markupId = markupId;
    CopyMarkupStyle(markup, featureClass);
    return true;
}

// Labels and outline are raw pointers owned here and must be taken out of the view and the context
// before they go. The handles are dropped in the body, while the geometry they point to still
// exists.
FeatureEditGizmo::~FeatureEditGizmo()
{
    ClearLabels();
    RemovePolyline();
    m_active.reset();
    m_handles.clear();
}

// Turns a failed construction into a logged warning and nullptr, so callers need to test the
// pointer rather than catch. Exceptions not derived from std::exception still pass through.
AGizmo* FeatureEditGizmo::Make(EditTool* tool, const ObjectInfo& feature)
{
    try {
        return new FeatureEditGizmo(tool, feature);
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"No vertex editing for feature " << feature.featureID() << L": " << ExceptionMessage(e));
        return nullptr;
    }
}

// Returns null alike for an empty blob, bytes that do not parse and a geometry without points, so
// one pointer test covers all three.
std::shared_ptr<GeometryBuffer> FeatureEditGizmo::LoadGeometry(const DatabaseObject& object)
{
    const std::vector<unsigned char> bytes = object.getBlobValue(CityObject::_Geometry());
    if (bytes.empty())
        return nullptr;
    auto geometry = std::make_shared<GeometryBuffer>(8, VexaDimensionality_Z, false);
    if (!geometry->LoadFromVgf(bytes.data(), bytes.size()) || geometry->point_count() == 0)
        return nullptr;
    return geometry;
}

// Builds the style in layers: the draw settings of the asset's class first, if there are any, then
// each markup column that exists and is not NULL on top.
void FeatureEditGizmo::CopyMarkupStyle(const Markup& markup, const std::wstring& featureClass)
{
    m_markupClass = m_markupClassId;
    m_savedGeometry = m_geometry;
    const std::shared_ptr<Database> db = m_tool->Db();
    // A model whose markups carry no asset type: the class of the feature
    // the markup was found through. The class's definition gives the style
    // that the markup's own columns do not.
    std::wstring assetType = markup.hasColumn(Markup::_AssetType()) ? markup.getAssetType() : std::wstring();
    if (assetType.empty())
        assetType = featureClass;
    const int assetClassType = assetType.empty() ? 0 : db->GetClassType(assetType);
    if (const DrawToolSettings* settings = m_tool->GetDrawSettings(static_cast<ClassType>(assetClassType)))
        m_settings = *settings;
    // Set after the settings were copied, since the copy would overwrite both. Commit later reads
    // className as the class of the edited asset.
    m_settings.MarkupStyle::className = assetType;
    m_settings.MarkupStyle::classType = assetClassType;
    // A missing or NULL column leaves the value from the class's settings in place. The column's
    // existence is tested first, so isNull is not asked about a column the model lacks.
    auto text = [&](const wchar_t* column, std::wstring& out) {
        if (markup.hasColumn(column) && !markup.isNull(column))
            out = markup.getStringValue(column);
    };
    auto number = [&](const wchar_t* column, double& out) {
        if (markup.hasColumn(column) && !markup.isNull(column))
            out = markup.getDoubleValue(column);
    };
    text(L"StrokeFile", m_settings.strokeFile);
    text(L"FillFile", m_settings.fillFile);
    number(L"ScaleX", m_settings.scaleX);
    number(L"ScaleY", m_settings.scaleY);
    number(L"FillScale", m_settings.fillScale);
    number(L"SmoothParam", m_settings.smoothParam);
    if (markup.hasColumn(L"Color") && !markup.isNull(L"Color")) {
        Color4B c;
        // Packs the channels as ARGB: a=255, r=16, g=32, b=48 gives 0xFF102030. The casts keep the
        // shift of alpha by 24 in unsigned arithmetic. Text that does not parse leaves the
        // previous colour.
        if (StringUtils::String2Color(c, markup.getStringValue(L"Color")))
            m_settings.argb = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
    }
}

// Makes one handle per editable vertex and then the outline. Without a graphics context it logs
// and returns, leaving the gizmo with neither.
void FeatureEditGizmo::CreateHandles()
{
    GrafoGraphicsContext* gc = Context();
    if (!gc) {
        ZYL_LOG_WARN(L"failed to initialize the FeatureEditGizmo - GraphicsContext needed.");
        return;
    }
    BBox<2, double> extent;
    // Stays false when there is no city row or its extent is empty; every vertex then gets a
    // handle. Otherwise the extent is brought into tile coordinates, like the geometry, before the
    // two are compared.
    bool limited = false;
    {
        City city(m_tool->Db());
        city.querySequential(nullptr, DatabaseObject::_ID(), true);
        if (city.readNext()) {
            extent = city.getExtent();
            if (!extent.isEmpty()) {
                limited = true;
                if (m_tool->SrsCity2Tile())
                    m_tool->SrsCity2Tile()->Transform(extent);
            }
        }
        city.endQuery();
    }
    // A polygon stores its first point again at the end, and that copy gets no handle: a square
    // with 5 stored points gets 4.
    int count = m_geometry->point_count();
    if (m_geometry->geom_type() == VexaGeometryType_Polygon && count > 1)
        --count;
    for (int i = 0; i < count; ++i) {
        const V3d p = m_geometry->GetPoint(i);
        // Vertices outside the city get no handle, so a position in m_handles can differ from the
        // vertex number. With vertex 1 skipped, m_handles[1] belongs to vertex 2; use
        // VertexIndex() to get from a handle to its point.
        if (limited && (p.x < extent.min.x || p.x > extent.max.x || p.y < extent.min.y || p.y > extent.max.y))
            continue;
        auto handle = std::make_shared<VertexHandleGizmo>(
            m_tool, static_cast<ClassType>(m_settings.MarkupStyle::classType), m_geometry.get(), i);
        // Each handle is drawn (and picked) as a gizmo of the context.
        handle->Show();
        m_handles.push_back(handle);
    }
    UpdatePolyline();
}

// The context must let go of the outline before the delete, or it would keep a dangling pointer.
// Nulling the member makes a second call harmless and lets UpdatePolyline create a new outline.
void FeatureEditGizmo::RemovePolyline()
{
    if (!m_polyline)
        return;
    if (GrafoGraphicsContext* gc = Context())
        gc->RemoveGizmo(static_cast<AGizmo3D*>(m_polyline));
    delete m_polyline;
    m_polyline = nullptr;
}

// Needed after an insertion or removal, which shifts the vertex numbers the handles were made
// with. The active handle is dropped too, as it would keep an old number alive.
void FeatureEditGizmo::Rebuild()
{
    if (auto* list = dynamic_cast<Grafo::Graphics::ARenderList*>(GetGroupNode()->World()))
        list->Clear();
    RemovePolyline();
    m_active.reset();
    m_handles.clear();
    CreateHandles();
}

// Creates the outline on first use, or after RemovePolyline, and then feeds it the current
// geometry and style.
void FeatureEditGizmo::UpdatePolyline()
{
    GrafoGraphicsContext* gc = Context();
    if (!gc)
        return;
    if (!m_polyline) {
        m_polyline = new PolylineGizmo(gc, m_tool->Generator());
        gc->AddGizmo(static_cast<AGizmo3D*>(m_polyline));
    }
    m_polyline->Update(m_geometry.get(), &m_settings);
}

// Takes x and y from the geometry but the height from the handle. The context is used unchecked,
// so callers test it first.
Vec<3, float> FeatureEditGizmo::HandlePoint(const VertexHandleGizmo& handle) const
{
    const V3d p = m_geometry->GetPoint(handle.VertexIndex());
    V3 scene(0, 0, 0);
    Context()->TileToScene(scene, V3d(p.x, p.y, handle.Elevation()));
    return scene;
}

// Finds the one size, in scene units, that makes a handle about 20 pixels wide at the nearest
// handle on screen. It projects that vertex and a point one unit beside it: if they lie 4 pixels
// apart, the size is 20 / 4 = 5. Returns 0 without a camera, handles or a visible handle.
float FeatureEditGizmo::ComputeHandleScale()
{
    GrafoGraphicsContext* gc = Context();
    if (!gc || !gc->Camera() || m_handles.empty())
        return 0;
    const ViewPoint<float>& vp = *gc->Camera()->GetViewPoint();
    const V3 dir = vnormalized(vp.target - vp.eye);
    // Perpendicular to the viewing direction, so the one-unit step is seen at full length instead
    // of foreshortened.
    const V3 right = vnormalized(vcross(dir, vp.up));
    const float w = float(gc->DeviceWidth()), h = float(gc->DeviceHeight());
    bool found = false;
    float best = std::numeric_limits<float>::max();
    V3 nearest(0, 0, 0);
    for (const auto& handle : m_handles) {
        const V3 p = HandlePoint(*handle);
        const float d = DistanceSq(p, vp.eye);
        // The cheap distance test spares the projection of farther handles. best changes only
        // after the screen test below, so a close handle outside the view does not shut out a
        // visible one.
        if (d >= best)
            continue;
        V3 screen;
        gc->SceneToScreen(p, screen);
        // The 20-pixel margin still counts handles whose vertex lies just beyond the window's
        // edge.
        if (screen.z < 0 || screen.x < -20 || screen.x >= w + 20 || screen.y < -20 || screen.y >= h + 20)
            continue;
        best = d;
        nearest = p;
        found = true;
    }
    if (!found)
        return 0;
    V3 a, b;
    gc->SceneToScreen(nearest, a);
    gc->SceneToScreen(nearest + right, b);
    const float pixels = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    // Zero also when both points fall on the same pixel position, which avoids a division by zero.
    return pixels > 0 ? 20.0f / pixels : 0.0f;
}

// Gives every handle the same scene size and raises it by half that size above its vertex: with k
// = 6, a vertex at height 10 puts the handle at 13.
void FeatureEditGizmo::LayoutHandles(float x, float y, double time)
{
    if (!Context())
        return;
    const float k = ComputeHandleScale();
    for (const auto& handle : m_handles) {
        handle->Update(x, y, time);
        V3 p = HandlePoint(*handle);
        p.z += k / 2;
        handle->SetSize(V3(k, k, k));
        handle->SetPosition(p);
    }
    // The handles have moved or changed size, so the group's stored bounding box no longer holds.
    GetGroupNode()->SetFlags(Grafo::Graphics::ARenderNode::BOX_VALID, false);
}

// The handles are gizmos of their own in the context, so showing or hiding this one has to be
// passed on to each of them.
void FeatureEditGizmo::Show()
{
    AGizmo3D::Show();
    for (const auto& handle : m_handles)
        handle->Show();
}

void FeatureEditGizmo::Hide()
{
    AGizmo3D::Hide();
    for (const auto& handle : m_handles)
        handle->Hide();
}

// Lays the handles out anew on each call, so their size on screen follows the camera. Returns
// false once the gizmo is done.
bool FeatureEditGizmo::Update(float x, float y, double time)
{
    if (IsDone())
        return false;
    LayoutHandles(x, y, time);
    return true;
}

QString FeatureEditGizmo::LabelText(int which) const
{
    return which >= 0 && which < 3 && m_labels[which] ? m_labelTexts[which] : QString();
}

// Expects 0, 1 or 2 and does not check it. The view drops the label before it is deleted; an empty
// slot is left alone.
void FeatureEditGizmo::RemoveLabel(int which)
{
    if (!m_labels[which])
        return;
    if (ZylView* view = m_tool ? m_tool->View() : nullptr)
        view->RemoveCanvasGizmo(m_labels[which]);
    delete m_labels[which];
    m_labels[which] = nullptr;
    m_labelTexts[which].clear();
}

void FeatureEditGizmo::ClearLabels()
{
    for (int i = 0; i < 3; ++i)
        RemoveLabel(i);
}

// Creates the label in its slot on first use and afterwards moves and rewrites the same one.
void FeatureEditGizmo::PlaceLabel(int which, const QString& text, const Vec<3, double>& tilePoint)
{
    GrafoGraphicsContext* gc = Context();
    ZylView* view = m_tool ? m_tool->View() : nullptr;
    if (!gc || !view)
        return;
    if (!m_labels[which]) {
        m_labels[which] = new LabelGizmo(nullptr, gc);
        view->AddCanvasGizmo(m_labels[which]);
    }
    V3 scene, screen;
    gc->TileToScene(scene, tilePoint);
    gc->SceneToScreen(scene, screen);
    // The text must be set before the position, because the label is centred by its width and
    // height. The result is cut to whole pixels: centre 100.6 and width 40 give 80.
    m_labels[which]->SetText(text.toStdWString(), LabelGizmo::kToolTextHeight, LabelGizmo::kToolTextFlags);
    m_labelTexts[which] = text;
    m_labels[which]->SetPosition(V3(float(int(screen.x - m_labels[which]->Width() / 2)),
                                    float(int(screen.y - m_labels[which]->Height() / 2)), 0));
}

// Slot 0 shows the area or total length, slot 1 the segment that ends at the dragged vertex, slot
// 2 the one that starts there. Vertex -1 or fewer than two points clears all three.
void FeatureEditGizmo::UpdateLabels(GeometryBuffer* geometry, int vertex)
{
    const int n = geometry ? geometry->point_count() : 0;
    if (vertex == -1 || n < 2) {
        ClearLabels();
        return;
    }
    GrafoGraphicsContext* gc = Context();
    const double u = ValueLabel::LengthFactor();
    const QString unit = ValueLabel::LengthUnitText();
    const bool polygon = geometry->geom_type() == VexaGeometryType_Polygon;
    QString text;
    // A polygon's count includes the closing point, so more than 3 means at least three corners. A
    // line with a single segment gets no total, as its segment label already gives the length.
    if ((polygon && n > 3) || (!polygon && n > 2)) {
        GeometryBuffer smooth(16, VexaDimensionality_Z, false);
        // Area and length are measured on the smoothed shape, not on the straight segments between
        // the handles. The area takes the unit factor twice, the length once.
        GeometryBuffer::SmoothPolygon(smooth, *geometry, m_settings.smoothParam, 3);
        if (polygon)
            text = QCoreApplication::translate("FeatureEditGizmo", "Area: %1 sq.%2")
                       .arg(std::fabs(smooth.PolygonArea(0)) * u * u, 0, 'f', 2)
                       .arg(unit);
        else
            text = QCoreApplication::translate("FeatureEditGizmo", "Total Length: %1 %2")
                       .arg(smooth.PolylineLength(0) * u, 0, 'f', 2)
                       .arg(unit);
    }
    if (!text.isEmpty()) {
        double cx = 0, cy = 0, slope = 0;
        if (geometry->Centroid(polygon ? tezora::GeomOperationType_Area : tezora::GeomOperationType_Line, &cx, &cy,
                               &slope)) {
            V3d c(cx, cy, 0);
            if (gc)
                gc->FindElevation(c);
            PlaceLabel(0, text, c);
        }
    }
    for (int which = 1; which <= 2; ++which) {
        // k is the end of the segment a-b. In a closed polygon with n = 5, vertex 0 gives 3-0 and
        // 0-1, and vertex 3 gives 2-3 and 3-0: both wraps use point 0 instead of its closing copy.
        // An open line has no segment before its first or after its last vertex, so that label is
        // removed.
        const int k = vertex + which - 1;
        int a = k - 1, b = k;
        if (polygon) {
            if (k == 0) {
                a = n - 2;
                b = 0;
            } else if (k + 1 == n) {
                b = 0;
            }
        } else if (k - 1 < 0 || k >= n) {
            RemoveLabel(which);
            continue;
        }
        if (a < 0 || a >= n || b < 0 || b >= n) {
            RemoveLabel(which);
            continue;
        }
        V3d p = geometry->GetPoint(a), q = geometry->GetPoint(b);
        // Points without heights get them from the terrain, so the length includes the slope: 3
        // across and 4 up gives 5.
        if (!geometry->Is3D() && gc) {
            gc->FindElevation(p);
            gc->FindElevation(q);
        }
        const double length =
            std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
        PlaceLabel(
            which,
            QCoreApplication::translate("FeatureEditGizmo", "Segment: %1 %2").arg(length * u, 0, 'f', 2).arg(unit),
            V3d((p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2));
    }
}

// Gives a flat geometry the terrain's height at each vertex before a vertical drag, so there are
// heights to change. Does nothing for other drags, for a geometry that is already 3D or without a
// context.
void FeatureEditGizmo::DrapeGeometry(bool vertical)
{
    GrafoGraphicsContext* gc = Context();
    if (vertical && !m_geometry->Is3D() && gc) {
        const bool polygon = m_geometry->geom_type() == VexaGeometryType_Polygon;
        auto draped = std::make_shared<GeometryBuffer>(8, VexaDimensionality_Z, false);
        draped->SetGeometryType(m_geometry->geom_type());
        // The closing point is left out of the copy, and Close() ends the ring afterwards.
        int count = m_geometry->point_count();
        if (polygon && count > 1)
            --count;
        for (int i = 0; i < count; ++i) {
            V3d p = m_geometry->GetPoint(i);
            p.z = 0;
            gc->FindElevation(p);
            draped->AddPoint(i == 0, p);
        }
        if (polygon)
            draped->Close();
        draped->RecomputeBBox();
        // The handles hold the geometry object: its content is replaced.
        *m_geometry = *draped;
    }
}

// Null when the picked gizmo is not one of this object's handles.
std::shared_ptr<VertexHandleGizmo> FeatureEditGizmo::FindHandle(const ObjectInfo& picked) const
{
    for (const auto& handle : m_handles)
        if (handle->hit(picked))
            return handle;
    return nullptr;
}

// Returns true when the press is used here, including a refused insertion or removal. Nothing is
// written to the database yet; that is left to the release.
bool FeatureEditGizmo::OnMouseButtonDown(const MouseEvent& event)
{
    GrafoGraphicsContext* gc = Context();
    if (!gc || !m_tool)
        return false;
    V3d terrain;
    if (!m_tool->HitTestTerrain(event.x, event.y, terrain))
        return false;
    if (event.button == 2)
        return false;
    ObjectInfo picked;
    // A pick that is not valid() still counts if it has the gizmo class, since handles are
    // recognised by that class. With nothing usable under the cursor, the active handle is
    // dropped.
    if (!gc->getIDAtPixel(Vec<2, int>(int(event.x), int(event.y)), picked, false) ||
        (!picked.valid() && picked.classID() != ObjectInfoManager::GizmoClassID)) {
        m_active.reset();
        return false;
    }
    // Remembered because the release goes by the modifiers of the press, not by those held when
    // the button comes up.
    m_modifiers = event.modifiers;
    m_refused = false;
    // A gizmo picked with no modifier or Ctrl alone falls through to the handle drag. Alt and
    // Shift insert or remove a vertex even when a gizmo lies under the cursor; any other press is
    // declined.
    if ((event.modifiers != 0 && event.modifiers != ControlOnly) ||
        picked.classID() != ObjectInfoManager::GizmoClassID) {
        const bool insert = event.modifiers == AltOnly;
        const bool remove = event.modifiers == ShiftOnly;
        if (!insert && !remove)
            return false;
        // Made with the same dimensionality and Z handling as the source. The edit goes into this
        // copy, so m_geometry is unchanged if the generator refuses.
        GeometryBuffer changed(8, VexaDimensionality(m_geometry->dimensionality()), m_geometry->ignoreZ());
        PlaygroundGenerator* generator = m_tool->Generator();
        const bool done = generator && (insert ? generator->AddPoint(terrain, *m_geometry, changed)
                                               : generator->RemovePoint(terrain, *m_geometry, changed));
        if (done) {
            changed.RecomputeBBox();
            *m_geometry = changed;
            m_savedGeometry = m_geometry;
            Rebuild();
        } else {
            // Makes the coming release end the gesture without a commit.
            m_refused = true;
            zyl::DialogRunner::Warning(
                nullptr, QCoreApplication::translate("FeatureEditGizmo", "Warning"),
                insert
                    ? QCoreApplication::translate("FeatureEditGizmo", "Cannot add vertex to the given geometry")
                    : QCoreApplication::translate("FeatureEditGizmo", "Cannot remove vertex from the given geometry"),
                QMessageBox::Ok);
        }
        return true;
    }
    m_active = FindHandle(picked);
    if (!m_active)
        return false;
    // Has to come before the handle sees the press, so that a vertical drag starts from a geometry
    // with heights.
    DrapeGeometry(m_active->IsVerticalDrag());
    m_active->OnMouseButtonDown(event);
    return true;
}

// The handle moves its vertex first; outline, handle layout and labels are then refreshed from the
// changed geometry.
bool FeatureEditGizmo::OnMousePosition(const MouseEvent& event)
{
    if (!m_active || !m_active->OnMousePosition(event))
        return false;
    UpdatePolyline();
    LayoutHandles(event.x, event.y, 0);
    UpdateLabels(m_geometry.get(), m_active->VertexIndex());
    return true;
}

bool FeatureEditGizmo::OnMouseButtonUp(const MouseEvent& event)
{
    // Without an active handle, the release matters only after an Alt or Shift press.
    if (!m_active && m_modifiers != AltOnly && m_modifiers != ShiftOnly)
        return false;
    ClearLabels();
    if (m_active) {
        // The local copy keeps the handle alive while m_active is cleared, so the drag is over
        // even if the handle reports nothing to commit.
        const std::shared_ptr<VertexHandleGizmo> handle = m_active;
        m_active.reset();
        if (!handle->OnMouseButtonUp(event))
            return false;
    } else {
        // Cleared so that another release without a new press does not commit again.
        m_modifiers = 0;
        if (m_refused) {
            // A refused insert or removal leaves the model as it was.
            m_refused = false;
            return true;
        }
    }
    Commit();
    return true;
}

// Writes the current geometry through the tool's RunEdit. The members that say what is being
// edited change only after it succeeds, so a failed first edit leaves the gizmo on the plain
// feature and a later one tries again to make the markup.
void FeatureEditGizmo::Commit()
{
    RemovePolyline();
    const std::shared_ptr<Database> db = m_tool ? m_tool->Db() : nullptr;
    if (!db)
        return;
    const std::wstring assetType = m_settings.MarkupStyle::className;
    const int assetClass = db->GetClassID(assetType);
    if (assetClass < 0) {
        ZYL_LOG_WARN(L"The edit is not written: the model has no class " << assetType << L".");
        return;
    }
    SmartCity::MarkupFeaturizer* featurizer = m_tool->Featurizer().get();
    // What the edit stands on once written; kept when it is.
    int64_t markupId = m_markupId;
    ObjectInfo edited = m_edited;
    const auto change = [&](FeatureEditCommand::Rows& rows) {
        if (markupId == 0) {
            // A plain feature gets its markup first, and is linked to it.
            CityObject feature(db, assetType);
            if (!feature.isValid() || !feature.queryAndRead(m_featureId) || !featurizer)
                return false;
            // An existing row is announced with Touch before it is changed, a new one with Made as
            // soon as its ID is known. Keep that order when adding writes.
            rows.Touch(short(assetClass), m_featureId);
            markupId = featurizer->SaveMarkup(*m_geometry, m_settings);
            if (markupId <= 0)
                return false;
            rows.Made(m_markupClassId, markupId);
            // Read back from the database to learn the external ID the new markup received, which
            // the feature needs for its link.
            Markup markup(db);
            if (!markup.queryAndRead(markupId))
                return false;
            if (!feature.setDataSourceID(L"-1") || !feature.setExternalID(markup.getExternalID()) ||
                !feature.update()) {
                ZYL_LOG_ERROR(L"The feature could not be linked to its new markup.");
                return false;
            }
            edited = ObjectInfo(m_markupClassId, markupId);
        }
        return SaveGeometry(rows, edited);
    };
    const QString description = QCoreApplication::translate("FeatureEditGizmo", "Edit %1")
                                    .arg(QString::fromStdWString(db->GetSchemaInfo().displayName(assetType)));
    if (!m_tool->RunEdit(description, change))
        return;
    // The first commit of a plain feature has made its markup. With these members set, later
    // commits skip that step and write straight to the markup.
    if (m_markupId == 0) {
        m_markupId = markupId;
        m_edited = edited;
        m_featureId = -1;
    }

    UFPWaypoint waypoint(L"PVD.DrawToolUsed");
    auto state = std::make_shared<UFPState>(L"PVD.DrawToolUsed_State", L"PVD.AssetType", assetType);
    state->addAttribute(L"PVD.Operation", L"Edit");
    waypoint.addState(state);
    UFPLogger::WaypointReached(waypoint);
}

// Writes the geometry to the edited row and, for a markup, carries the change on to its linked
// features. Returning false makes the whole change in Commit report failure.
bool FeatureEditGizmo::SaveGeometry(FeatureEditCommand::Rows& rows, const ObjectInfo& edited)
{
    const std::shared_ptr<Database> db = m_tool->Db();
    const std::wstring className = db->GetDBClassName(edited.classID());
    CityObject object(db, className);
    if (!object.isValid() || !object.queryAndRead(edited.featureID()))
        return false;
    // A copy is converted to city coordinates, so m_geometry stays in tile coordinates for further
    // dragging.
    GeometryBuffer city(*m_geometry);
    if (m_tool->SrsTile2City() && !m_tool->SrsTile2City()->Transform(city))
        return false;
    city.RecomputeBBox();
    const std::vector<unsigned char> bytes = VgfBytes(city);
    rows.Touch(edited.classID(), edited.featureID());
    if (!object.setGeometry(bytes.data(), int(bytes.size())) || !object.update()) {
        ZYL_LOG_ERROR(L"The edited geometry could not be written.");
        return false;
    }
    SmartCity::MarkupFeaturizer* featurizer = m_tool->Featurizer().get();
    if (edited.classID() != m_markupClassId || !featurizer)
        return true;
    std::vector<std::pair<int, int64_t>> linked;
    if (!featurizer->LinkedFeatures(edited.featureID(), linked))
        return false;
    // The linked rows are announced before UpdateMarkupFeatures changes them. A negative result
    // from that call is a failure; zero is accepted.
    for (const auto& feature : linked)
        rows.Touch(short(feature.first), feature.second);
    return featurizer->UpdateMarkupFeatures(edited.featureID()) >= 0;
}

} // namespace zyl
