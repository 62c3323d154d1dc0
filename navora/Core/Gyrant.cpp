/*
 * Draws a view cube with an optional compass ring and small controls in a corner of the view,
 * finds what lies under the cursor, and turns clicks into camera shots and drags into orbits.
 * SetCursorPosition and Render both run Update, which derives the view in the cube's frame, the
 * hovered part or control, the corner, the size and the opacity. The mouse handlers act on the
 * hover state left by the last Update. One part number serves as table index, pick id and hover
 * value. BeginCameraChange and EndCameraChange bracket the camera moves for the rewind history.
 */
#include "Gyrant.h"

#include "ApplicationParameters.h"
#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "GyrantObserver.h"
#include "NavoraMath.h"
#include "Renderer.h"
#include "RewindHistory.h"
#include "ShotParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Navora {

namespace {

// A row's index in kParts is the part number used for picking, drawing and notifications, so rows
// can't be reordered. The components stay exactly -1, 0 or 1: PartBox compares them with 0 and
// AxisFlags with 1 and -1.
struct PartEntry {
    double x, y, z;
    const char* name;
};

// Faces by axis and sign, edges by axis pair (x, y), (y, z), (z, x), corners
// by x, y, z; signs minus before plus. Directions point from the centre to
// the side the camera looks from when the part is chosen.
const PartEntry kParts[Gyrant::kCubeParts + 4] = {
    {-1, 0, 0, "Back"},
    {1, 0, 0, "Front"},
    {0, -1, 0, "Bottom"},
    {0, 1, 0, "Top"},
    {0, 0, -1, "Right"},
    {0, 0, 1, "Left"},
    {-1, -1, 0, "Back Bottom"},
    {-1, 1, 0, "Back Top"},
    {1, -1, 0, "Front Bottom"},
    {1, 1, 0, "Front Top"},
    {0, -1, -1, "Right Bottom"},
    {0, -1, 1, "Left Bottom"},
    {0, 1, -1, "Right Top"},
    {0, 1, 1, "Left Top"},
    {-1, 0, -1, "Back Right"},
    {1, 0, -1, "Front Right"},
    {-1, 0, 1, "Back Left"},
    {1, 0, 1, "Front Left"},
    {-1, -1, -1, "Back Right Bottom"},
    {-1, -1, 1, "Back Left Bottom"},
    {-1, 1, -1, "Back Right Top"},
    {-1, 1, 1, "Back Left Top"},
    {1, -1, -1, "Front Right Bottom"},
    {1, -1, 1, "Front Left Bottom"},
    {1, 1, -1, "Front Right Top"},
    {1, 1, 1, "Front Left Top"},
    // Compass letters.
    {1, 0, 0, ""},
    {-1, 0, 0, ""},
    {0, 0, 1, ""},
    {0, 0, -1, ""},
};

// The compass ring's 28 segments as (x, z) ratios, once around the ring.
const double kSegments[28][2] = {
    {1, -3}, {1, -2},  {2, -3},  {1, -1},  {3, -2},  {2, -1},  {3, -1},  {3, 1},   {2, 1},  {3, 2},
    {1, 1},  {2, 3},   {1, 2},   {1, 3},   {-1, 3},  {-1, 2},  {-2, 3},  {-1, 1},  {-3, 2}, {-2, 1},
    {-3, 1}, {-3, -1}, {-2, -1}, {-3, -2}, {-1, -1}, {-2, -3}, {-1, -2}, {-1, -3},
};

// Indexed by control number. Controls 3 to 5 have empty names, so GetShownPartName returns an
// empty string while one of them is hovered, even if a part is shown as well.
const char* const kControlNames[6] = {"Rotate Counter-Clockwise", "Rotate Clockwise", "Home", "", "", ""};

// Half the side of a compass letter's square in cube units: large enough
// to read at the cube's smaller sizes.
constexpr double kLetterHalf = 0.07;
constexpr int kStringWorldSpace = 68;
constexpr int kStringTooltipFirst = 69; // home, lock, part, compass, menu
constexpr int kMenuOperationAll = 12;
constexpr int kOrbit = 1;
// Texture ids of the cube's images.
enum : TextureID {
    // The ids run without a gap from 0, because CreateResources and ReleaseResources walk from 0
    // to kLastTexture. A texture added at the end has to raise kLastTexture too, or it is never
    // referenced.
    kFaceMap = 0,
    kFaceText = 1,
    kEdge = 2,
    kShadow = 3,
    kCompass = 4,
    kCompassHot = 5,
    kCompassText = 6,
    kHome = 7,
    kHomeHot = 8,
    kLockTex = 9,
    kLockHot = 10,
    kMenuTex = 11,
    kMenuHot = 12,
    kArrows = 13,
    kArrowsHot0 = 14,
    kArrowsHot1 = 15,
    kLastTexture = 15,
};

// Rises from 0 at a to 1 at b along half a sine wave, flat at both ends. From 105 to 180, the
// value 142.5 gives 0.5 and 123.75 gives about 0.15. The two early returns also cover a == b, so
// the division never sees a zero width.
double Ease(double x, double a, double b)
{
    if (x <= a)
        return 0.0;
    if (x >= b)
        return 1.0;
    return (std::sin(((x - a) / (b - a) - 0.5) * kPi) + 1.0) / 2.0;
}

void Put(float* p, const Vector3& v)
{
    p[0] = static_cast<float>(v.x);
    p[1] = static_cast<float>(v.y);
    p[2] = static_cast<float>(v.z);
}

double Axis(const Vector3& v, int a)
{
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

// Returns a reference into v, so loops over the axis number can write components. An index other
// than 0 or 1 means z.
double& Axis(Vector3& v, int a)
{
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

// Face-map texture coordinates of a point on the side (axis, sign): each
// face is one of six tiles stacked top to bottom Top, Bottom, Right, Left,
// Back, Front.
void FaceMapUv(int axis, int sign, const Vector3& p, float& u, float& v)
{
    // Maps -0.095 to 0.095 onto 0 to 1. The side length 0.19 is fixed here and not derived from
    // innerHalfSize and shellDepth, so a cube with another outer size would no longer match its
    // tiles.
    const double x = p.x / 0.19 + 0.5;
    const double y = p.y / 0.19 + 0.5;
    const double z = p.z / 0.19 + 0.5;
    double uu = 0, vv = 0;
    // On all six faces u grows to the right for a viewer in front of the face, which is why some
    // of them mirror their coordinate. On Front the top edge (y = 1) gets v = 5/6 and the bottom
    // edge (y = 0) gets v = 1, the sixth tile.
    if (axis == 0 && sign < 0) {
        uu = z;
        vv = (5 - y) / 6;
    } else if (axis == 0) {
        uu = 1 - z;
        vv = (6 - y) / 6;
    } else if (axis == 1 && sign < 0) {
        uu = 1 - z;
        vv = (2 - x) / 6;
    } else if (axis == 1) {
        uu = z;
        vv = (1 - x) / 6;
    } else if (sign < 0) {
        uu = 1 - x;
        vv = (3 - y) / 6;
    } else {
        uu = x;
        vv = (4 - y) / 6;
    }
    u = static_cast<float>(uu);
    v = static_cast<float>(vv);
}

} // namespace

Gyrant::Gyrant() : transitionObserver(this)
{
    // Gives the anchor, the direction and the pixel size their values from the initial settings,
    // before a view size is known.
    UpdateCornerAndSize();
}

Gyrant::~Gyrant()
{
    // A shot the cube started must not outlive the observer it holds.
    if (observerAttached && cameraOperations && cameraOperations->IsShotRunning())
        cameraOperations->EndShot();
    observers.clear();
}

// Cube parts and letters come back unnormalised: part 9 is (1, 1, 0), with length 1.41. Ring
// segments are unit vectors: the first, (1, -3), becomes about (0.32, 0, -0.95). A number out of
// range gives the zero vector.
Vector3 Gyrant::PartDirection(int part)
{
    if (part < 0 || part >= kPartCount)
        return Vector3();
    if (part < kFirstSegment)
        return Vector3(kParts[part].x, kParts[part].y, kParts[part].z);
    const double* s = kSegments[part - kFirstSegment];
    return Vector3(s[0], 0, s[1]).Normalized();
}

const char* Gyrant::PartName(int part)
{
    return part >= 0 && part < kCubeParts ? kParts[part].name : "";
}

const char* Gyrant::ControlName(int control)
{
    return control >= 0 && control < 6 ? kControlNames[control] : "";
}

// Expects a direction in the table's own form: (1, 1, 0) finds part 9, its normalised version
// doesn't. The search stops before the letters, whose directions repeat those of four faces, so
// (1, 0, 0) gives 1. No match gives -1.
int Gyrant::FindPart(const Vector3& d)
{
    int found = -1;
    for (int p = 0; p < kCubeParts; ++p) {
        if (PartDirection(p) == d)
            found = p;
    }
    return found;
}

void Gyrant::CubeFrame(Vector3& x, Vector3& y, Vector3& z) const
{
    Vector3 front(1, 0, 0), up(0, 1, 0);
    if (cameraOperations) {
        const ApplicationParameters* p = cameraOperations->GetApplicationParameters();
        front = p->front;
        up = p->up;
    }
    // x follows front exactly, and y is the part of up at right angles to it, so up may lean:
    // front (1, 0, 0) with up (1, 1, 0) still gives y = (0, 1, 0). Front and up must not be
    // parallel, as both cross products would then vanish.
    x = front.Normalized();
    y = Vector3::Cross(Vector3::Cross(front, up), front).Normalized();
    z = Vector3::Cross(front, up).Normalized();
}

Vector3 Gyrant::ToCube(const Vector3& v) const
{
    Vector3 x, y, z;
    CubeFrame(x, y, z);
    return Vector3(v.Dot(x), v.Dot(y), v.Dot(z));
}

// Undoes ToCube. Summing the axes weighted by the components is the inverse only because
// CubeFrame's axes are unit vectors at right angles to one another.
Vector3 Gyrant::FromCube(const Vector3& c) const
{
    Vector3 x, y, z;
    CubeFrame(x, y, z);
    return x * c.x + y * c.y + z * c.z;
}

bool Gyrant::IsHoverOnAnything() const
{
    return IsHoverOnCube() || (parameters.showControls && hoveredControl >= 0 && hoveredControl <= 5);
}

// Reads the result of the last UpdateClosestPart. A cosine of 1 means that the view looks straight
// at the part; the first six parts are the faces.
bool Gyrant::IsAlignedWithFace() const
{
    return closestPart >= 0 && closestPart < 6 && std::fabs(closestCosine - 1.0f) <= kZeroThreshold;
}

bool Gyrant::IsAlignedWithPart() const
{
    // With facesOnly, edges and corners don't count, even when one of them is the closest part and
    // the view is exactly on it.
    const int limit = parameters.facesOnly ? 6 : kCubeParts;
    return closestPart >= 0 && closestPart < limit && std::fabs(closestCosine - 1.0f) <= kZeroThreshold;
}

std::string Gyrant::GetShownPartName() const
{
    if (hoveredControl >= 0 && hoveredControl <= 5)
        return ControlName(hoveredControl);
    return PartName(shownPart);
}

// The order of the tests decides when several things are hovered: home and lock come before a
// part, a part before the menu button. Letters share the text of the cube parts, since that test
// runs up to kFirstSegment. CreateResources fills slots 0 to 4; slot 5 is the answer when nothing
// applies.
std::wstring Gyrant::GetToolTipText() const
{
    if (!parameters.visible || parameters.suspended)
        return tooltips[5];
    if (hoveredControl == Home)
        return tooltips[0];
    if (hoveredControl == Lock)
        return tooltips[1];
    if (hoveredPart >= 0 && hoveredPart < kFirstSegment)
        return tooltips[2];
    if (hoveredPart >= kFirstSegment && hoveredPart < kPartCount)
        return tooltips[3];
    if (hoveredControl == Menu && parameters.showControls)
        return tooltips[4];
    return tooltips[5];
}

bool Gyrant::AddObserver(GyrantObserver* observer)
{
    if (!observer)
        return false;
    observers.insert(observer);
    // True is also returned for an observer that was already registered; false means a null
    // pointer.
    return true;
}

int Gyrant::RemoveObserver(GyrantObserver* observer)
{
    return static_cast<int>(observers.erase(observer));
}

// ---- geometry ----

void Gyrant::PartBox(int part, bool forPick, Vector3& lo, Vector3& hi) const
{
    // An axis the part doesn't point along spans the inner cube less the inset; an axis it does
    // point along spans just the shell. With i = 0.07, s = 0.025 and n = 0.002, Front Top covers
    // 0.07 to 0.095 in x and y and -0.068 to 0.068 in z.
    const double i = parameters.innerHalfSize;
    const double s = parameters.shellDepth;
    const double n = parameters.partInset;
    const Vector3 p = PartDirection(part);
    for (int a = 0; a < 3; ++a) {
        const double k = Axis(p, a);
        if (k == 0) {
            Axis(lo, a) = -(i - n);
            Axis(hi, a) = i - n;
        } else {
            // For k = -1 the outer face is the smaller value (-0.095 against -0.07), so min and
            // max keep lo below hi on both sides of the cube.
            Axis(lo, a) = std::min(k * i, k * (i + s));
            Axis(hi, a) = std::max(k * i, k * (i + s));
        }
    }
    if (!forPick || part < 6 || part >= kCubeParts)
        return;
    // Edges and corners grow outward where they turn towards the silhouette,
    // so that they stay hittable there.
    double proj[3];
    // viewDirection points away from the viewer, so a positive product marks a side of the part
    // turned away and a negative one a side turned towards the viewer.
    for (int a = 0; a < 3; ++a)
        proj[a] = Axis(p, a) * Axis(viewDirection, a);
    for (int a = 0; a < 3; ++a) {
        if (!(proj[a] > 0))
            continue;
        bool otherAgainst = false;
        for (int b = 0; b < 3; ++b)
            otherAgainst = otherAgainst || (b != a && proj[b] < 0);
        // The box grows on a side turned away only if another of its sides faces the viewer. For
        // Front Top seen along (0.3, -0.95, 0), x gives 0.3 and y gives -0.95, so hi.x grows by 3
        // * s * 0.3. A part turned away on all its axes keeps its size.
        if (!otherAgainst)
            continue;
        const double grow = 3.0 * s * proj[a];
        if (Axis(p, a) > 0)
            Axis(hi, a) += grow;
        else
            Axis(lo, a) -= grow;
    }
}

// Writes the sides of a box to out, which needs room for six, and returns how many were written.
// Without allSides just the sides on the cube's outer surface count: one for a face, two for an
// edge, three for a corner. With allSides the order is -x, +x, -y, +y, -z, +z; Render relies on it
// when it takes number 3 as the upper side.
int Gyrant::QuadsOfBox(const Vector3& lo, const Vector3& hi, Quad* out, bool allSides) const
{
    const double outer = parameters.innerHalfSize + parameters.shellDepth - 1e-6;
    int count = 0;
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3;
        const int c = (a + 2) % 3;
        for (int sign = -1; sign <= 1; sign += 2) {
            const double at = sign < 0 ? Axis(lo, a) : Axis(hi, a);
            // Sides beyond the outer surface pass as well, so a pick box grown by PartBox keeps
            // its outer sides. The 1e-6 taken off outer absorbs rounding.
            if (!allSides && !(sign * at >= outer))
                continue;
            // Every side runs the same way round seen from outside the box
            // (the renderer culls the other way round): (b, c) turns about
            // +a, so the sides facing -a take the corners backwards.
            const double bs[4] = {Axis(lo, b), Axis(lo, b), Axis(hi, b), Axis(hi, b)};
            const double cs[4] = {Axis(lo, c), Axis(hi, c), Axis(hi, c), Axis(lo, c)};
            const int order[4] = {0, sign < 0 ? 3 : 1, 2, sign < 0 ? 1 : 3};
            Quad& q = out[count++];
            for (int k = 0; k < 4; ++k) {
                Vector3 v;
                Axis(v, a) = at;
                Axis(v, b) = bs[order[k]];
                Axis(v, c) = cs[order[k]];
                Put(q.p + 3 * k, v);
                FaceMapUv(a, sign, v, q.uv[2 * k], q.uv[2 * k + 1]);
            }
        }
    }
    return count;
}

// The arrows beside the cube appear while it is highlighted or dragged and the view looks squarely
// at a face. PartDirection points to the viewer and viewDirection away, but the faces come in
// opposite pairs, so comparing without a change of sign finds the same views.
bool Gyrant::ArrowRuleApplies() const
{
    if (!(highlighted || dragging))
        return false;
    for (int f = 0; f < 6; ++f) {
        if ((PartDirection(f) - viewDirection).Length() <= kZeroThreshold)
            return true;
    }
    return false;
}

bool Gyrant::FaceArrowQuad(int face, bool forPick, Quad& quad) const
{
    const Vector3 f = PartDirection(face);
    // Only the four faces beside the one the view looks at.
    if (std::fabs(f.Dot(viewDirection)) > 0.5)
        return false;
    // Lies in the plane of the view at right angles to f, so it gives the arrow its width.
    const Vector3 l = Vector3::Cross(viewDirection, f).Normalized();
    const double outer = parameters.innerHalfSize + parameters.shellDepth;
    const double size = parameters.faceArrowSize;
    const double distance = parameters.faceArrowDistance;
    Vector3 corners[4];
    // The pick area is a rectangle that begins at the cube's surface and is larger than the arrow.
    // With outer = 0.095, size = 0.02 and distance = 0.01 it reaches from 0.095 to 0.155 and 0.04
    // to either side, while the drawn triangle reaches from 0.105 to 0.125 and 0.02 to either
    // side.
    if (forPick) {
        const double d0 = outer;
        const double d1 = outer + 2.5 * size + distance;
        const double w = 2.0 * size;
        corners[0] = f * d0 - l * w;
        corners[1] = f * d1 - l * w;
        corners[2] = f * d1 + l * w;
        corners[3] = f * d0 + l * w;
    } else {
        const double tip = outer + distance;
        const double base = tip + size;
        // The tip points at the cube, and the last corner repeats the first, which makes the quad
        // a triangle.
        corners[0] = f * tip;
        corners[1] = f * base - l * size;
        corners[2] = f * base + l * size;
        corners[3] = f * tip;
    }
    const float uv[8] = {0.5f, 0.1f, 0.1f, 1.0f / 6.0f, 0.9f, 1.0f / 6.0f, 0.5f, 0.1f};
    for (int k = 0; k < 4; ++k)
        Put(quad.p + 3 * k, corners[k]);
    std::copy(uv, uv + 8, quad.uv);
    return true;
}

Vector3 Gyrant::TurnAboutUp(const Vector3& d) const
{
    // Quarter turn plus compassAngle about the y axis. At angle 0, direction (1, 0, 0) goes to (0,
    // 0, -1) and (0, 0, 1) to (1, 0, 0). Click passes the same sum as the heading of a letter's
    // shot, so the two have to change together.
    const double a = (parameters.compassAngle + 90.0) * kDegToRad;
    return Vector3(d.x * std::cos(a) + d.z * std::sin(a), d.y, -d.x * std::sin(a) + d.z * std::cos(a));
}

void Gyrant::CompassQuad(int part, Quad& quad) const
{
    // The compass lies in a plane below the cube, lowered by the same shadowDrop as the shadow.
    // compassRingScale applies to the ring segments and not to the letters.
    const double base = parameters.partInset + parameters.innerHalfSize + parameters.shellDepth;
    const double plane = -(base + parameters.shadowDrop);
    const bool letter = part < kFirstSegment;
    const double half = letter ? kLetterHalf : 0.0325;
    const double radius = letter ? base + parameters.compassLetterDistance + 0.05
                                 : (base + parameters.compassLetterDistance + 0.0325) * parameters.compassRingScale;
    const Vector3 radial = TurnAboutUp(PartDirection(part));
    const Vector3 tangent(-radial.z, 0, radial.x);
    const Vector3 centre = radial * radius + Vector3(0, plane, 0);
    // Letters are quarters of the letter image: 29, 28, 27, 26 from v = 0.
    const int quarter = letter ? 29 - part : 0;
    // Each letter takes a quarter of the image's height: part 29 gets v from 0 to 0.25 and part 26
    // from 0.75 to 1. Segments use the whole range.
    const float v0 = letter ? quarter * 0.25f : 0.0f;
    const float v1 = letter ? v0 + 0.25f : 1.0f;
    // A segment lies along its direction. A letter stands upright for the
    // viewer, as print on the ground does: its top towards the top of the
    // view (looking across the plane, towards its far side), so that N
    // reads N from above whichever way the view is turned.
    Vector3 a = radial;
    Vector3 b = tangent;
    float uv[8] = {0, v0, 1, v0, 1, v1, 0, v1};
    if (letter) {
        const Vector3 normal(0, 1, 0);
        Vector3 up = viewUp - normal * viewUp.Dot(normal);
        // Looking almost along the ground, viewUp is nearly vertical and leaves too little in the
        // plane to give a steady direction. The flattened view direction takes over, since it
        // points to the far side.
        if (up.Length() < 0.2)
            up = viewDirection - normal * viewDirection.Dot(normal);
        // If even that has no length, the letter keeps the layout along its radius that was set
        // above.
        if (up.Length() > 1e-9) {
            a = up.Normalized();
            // The same turn from a to b as from radial to tangent: the quad
            // keeps its facing.
            b = Vector3::Cross(normal, a);
            if (Vector3::Cross(a, b).Dot(Vector3::Cross(radial, tangent)) < 0)
                b = b * -1.0;
            // u grows towards the right of the view.
            const Vector3 right = Vector3::Cross(viewDirection, viewUp);
            // b may point left or right in the view, depending on the facing kept above. Mirroring
            // u here keeps the letter from reading backwards.
            const float left = b.Dot(right) >= 0 ? 0.0f : 1.0f;
            const float uvLetter[8] = {left, v1, left, v0, 1 - left, v0, 1 - left, v1};
            std::copy(uvLetter, uvLetter + 8, uv);
        }
    }
    // Facing up, seen from above as the cube's sides are from outside.
    const Vector3 corners[4] = {centre - a * half - b * half, centre + a * half - b * half,
                                centre + a * half + b * half, centre - a * half + b * half};
    for (int k = 0; k < 4; ++k)
        Put(quad.p + 3 * k, corners[k]);
    std::copy(uv, uv + 8, quad.uv);
}

Box2 Gyrant::RenderBox() const
{
    const double a = parameters.drawCompass ? pixelSize * parameters.compassBoxFactor : pixelSize;
    const double dx = direction[0];
    const double dy = direction[1];
    // With direction 1 the box starts marginX * a inside the anchor; with -1 it ends that far
    // before it. For an anchor at 800, a = 100 and marginX = 0.25, the box starts at 800 - 125 =
    // 675 and its centre is 725. The cast puts the lower edge on a whole pixel, while the centre
    // may fall on a half.
    const double cx =
        static_cast<int>((dx * parameters.marginX + (dx - 1) / 2) * a + parameters.offsetX + anchor[0]) + a / 2;
    const double cy =
        static_cast<int>((dy * parameters.marginY + (dy - 1) / 2) * a + parameters.offsetY + anchor[1]) + a / 2;
    return Box2(Vector2(cx, cy), Vector2(a / 2, a / 2));
}

CameraParameters Gyrant::CubeCamera() const
{
    CameraParameters camera;
    // The distance grows by the same factor as the box in RenderBox. The cube therefore keeps
    // about the same size in pixels when the compass is switched on, and the larger box gives room
    // for the ring.
    const double d = parameters.cameraDistance * (parameters.drawCompass ? parameters.compassBoxFactor : 1.0);
    camera.eye = viewDirection * -d;
    camera.target = Vector3();
    camera.pivot = Vector3();
    camera.up = viewUp;
    camera.leftAngle = camera.rightAngle = camera.topAngle = camera.bottomAngle = parameters.cameraFieldOfView;
    return camera;
}

// Positions are fractions of pixelSize, counted from the anchor into the view. With the anchor at
// (800, 600), direction (-1, -1), size 100 and no offset, position (0.1, 0.2) gives (790, 580).
Vector2 Gyrant::ControlCentre(int control) const
{
    const bool compass = parameters.drawCompass;
    const float* pos = nullptr;
    switch (control) {
    case Home:
        // While the view is locked, the lock button takes the usual place of the home button, and
        // home moves to its own second position. Both cases have to agree, or the two buttons
        // would overlap.
        if (Locked())
            pos = compass ? parameters.homePosLockedCompass : parameters.homePosLocked;
        else
            pos = compass ? parameters.homePosCompass : parameters.homePos;
        break;
    case Lock: pos = compass ? parameters.homePosCompass : parameters.homePos; break;
    case Menu: pos = compass ? parameters.menuPosCompass : parameters.menuPos; break;
    // The roll arrows start at the anchor itself. Returning here also keeps pos from being read
    // while null.
    default: return Vector2(anchor[0] + parameters.offsetX, anchor[1] + parameters.offsetY);
    }
    return Vector2(anchor[0] + parameters.offsetX + pixelSize * pos[0] * direction[0],
                   anchor[1] + parameters.offsetY + pixelSize * pos[1] * direction[1]);
}

double Gyrant::ControlHalfSize(int control, bool forPick) const
{
    switch (control) {
    case Home: return pixelSize * parameters.homeSize / 2.0;
    case Lock: return pixelSize * parameters.lockSize / 2.0;
    // For picking, the menu button is twice as wide and high as it is drawn.
    case Menu: return forPick ? pixelSize * parameters.menuSize : pixelSize * parameters.menuSize / 2.0;
    // For the roll arrows this is the whole length of the triangle's long side, as
    // RollArrowCorners uses it, not half of it.
    default: return pixelSize * parameters.rollArrowSize;
    }
}

ApplicationParameters* Gyrant::AppParameters() const
{
    return cameraOperations ? cameraOperations->GetApplicationParameters() : nullptr;
}

bool Gyrant::Locked() const
{
    return cameraOperations && cameraOperations->GetApplicationParameters()->lockToSelection;
}

bool Gyrant::IsShotRunning() const
{
    return cameraOperations && cameraOperations->IsShotRunning();
}

// ---- hit testing ----

int Gyrant::PickParts(const Vector2& point)
{
    // faceArrowShown describes the latest pick. NotificationId reads it to tell a click on a face
    // arrow from one on the face, so it must not keep entries from an earlier view.
    for (bool& shown : faceArrowShown)
        shown = false;
    if (!renderer)
        return -1;
    const Box2 box = RenderBox();
    const CameraParameters camera = CubeCamera();
    const bool arrows = ArrowRuleApplies();
    Quad quads[6];
    auto submitPart = [&](int part) {
        Vector3 lo, hi;
        PartBox(part, true, lo, hi);
        const int n = QuadsOfBox(lo, hi, quads, false);
        // The part number goes in as the pick id, so what GetPickedID returns can be used as a
        // part without translation.
        for (int q = 0; q < n; ++q)
            renderer->PickGeometry(4, quads[q].p, part);
        Quad arrow;
        if (part < 6 && arrows && FaceArrowQuad(part, true, arrow)) {
            renderer->PickGeometry(4, arrow.p, part);
            faceArrowShown[part] = true;
        }
    };
    auto submitCompass = [&](int first, int last) {
        Quad q;
        for (int part = first; part <= last; ++part) {
            CompassQuad(part, q);
            renderer->PickGeometry(4, q.p, part);
        }
    };
    auto finish = [&]() {
        renderer->EndPick();
        return renderer->GetPickedID();
    };

    // Pass one: the faces and their arrows; an arrow wins over the cube.
    renderer->BeginPick(point, box, camera, Renderer::Widget);
    for (int f = 0; f < 6; ++f)
        submitPart(f);
    int id = finish();
    if (id >= 0 && id < 6 && faceArrowShown[id])
        return id;

    const ApplicationParameters* app = AppParameters();
    // The view pointing along altUp means that the camera looks up from below.
    const bool below = app && worldView.Dot(app->altUp) > 0;
    // hoveredControl still holds the value from before this update, because UpdateHover picks the
    // parts first. While a control is hovered the compass can't be hit, so a control lying over
    // the ring wins.
    const bool compass = parameters.drawCompass && hoveredControl < 0;
    // Seen from below, the letters lie in front of the cube.
    if (below && compass) {
        // Letters, cube and ring are picked in separate passes, so priority comes from the order
        // of the passes and not from depth between the groups.
        renderer->BeginPick(point, box, camera, Renderer::Widget);
        submitCompass(kFirstLetter, kFirstSegment - 1);
        id = finish();
        if (id >= 0)
            return id;
    }
    renderer->BeginPick(point, box, camera, Renderer::Widget);
    for (int p = 0; p < kCubeParts; ++p)
        submitPart(p);
    id = finish();
    // Edges and corners are still submitted with facesOnly, but a hit on one counts as no hit, and
    // the compass below gets its turn.
    if (parameters.facesOnly && id > 5)
        id = -1;
    if (id >= 0)
        return id;
    if (!compass)
        return -1;
    if (!below) {
        renderer->BeginPick(point, box, camera, Renderer::Widget);
        submitCompass(kFirstLetter, kFirstSegment - 1);
        id = finish();
        if (id >= 0)
            return id;
    }
    // The ring comes last: a segment is reported only where no letter and no part of the cube was
    // hit.
    renderer->BeginPick(point, box, camera, Renderer::Widget);
    submitCompass(kFirstSegment, kPartCount - 1);
    return finish();
}

// PickControls and DrawControls share this condition, so the buttons can be hit under the same
// condition under which they are drawn. A drag switches them off even if alwaysShowControls is
// set.
bool Gyrant::ControlsActive() const
{
    return parameters.showControls && !dragging &&
           (parameters.alwaysShowControls || highlighted || proximity >= 0.0001f);
}

namespace {

// The two triangles share the anchor and the point half a side in along both axes, one lying along
// the horizontal edge and one along the vertical. From anchor (800, 600) with l = 40 and
// directions -1, control 0 is (800, 600), (780, 580), (760, 600) and control 1 is (800, 600),
// (800, 560), (780, 580).
void RollArrowCorners(int control, double x0, double y0, double l, double dx, double dy, Vector3 out[4], float uv[8])
{
    if (control == 0) {
        out[0] = Vector3(x0, y0, 0);
        out[1] = Vector3(x0 + l / 2 * dx, y0 + l / 2 * dy, 0);
        out[2] = Vector3(x0 + l * dx, y0, 0);
        const float t[8] = {1, 0, 0.5f, 0.5f, 0, 0, 0, 0};
        std::copy(t, t + 8, uv);
    } else {
        out[0] = Vector3(x0, y0, 0);
        out[1] = Vector3(x0, y0 + l * dy, 0);
        out[2] = Vector3(x0 + l / 2 * dx, y0 + l / 2 * dy, 0);
        const float t[8] = {1, 0, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f};
        std::copy(t, t + 8, uv);
    }
    out[3] = out[2]; // a triangle as a quad with a repeated corner
}

void SquareCorners(const Vector2& c, double half, float p[12], float uv[8])
{
    const Box2 box(c, Vector2(half, half));
    box.ToQuad(p, 0.0f);
    const float t[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    std::copy(t, t + 8, uv);
}

} // namespace

int Gyrant::PickControls(const Vector2& point)
{
    if (!renderer)
        return -1;
    const Vector2 half(viewWidth / 2.0, viewHeight / 2.0);
    // The box covers the whole view, so the controls can be given in pixels counted from the lower
    // left corner.
    renderer->BeginPick(point, Box2(half, half), CameraParameters(), Renderer::Overlay);
    float p[12], uv[8];
    if (ControlsActive()) {
        for (int c = 0; c <= Menu; ++c) {
            if (c <= RollClockwise) {
                if (!rollArrowsShown)
                    continue;
                Vector3 corners[4];
                RollArrowCorners(c, anchor[0] + parameters.offsetX, anchor[1] + parameters.offsetY,
                                 ControlHalfSize(c, true), direction[0], direction[1], corners, uv);
                for (int k = 0; k < 4; ++k)
                    Put(p + 3 * k, corners[k]);
            } else {
                if (c == Home && !parameters.showHome)
                    continue;
                if (c == Lock && !Locked())
                    continue;
                SquareCorners(ControlCentre(c), ControlHalfSize(c, true), p, uv);
            }
            renderer->PickGeometry(4, p, c);
        }
    }
    // The label stands outside ControlsActive and can be hit even when the other controls are
    // hidden. The box of labels[0] serves for both labels, since DrawControls centres them on the
    // same point.
    if (parameters.drawUCSMenu && labels[0]) {
        labels[0]->GetBox().ToQuad(p, 0.0f);
        renderer->PickGeometry(4, p, UcsLabel);
    }
    renderer->EndPick();
    return renderer->GetPickedID();
}

// y goes on without being flipped, so here it counts from the bottom of the view, unlike in
// SetCursorPosition. The call also rewrites faceArrowShown through PickParts.
bool Gyrant::IsOverCube(int x, int y)
{
    return PickParts(Vector2(x, y)) >= 0 || PickControls(Vector2(x, y)) >= 0;
}

// ---- update ----

void Gyrant::UpdateViewDirection()
{
    // Callers must have checked cameraOperations. worldView stays in scene coordinates for the
    // comparisons with altUp; viewDirection and viewUp are in the cube's frame, which the part
    // directions use.
    CameraParameters camera = cameraOperations->GetCurrentCamera();
    cameraOperations->QueryCameraParameters(camera);
    worldView = (camera.target - camera.eye).Normalized();
    viewDirection = ToCube(worldView).Normalized();
    viewUp = ToCube(camera.up);
}

void Gyrant::UpdateClosestPart()
{
    closestPart = -1;
    closestCosine = std::numeric_limits<float>::lowest();
    for (int p = 0; p < kCubeParts; ++p) {
        // A part faces the viewer when its direction is opposite to the view, hence the change of
        // sign. Normalising lets edges and corners compete fairly: seen along (-1, 0, 0), Front
        // gives 1 and Front Top 0.71. On a tie the lower number stays.
        const float c = static_cast<float>((PartDirection(p) * -1.0).Normalized().Dot(viewDirection));
        if (closestPart < 0 || c > closestCosine) {
            closestPart = p;
            closestCosine = c;
        }
    }
    // Roll arrows belong to a view squarely on a face: the turn by a quarter
    // they offer keeps the view aligned.
    rollArrowsShown = IsAlignedWithFace();
}

bool Gyrant::UpdateHover()
{
    if (!parameters.visible || !cameraOperations || dragging)
        return false;
    const int oldShown = shownPart;
    const int oldControl = hoveredControl;
    // The cursor is stored from the top of the view, while the pick functions count from the
    // bottom.
    const Vector2 point(cursorX, viewHeight - cursorY);
    const bool shot = IsShotRunning();
    // While the button is held, hoveredPart stays at the part that was pressed. The release and
    // the drag act on that part, wherever the cursor has gone since.
    if (!buttonDown) {
        hoveredPart = -1;
        if (!parameters.suspended && !pickingSuppressed && parameters.pickParts)
            hoveredPart = PickParts(point);
        if (!shot)
            shownPart = hoveredPart;
    }
    pressedControl = -1;
    if (!pickingSuppressed && !parameters.suspended) {
        const int found = PickControls(point);
        // With the button held, a control counts only while it is the one that was pressed.
        // Pressing home and sliding to the menu gives -1, so the release does nothing; sliding
        // back arms home again.
        pressedControl = buttonDown && found != controlAtPress ? -1 : found;
    }
    // A running camera move keeps what is shown.
    if (!shot)
        hoveredControl = pressedControl;
    return shownPart != oldShown || hoveredControl != oldControl;
}

void Gyrant::UpdateCornerAndSize()
{
    const int location = parameters.screenLocation;
    const float w = static_cast<float>(viewWidth);
    const float h = static_cast<float>(viewHeight);
    // Location 0 is the upper right corner, 1 the lower right, 2 the upper left and any other
    // value the lower left. anchor is that corner, counted from the bottom, and direction points
    // from it into the view.
    switch (location) {
    case 0: anchor[0] = w, anchor[1] = h, direction[0] = -1, direction[1] = -1; break;
    case 1: anchor[0] = w, anchor[1] = 0, direction[0] = -1, direction[1] = 1; break;
    case 2: anchor[0] = 0, anchor[1] = h, direction[0] = 1, direction[1] = -1; break;
    default: anchor[0] = 0, anchor[1] = 0, direction[0] = 1, direction[1] = 1; break;
    }
    if (location != lastScreenLocation) {
        lastScreenLocation = location;
        for (GyrantObserver* o : observers)
            o->OnScreenLocationChanged(location);
    }
    const int oldSize = pixelSize;
    switch (parameters.size) {
    case 0: {
        // A share of the shorter side of the view, held between the tiny and the medium size. With
        // a factor of 0.2, a view of 1000 by 600 asks for 120; a medium size of 100 would cap it
        // there.
        const int automatic = static_cast<int>(std::min(viewWidth, viewHeight) * double(parameters.autoSizeFactor));
        pixelSize = std::max(parameters.tinySize, std::min(parameters.mediumSize, automatic));
        break;
    }
    case 1: pixelSize = parameters.tinySize; break;
    case 2: pixelSize = parameters.smallSize; break;
    case 3: pixelSize = parameters.mediumSize; break;
    case 4: pixelSize = parameters.largeSize; break;
    // An unknown setting leaves pixelSize as it was.
    default: break;
    }
    const bool anyLabel = labels[0] || labels[1];
    // This runs on every Update of a visible cube, so the labels are rebuilt only when they are
    // unwanted, missing, or made for another size or compass setting. The rebuild asks for no
    // repaint, because Render can be the caller.
    if ((!parameters.drawUCSMenu && anyLabel) ||
        (parameters.drawUCSMenu &&
         (!labels[0] || !labels[1] || pixelSize != oldSize || parameters.drawCompass != lastCompassFlag)))
        RebuildLabels(false);
    lastCompassFlag = parameters.drawCompass;
}

void Gyrant::RebuildLabels(bool repaint)
{
    if (!renderer)
        return;
    // The old icons go first and their pointers are cleared, so with the menu switched off both
    // stay null, which is what UpdateCornerAndSize and SetUCSName test for.
    for (DynamicIcon2D*& label : labels) {
        if (label)
            renderer->DestroyIcon(label);
        label = nullptr;
    }
    if (parameters.drawUCSMenu) {
        const bool orient = parameters.orientToUCS;
        // The world's name forms a second line when the current name differs from it and the cube
        // isn't oriented to the UCS. GetWidgetSize adds height under the same condition.
        const std::wstring second = !orient && ucsName != worldSpaceName ? worldSpaceName : std::wstring();
        const int size = parameters.drawCompass ? static_cast<int>(pixelSize * 1.4) : pixelSize;
        // DrawControls shows the first label normally and the second while the label is hovered.
        labels[0] = renderer->CreateUCSMenuLabel(ucsName.c_str(), second.c_str(), false, size);
        labels[1] = renderer->CreateUCSMenuLabel(ucsName.c_str(), second.c_str(), true, size);
    }
    if (repaint && cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

void Gyrant::SetUCSName(const std::wstring& name, bool repaint)
{
    // The same name is no reason to stop if the labels are missing. After ReleaseResources the
    // name is still set but both labels are gone, and CreateResources depends on this call to
    // build them again.
    const bool labelsMatch = parameters.drawUCSMenu == (labels[0] != nullptr);
    if (name == ucsName && labelsMatch)
        return;
    ucsName = name;
    RebuildLabels(repaint);
}

void Gyrant::SetViewSize(int width, int height)
{
    viewWidth = width;
    viewHeight = height;
    UpdateCornerAndSize();
    if (parameters.visible && cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

void Gyrant::GetWidgetSize(int& width, int& height) const
{
    // Single precision, as the settings are: 100 x 1.4f is 140 exactly.
    const float s = static_cast<float>(pixelSize);
    // Size 100 without compass or menu gives 100 by 100, and with the compass 140 by 142, since
    // 142.5 is cut. The menu replaces the height by its own position plus room for the label: 24
    // below a size of 48, otherwise 32, and 14 more for a second line.
    float w = s, h = s;
    if (parameters.drawCompass) {
        w = static_cast<float>(static_cast<int>(s * 1.4f));
        h = parameters.drawUCSMenu ? s * parameters.ucsMenuPosCompass[1] : static_cast<int>(s * 1.425f);
    } else {
        h = parameters.drawUCSMenu ? s * parameters.ucsMenuPos[1] : s;
    }
    if (parameters.drawUCSMenu) {
        h += s < 48 ? 24 : 32;
        if (!parameters.orientToUCS && ucsName != worldSpaceName)
            h += 14;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

bool Gyrant::UpdateProximity(bool closestChanged)
{
    const ApplicationParameters* app = AppParameters();
    const double s = pixelSize;
    const double h = viewHeight;
    // u is the distance from the side edge where the cube sits, and t equals h at its upper or
    // lower edge and falls towards the opposite one. In an 800 by 600 view with the cube at the
    // upper right, the cursor at (750, 40) from the top gives u = 50 and t = 560.
    const double u = cursorX * direction[0] + anchor[0];
    const double t = cursorY * direction[1] + anchor[1];
    const bool wasHighlighted = highlighted;
    float newOpacity = parameters.minOpacity;
    const bool cursorAway = (app && app->cursorOverWidget) || u >= viewWidth || t > h || u < 0 || t < 0;
    // A drag keeps the cube at full strength wherever the cursor goes, but suspension overrides
    // even that.
    if (parameters.suspended || (!dragging && cursorAway)) {
        highlighted = false;
        proximity = 0.0f;
    } else {
        const bool compass = parameters.drawCompass;
        const double wf = compass ? 1.31 : 1.0;
        const double hf = compass ? 1.61 : 1.2;
        const double reach = Locked() ? s * (wf + 0.14) : s * wf;
        // Continuing with size 100, no compass, no lock and no offset: 50 is below the reach of
        // 100 and 560 is above 600 - 120 = 480, so the cube is highlighted. A lock widens the
        // reach by 0.14 of the size to take in the moved home button.
        highlighted = u < reach && t > h + parameters.offsetY - s * hf && u > 0 && t < h;
        const double e = Ease(u, 1.05 * s, 1.8 * s);
        const double g = Ease(t, h + parameters.offsetY - 1.8 * s, h + parameters.offsetY - 1.05 * s);
        // The cursor has to be near in both directions, as the smaller value counts. u = 50 lies
        // before 105 and t = 560 beyond 495, so both terms are 1 in the example. At 1.8 sizes away
        // in either direction proximity is 0.
        proximity = dragging ? 1.0f : static_cast<float>(std::min(1.0 - e, g));
        // Blends from minOpacity up to 1: with a minimum of 0.4, a proximity of 0.5 gives 0.7.
        newOpacity = (1.0f - parameters.minOpacity) * proximity + parameters.minOpacity;
    }
    // Small moves of a resting cursor cause no repaint.
    const bool changed =
        closestChanged || highlighted != wasHighlighted || std::fabs(newOpacity - opacity) > parameters.opacityStep;
    // opacity is left alone when the step is too small. The next comparison is then made against
    // the value last applied, so a slow approach adds up until it passes opacityStep.
    if (changed)
        opacity = newOpacity;
    return changed;
}

void Gyrant::Update(bool repaint)
{
    if (!parameters.visible || !cameraOperations)
        return;
    // The order matters. Picking needs the new view direction, and the pick of the controls needs
    // rollArrowsShown from UpdateClosestPart. Hover still works with the corner and size of the
    // previous update, while proximity uses the new ones.
    UpdateViewDirection();
    const int oldClosest = closestPart;
    UpdateClosestPart();
    bool changed = UpdateHover();
    UpdateCornerAndSize();
    // UpdateProximity stands on the left of the || so that it runs even when the hover has already
    // changed.
    changed = UpdateProximity(closestPart != oldClosest) || changed;
    if (repaint && changed)
        cameraOperations->RequestApplicationUpdate();
}

void Gyrant::SetCursorPosition(int x, int yFromTop)
{
    cursorX = x;
    cursorY = yFromTop;
    Update(true);
}

// ---- drawing ----

void Gyrant::DrawQuads(const Quad* quads, int count, const float color[3], float alpha, int texture, int mode,
                       float lineWidth)
{
    Renderer::MaterialParams m;
    m.red = color[0];
    m.green = color[1];
    m.blue = color[2];
    m.opacity = alpha;
    m.texture = texture;
    m.drawMode = static_cast<Renderer::DrawMode>(mode);
    m.lineWidth = lineWidth;
    for (int q = 0; q < count; ++q)
        renderer->RenderGeometry(4, quads[q].p, quads[q].uv, &m);
}

void Gyrant::DrawPart(int part, const float color[3], float alpha, int texture, int mode, bool withArrow)
{
    Vector3 lo, hi;
    // Uses the box without the growth for picking, so what can be hit near the silhouette reaches
    // a little beyond what is drawn.
    PartBox(part, false, lo, hi);
    Quad quads[6];
    const int n = QuadsOfBox(lo, hi, quads, false);
    DrawQuads(quads, n, color, alpha, texture, mode, static_cast<float>(pixelSize * 0.01));
    Quad arrow;
    if (withArrow && part < 6 && ArrowRuleApplies() && FaceArrowQuad(part, false, arrow))
        DrawQuads(&arrow, 1, color, alpha, texture, mode, 1.0f);
}

void Gyrant::Render()
{
    if (!cameraOperations || !renderer || !parameters.visible)
        return;
    // Passes false so that painting doesn't ask for another repaint whenever something has
    // changed.
    Update(false);
    UpdateViewDirection();
    // Cleared before every draw and set again by its rule (see
    // UpdateClosestPart), so a view that left its face loses the arrows.
    rollArrowsShown = false;
    rollArrowsShown = IsAlignedWithFace();

    const bool hl = parameters.highlightHovered && !dragging && !parameters.suspended;
    const bool cl = parameters.highlightClosest;
    const bool shownOnCube = shownPart >= 0 && shownPart < kCubeParts;
    const bool closestOnCube = closestPart >= 0 && closestPart < kCubeParts;
    if (renderer->BeginRender(RenderBox(), CubeCamera(), Renderer::Widget)) {
        const float* face = parameters.faceColor;
        // Parts with a colour of their own are left out of the first pass. Drawn in both, they
        // would cover the same surface twice, and at an opacity below 1 the colours would mix.
        auto skipped = [&](int p) { return (hl && p == shownPart) || (cl && p == closestPart); };
        // 1. The parts.
        for (int p = 0; p < kCubeParts; ++p) {
            if (!skipped(p))
                DrawPart(p, face, opacity, kFaceMap, Renderer::Filled, true);
        }
        // 2. The hovered part, 3. the part facing the viewer.
        bool drewShown = false;
        if (hl && shownOnCube) {
            DrawPart(shownPart, parameters.highlightColor, opacity, kFaceMap, Renderer::Filled, true);
            drewShown = true;
        }
        // A part that is both hovered and closest is drawn once, in the highlight colour.
        if (cl && closestOnCube && !(drewShown && closestPart == shownPart)) {
            // At least half of the closest colour is mixed in. An opacity of 0.4 at full proximity
            // still gives k = 0.5, while 0.8 gives one fifth face colour and four fifths closest
            // colour.
            const float k = std::max(0.5f, std::min(1.0f, opacity * proximity));
            float blend[3];
            for (int c = 0; c < 3; ++c)
                blend[c] = face[c] * (1 - k) + parameters.closestColor[c] * k;
            DrawPart(closestPart, blend, opacity, kFaceMap, Renderer::Filled, true);
        }
        // 4. The shadow under the cube.
        const double outer = parameters.innerHalfSize + parameters.shellDepth;
        const double shadowPlane = -(outer + parameters.shadowDrop);
        const float black[3] = {0, 0, 0};
        Quad quad;
        {
            const double half = outer + parameters.shadowMargin;
            // The box has no height, so its upper side lies exactly in the shadow plane. With all
            // sides requested, that side has index 3.
            Vector3 lo(-half, shadowPlane, -half), hi(half, shadowPlane, half);
            Quad quads[6];
            QuadsOfBox(lo, hi, quads, true);
            // The upper side, seen from above, with the whole shadow image.
            const float uv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
            std::copy(uv, uv + 8, quads[3].uv);
            DrawQuads(&quads[3], 1, black, parameters.shadowOpacity * opacity, kShadow, Renderer::FilledNoDepthWrite,
                      1.0f);
        }
        // 5. The compass ring, both sides; 6. its letters.
        if (parameters.drawCompass) {
            // A hovered segment or letter lights the whole ring, as the ring is a single image.
            const bool hotCompass = shownPart >= kFirstLetter && shownPart < kPartCount && hoveredControl < 0;
            const double half = outer + parameters.compassMargin;
            // Slightly below the shadow, so that the two surfaces don't fight over the same depth.
            const double y = shadowPlane - 0.0005;
            const Vector3 corners[4] = {Vector3(-half, y, -half), Vector3(-half, y, half), Vector3(half, y, half),
                                        Vector3(half, y, -half)};
            const float uv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
            for (int k = 0; k < 4; ++k)
                Put(quad.p + 3 * k, corners[k]);
            std::copy(uv, uv + 8, quad.uv);
            const float alpha = parameters.compassOpacity * opacity;
            DrawQuads(&quad, 1, hotCompass ? parameters.highlightColor : face, alpha,
                      hotCompass ? kCompassHot : kCompass, Renderer::Filled, 1.0f);
            // Mirroring x gives the same square with its corners running the other way round, so
            // it is the side seen from the opposite direction that passes the renderer's culling.
            for (int k = 0; k < 4; ++k)
                quad.p[3 * k] = -quad.p[3 * k];
            DrawQuads(&quad, 1, hotCompass ? parameters.highlightColor : face, alpha,
                      hotCompass ? kCompassHot : kCompass, Renderer::Filled, 1.0f);
            for (int p = kFirstLetter; p < kFirstSegment; ++p) {
                // The hovered letter is left for last and drawn once, in its highlight colour.
                if (p == shownPart && !parameters.suspended)
                    continue;
                CompassQuad(p, quad);
                DrawQuads(&quad, 1, parameters.compassLetterColor, opacity, kCompassText, Renderer::Filled, 1.0f);
            }
            if (shownPart >= kFirstLetter && shownPart < kFirstSegment && !parameters.suspended) {
                CompassQuad(shownPart, quad);
                DrawQuads(&quad, 1, parameters.compassLetterHighlightColor, opacity, kCompassText, Renderer::Filled,
                          1.0f);
            }
        }
        // 7. The edge overlay; plain when the view is aligned with a part.
        {
            Quad quads[6];
            const int n = QuadsOfBox(Vector3(-outer, -outer, -outer), Vector3(outer, outer, outer), quads, true);
            for (int q = 0; q < n; ++q) {
                const float uv[8] = {0, 0, 1, 0, 0, 0, 1, 0};
                std::copy(uv, uv + 8, quads[q].uv);
            }
            const int texture = IsAlignedWithPart() ? kTextureNone : kEdge;
            DrawQuads(quads, n, parameters.edgeColor, opacity, texture, Renderer::OutlineOnTop,
                      static_cast<float>(pixelSize * 0.01));
            // 8. The face arrows' outlines.
            if (ArrowRuleApplies()) {
                for (int f = 0; f < 6; ++f) {
                    if (skipped(f))
                        continue;
                    Quad arrow;
                    if (FaceArrowQuad(f, false, arrow))
                        DrawQuads(&arrow, 1, parameters.edgeColor, opacity, texture, Renderer::OutlineOnTop, 1.0f);
                }
            }
        }
        // 9. The hovered part's outline.
        if (hl && shownOnCube)
            DrawPart(shownPart, parameters.hoverOverlayColor, opacity, kTextureNone, Renderer::OutlineOnTop, true);
        // 10. Face labels.
        if (parameters.drawFaceLabels && pixelSize != parameters.tinySize) {
            for (int p = 0; p < kCubeParts; ++p) {
                Vector3 lo, hi;
                PartBox(p, false, lo, hi);
                Quad quads[6];
                const int n = QuadsOfBox(lo, hi, quads, false);
                DrawQuads(quads, n, parameters.faceLabelColor, parameters.faceLabelOpacity * opacity, kFaceText,
                          Renderer::FilledOnTop, 1.0f);
            }
        }
        renderer->EndRender();
    }
    DrawControls();
}

void Gyrant::DrawControls()
{
    const Vector2 half(viewWidth / 2.0, viewHeight / 2.0);
    if (!renderer->BeginRender(Box2(half, half), CameraParameters(), Renderer::Overlay))
        return;
    float p[12], uv[8];
    if (ControlsActive()) {
        // Applies proximity a second time, as opacity already contains it. The controls fade out
        // completely when the cursor is far away, while the cube keeps minOpacity.
        const float alpha = proximity * opacity;
        for (int c = 0; c <= Menu; ++c) {
            const bool hot = hoveredControl == c;
            TextureID texture = kTextureNone;
            float a = alpha;
            if (c <= RollClockwise) {
                if (!rollArrowsShown)
                    continue;
                Vector3 corners[4];
                RollArrowCorners(c, anchor[0] + parameters.offsetX, anchor[1] + parameters.offsetY,
                                 ControlHalfSize(c, false), direction[0], direction[1], corners, uv);
                for (int k = 0; k < 4; ++k)
                    Put(p + 3 * k, corners[k]);
                // A hovered roll arrow changes its image and keeps the face colour; the buttons
                // change both image and colour.
                texture = hot ? (c == 0 ? kArrowsHot0 : kArrowsHot1) : kArrows;
            } else {
                if (c == Home && !parameters.showHome)
                    continue;
                if (c == Lock && !Locked())
                    continue;
                SquareCorners(ControlCentre(c), ControlHalfSize(c, false), p, uv);
                texture = c == Home ? (hot ? kHomeHot : kHome)
                                    : (c == Lock ? (hot ? kLockHot : kLockTex) : (hot ? kMenuHot : kMenuTex));
                if (c == Menu && hot)
                    a = 1.0f;
            }
            Renderer::MaterialParams m;
            const float* color = hot && c > RollClockwise ? parameters.highlightColor : parameters.faceColor;
            m.red = color[0];
            m.green = color[1];
            m.blue = color[2];
            m.opacity = a;
            m.texture = texture;
            m.drawMode = Renderer::Icon;
            renderer->RenderGeometry(4, p, uv, &m);
        }
    }
    if (parameters.drawUCSMenu) {
        DynamicIcon2D* label = labels[hoveredControl == UcsLabel ? 1 : 0];
        if (label) {
            const bool bottom = parameters.screenLocation == 1 || parameters.screenLocation >= 3;
            const float* pos = parameters.drawCompass ? parameters.ucsMenuPosCompass : parameters.ucsMenuPos;
            // In the two lower corners the label sits a little closer to the edge. For size 100
            // and pos[1] = 1.5 the offset is 138.75 instead of 150. Half the label's height is
            // added below, since the position marks the label's near edge and not its centre.
            const double across = bottom ? pos[1] * 0.925 : pos[1];
            const double x = anchor[0] + parameters.offsetX + pixelSize * pos[0] * direction[0];
            const double y = anchor[1] + parameters.offsetY + pixelSize * across * direction[1] +
                             label->GetHeight() * direction[1] / 2;
            // Both labels move, not just the visible one: PickControls tests the box of labels[0]
            // even while labels[1] is drawn.
            labels[0]->SetCenter(Vector2(x, y));
            if (labels[1])
                labels[1]->SetCenter(Vector2(x, y));
            label->SetOpacity(opacity);
            renderer->Render(label);
        }
    }
    renderer->EndRender();
}

// ---- resources ----

bool Gyrant::CreateResources()
{
    if (!renderer)
        return false;
    // Takes one reference for each of the ids 0 to 15, and ReleaseResources gives back one for
    // each, so the two calls have to be balanced.
    for (TextureID id = 0; id <= kLastTexture; ++id)
        renderer->AddTextureReference(id);
    renderer->UpdateResources();
    for (int i = 0; i < 5; ++i)
        tooltips[i] = renderer->LoadStringResource(kStringTooltipFirst + i);
    worldSpaceName = renderer->LoadStringResource(kStringWorldSpace);
    // The world's name has to be loaded first. It becomes the current name as well, so the labels
    // start with a single line.
    SetUCSName(worldSpaceName, false);
    return true;
}

bool Gyrant::ReleaseResources()
{
    if (!renderer)
        return false;
    for (TextureID id = 0; id <= kLastTexture; ++id)
        renderer->RemoveTextureReference(id);
    // Clearing the pointers lets a later CreateResources see that the labels are missing.
    for (DynamicIcon2D*& label : labels) {
        if (label)
            renderer->DestroyIcon(label);
        label = nullptr;
    }
    renderer->UpdateResources();
    return true;
}

// ---- interaction ----

int Gyrant::NotificationId() const
{
    // Observers get their own numbering: 0 to 25 cube parts, 26 to 31 face arrows, 32 to 36
    // controls, 37 to 40 letters and 41 for the whole ring. Top is 3, but 29 when its arrow was
    // available to the pick. The UCS label has no number and gives -1.
    if (hoveredPart >= 0 && hoveredPart < 6 && faceArrowShown[hoveredPart])
        return 26 + hoveredPart;
    if (hoveredPart >= 0 && hoveredPart < kCubeParts)
        return hoveredPart;
    if (hoveredPart >= kFirstLetter && hoveredPart < kFirstSegment)
        return hoveredPart + 11;
    if (hoveredPart >= kFirstSegment && hoveredPart < kPartCount)
        return 41;
    if (parameters.showControls && hoveredControl >= 0 && hoveredControl <= Menu)
        return 32 + hoveredControl;
    return -1;
}

bool Gyrant::IsVerticalView() const
{
    const ApplicationParameters* app = AppParameters();
    if (!app)
        return false;
    const Vector3 up = app->altUp.Normalized();
    // True for a view straight down as well as straight up along altUp.
    return (worldView - up).Length() <= kZeroThreshold || (worldView + up).Length() <= kZeroThreshold;
}

void Gyrant::ChooseCompassSigns()
{
    const ApplicationParameters* app = AppParameters();
    const Vector3 d = PartDirection(hoveredPart).Normalized();
    // Angle of the part on the ring: (0, 0, -1) is 0, (1, 0, 0) is 90 and (-1, 0, 0) is 270. The
    // clamp keeps rounding from taking acos outside its range and producing a NaN.
    double ap = std::acos(std::max(-1.0, std::min(1.0, -d.z))) / kDegToRad;
    if (d.x < 0)
        ap = 360.0 - ap;
    ap += parameters.compassAngle;
    if (ap > 360.0)
        ap -= 360.0;
    CameraParameters camera = cameraOperations->GetCurrentCamera();
    cameraOperations->QueryCameraParameters(camera);
    double av = 0.0;
    const bool vertical = IsVerticalView();
    // The angle of the view comes from its flat direction. A vertical view has none, so the
    // camera's up direction, measured against altFront, stands in for it.
    if (!vertical) {
        const Vector3 flat = Vector3(viewDirection.x, 0, viewDirection.z).Normalized();
        av = std::acos(std::max(-1.0, std::min(1.0, flat.x))) / kDegToRad;
        if (flat.z < 0)
            av = 360.0 - av;
    } else if (app) {
        const Vector3 up = camera.up.Normalized();
        av = std::acos(std::max(-1.0, std::min(1.0, up.Dot(app->altFront.Normalized())))) / kDegToRad;
        if (up.Dot(Vector3::Cross(app->altFront, app->altUp)) < 0)
            av = 360.0 - av;
    }
    double n = std::fmod(ap - av, 360.0);
    if (n < 0)
        n += 360.0;
    // n is 0 on the near side of the ring, 180 on the far side, and between the two on the
    // viewer's left. With compassAngle 0 and the view along (-1, 0, 0), letter (0, 0, 1) has 180
    // for both angles, so n = 0: horizontalSign is set and verticalSign is not.
    horizontalSign = n < 90 || n > 270;
    verticalSign = n > 0 && n < 180;
    // An upside-down camera swaps left and right as well as near and far on the screen; a view
    // from below, handled next, swaps just the vertical sense.
    if (app && !vertical && camera.up.Dot(app->altUp) < 0) {
        horizontalSign = !horizontalSign;
        verticalSign = !verticalSign;
    }
    if (app && worldView.Dot(app->altUp) > 0)
        verticalSign = !verticalSign;
}

bool Gyrant::OnMouseDown(int x, int y)
{
    // A press during a running shot is refused, so a click can't start a second shot on top of the
    // first.
    if (!cameraOperations || !parameters.visible || parameters.suspended || IsShotRunning())
        return false;
    const bool onPart = hoveredPart >= 0 && hoveredPart < kPartCount;
    const bool onControl = parameters.showControls && hoveredControl >= 0 && hoveredControl <= UcsLabel;
    if (!onPart && !onControl)
        return false;
    dragging = false;
    buttonDown = true;
    // UpdateHover compares with this while the button is held, to drop a control the cursor has
    // left.
    controlAtPress = hoveredControl;
    pressX = lastX = x;
    pressY = lastY = y;
    accumulator[0] = accumulator[1] = 0;
    // The signs are chosen once at the press. Chosen again during the drag, they would flip as the
    // ring turns and reverse the motion under the cursor.
    if (hoveredPart >= kCubeParts)
        ChooseCompassSigns();
    pressed = true;
    return true;
}

bool Gyrant::OnMouseMove(int x, int y)
{
    if (!cameraOperations || !parameters.visible || parameters.suspended)
        return false;
    ApplicationParameters* app = AppParameters();
    const int height = viewHeight;
    const bool onCompass = hoveredPart >= kFirstLetter && hoveredPart < kPartCount;
    if (dragging && onCompass) {
        // Both mouse directions feed one turn, signed so that the ring follows the grabbed side.
        // With horizontalSign set and verticalSign clear, moving 20 right and 10 down gives -20
        // and -10; half the sum is -15, added to pressX. The vertical position stays at pressY, so
        // the orbit sees horizontal motion alone.
        accumulator[0] += horizontalSign ? -(x - lastX) : (x - lastX);
        accumulator[1] += verticalSign ? (y - lastY) : -(y - lastY);
        app->orbitAroundSaved = true;
        app->orbitSavedUp = cameraOperations->GetWorldUp();
        app->orbitSavedFront = cameraOperations->GetWorldFront();
        const int sx = (accumulator[0] + accumulator[1]) / 2 + pressX;
        cameraOperations->MoveOperation(sx, height - pressY, kOrbit);
        // Not updated before the drag begins, so the first step still counts from the press and
        // the distance spent on the threshold is not lost.
        lastX = x;
        lastY = y;
    } else {
        cameraOperations->MoveOperation(x, height - y, kOrbit);
    }
    if (!buttonDown)
        return dragging;
    if (dragging)
        return dragging;
    const int threshold = parameters.dragThreshold;
    // Either direction is enough, and the threshold itself doesn't count: with 3, a move of 3
    // pixels remains a click and 4 starts the drag.
    if (!(std::abs(x - pressX) > threshold || std::abs(y - pressY) > threshold))
        return dragging;
    // Controls can't start a drag; they act on release.
    const bool onCube = hoveredPart >= 0 && hoveredPart < kFirstSegment;
    if (!(onCube || onCompass) || !parameters.dragEnabled)
        return dragging;

    dragging = true;
    const int id = NotificationId();
    for (GyrantObserver* o : observers)
        o->OnDragBegin(id);
    // The speed and the two upright settings are kept here and written back by OnMouseUp. A
    // further setting changed for the drag needs to be reset there too.
    savedOrbitSpeed = app->orbitSpeed;
    app->orbitSpeed = parameters.dragOrbitSpeed;
    savedKeepUpright = app->orbitKeepUpright;
    savedKeepUp = app->orbitKeepUp;
    const bool cubePart = hoveredPart < kFirstLetter;
    if (cubePart) {
        app->orbitKeepUp = parameters.preserveSceneUp;
        app->orbitKeepUpright = parameters.preserveSceneUp;
    } else {
        app->orbitKeepUp = false;
        app->orbitKeepUpright = true;
    }
    // Whatever operation or shot is still active ends before the orbit begins, so nothing else
    // moves the camera during the drag.
    cameraOperations->EndOperation(kMenuOperationAll);
    cameraOperations->EndShot();
    if (!cubePart) {
        // Begins at the press point, because the later moves on the compass are computed as
        // offsets from pressX at a fixed pressY.
        cameraOperations->BeginOperation(kOrbit, pressX, height - pressY);
    } else {
        app->orbitSnap = parameters.dragSnap;
        app->orbitAroundSaved = true;
        app->orbitSavedUp = app->up;
        app->orbitSavedFront = app->front;
        // Begins at the current cursor and not at the press point, so the cube doesn't jump by the
        // width of the threshold.
        cameraOperations->BeginOperation(kOrbit, x, height - y);
    }
    BeginCameraChange();
    return dragging;
}

bool Gyrant::OnMouseUp()
{
    const bool wasPressed = pressed;
    pressed = false;
    // A release during a running shot does nothing except reset the button state, unless it ends a
    // drag.
    if (cameraOperations && parameters.visible && buttonDown && (!IsShotRunning() || dragging)) {
        if (dragging) {
            for (GyrantObserver* o : observers)
                o->OnDragEnd();
            ApplicationParameters* app = AppParameters();
            app->orbitSpeed = savedOrbitSpeed;
            app->orbitKeepUpright = savedKeepUpright;
            app->orbitKeepUp = savedKeepUp;
            app->orbitAroundSaved = false;
            app->orbitSnap = false;
            cameraOperations->EndOperation(kOrbit);
            cameraOperations->EndShot();
            EndCameraChange();
        } else {
            // Observers hear of the click before it acts, while the hover state is still that of
            // the press. Click runs even for -1, which is how the UCS label opens its menu.
            const int id = NotificationId();
            if (id != -1) {
                for (GyrantObserver* o : observers)
                    o->OnClick(id);
            }
            Click();
        }
    }
    buttonDown = false;
    dragging = false;
    // Reports whether OnMouseDown took the matching press, whatever happened in between, so the
    // caller can treat press and release as a pair.
    return wasPressed;
}

void Gyrant::AttachObserver()
{
    // observerAttached records that a shot may still hold the member observer; the destructor uses
    // it to end such a shot first.
    if (cameraOperations->SetShotObserver(&transitionObserver))
        observerAttached = true;
}

void Gyrant::OnTransitionShotEnded()
{
    // Closes the camera change that StartViewAlign or GoHome opened. By then the shot is over, so
    // the destructor has nothing left to end.
    observerAttached = false;
    EndCameraChange();
}

// axes holds one flag for each sense of front, up and side, in the order AxisFlags writes them.
// Two or three flags set together name an edge or a corner. The shot is started before the
// observer is attached.
void Gyrant::StartViewAlign(bool axes[6], double roll, double heading, bool keepUp, bool frameGiven, const Vector3& dir,
                            const Vector3& up, const Vector3& front)
{
    const ApplicationParameters* app = AppParameters();
    ViewAlignShotParameters p;
    p.alongFront = axes[0];
    p.againstFront = axes[1];
    p.alongUp = axes[2];
    p.againstUp = axes[3];
    p.alongSide = axes[4];
    p.againstSide = axes[5];
    p.duration = parameters.transitionDuration;
    p.rollAngle = roll;
    p.turnAngle = heading;
    // While the view is locked to a selection the shot fits it, even if zoomToFitScene is off.
    p.fit = parameters.zoomToFitScene || (app && app->lockToSelection);
    p.keepFrame = keepUp;
    p.customDirection[0] = dir.x;
    p.customDirection[1] = dir.y;
    p.customDirection[2] = dir.z;
    p.customUp = up;
    p.customFront = front;
    p.custom = frameGiven;
    cameraOperations->RunViewAlignShot(p);
    AttachObserver();
    BeginCameraChange();
}

namespace {

void AxisFlags(const Vector3& d, bool axes[6])
{
    // Exact comparison works because the cube parts hold whole numbers. Front Top (1, 1, 0) sets
    // flags 0 and 2. A normalised diagonal would set none.
    axes[0] = d.x == 1;
    axes[1] = d.x == -1;
    axes[2] = d.y == 1;
    axes[3] = d.y == -1;
    axes[4] = d.z == 1;
    axes[5] = d.z == -1;
}

} // namespace

void Gyrant::Click()
{
    const bool keepUp = parameters.keepUpOverride ? parameters.keepUpOverrideValue : parameters.preserveSceneUp;
    bool axes[6] = {};
    if (hoveredPart >= 0 && hoveredPart < kCubeParts) {
        AxisFlags(PartDirection(hoveredPart), axes);
        StartViewAlign(axes, 0.0, 0.0, keepUp, false, Vector3(), Vector3(), Vector3());
        // Keeps the clicked part highlighted during the flight, since UpdateHover leaves shownPart
        // alone while a shot runs.
        shownPart = hoveredPart;
        return;
    }
    if (hoveredPart >= kFirstLetter && hoveredPart < kFirstSegment) {
        // The letter's direction in the scene frame, taken from the
        // alternative frame.
        const ApplicationParameters* app = AppParameters();
        const Vector3 d = PartDirection(hoveredPart);
        Vector3 direction = d;
        if (app) {
            // A letter's direction is read in the alternative frame, turned into scene coordinates
            // and then into the cube's frame. If both frames agree, the direction comes out
            // unchanged.
            const Vector3 x = app->altFront.Normalized();
            const Vector3 z = Vector3::Cross(app->altFront, app->altUp).Normalized();
            const Vector3 y = Vector3::Cross(z, x).Normalized();
            direction = ToCube(x * d.x + y * d.y + z * d.z).Normalized();
        }
        // No axis flag is set here; the custom direction and frame take their place. A click on a
        // ring segment has no branch of its own and falls through to the controls.
        StartViewAlign(axes, 0.0, parameters.compassAngle + 90.0, true, true, direction, cameraOperations->GetWorldUp(),
                       cameraOperations->GetWorldFront());
        shownPart = hoveredPart;
        return;
    }
    if (!parameters.showControls)
        return;
    switch (hoveredControl) {
    case RollCounterClockwise:
    case RollClockwise: {
        // Aligns with the face already in view and adds a quarter turn. The arrows are hidden
        // unless the view is squarely on a face, so closestPart is a face here.
        AxisFlags(PartDirection(closestPart), axes);
        const bool firstCorners = parameters.screenLocation == 0 || parameters.screenLocation >= 3;
        double roll = hoveredControl == RollCounterClockwise ? 90.0 : -90.0;
        // In the upper left and lower right corners the two triangles are mirrored, so the same
        // control number has to turn the other way.
        if (!firstCorners)
            roll = -roll;
        StartViewAlign(axes, roll, 0.0, keepUp, false, Vector3(), Vector3(), Vector3());
        break;
    }
    case Home: GoHome(); break;
    case Lock:
        ToggleLock();
        Update(true);
        break;
    case Menu:
        OpenContextMenu();
        Update(true);
        break;
    case UcsLabel:
        if (parameters.drawUCSMenu) {
            OpenUCSMenu();
            Update(true);
        }
        break;
    default: break;
    }
}

void Gyrant::ToggleLock()
{
    ApplicationParameters* app = AppParameters();
    const bool lock = !app->lockToSelection;
    // Brings the bounds up to date before selectionRadius is read, as that value decides whether
    // there is a selection.
    cameraOperations->RecalculateSelectionBounds();
    const bool hasSelection = app->selectionRadius > 0.0;
    auto aim = [&]() {
        cameraOperations->SetTargetSphere(app->lockRadius, app->lockCenter);
        cameraOperations->SetTargetBox(app->lockBox, app->lockCenter);
    };
    if (lock) {
        if (!hasSelection)
            return; // nothing to lock to: stays unlocked
        aim();
    } else if (hasSelection) {
        // Unlocking with a selection still aims at it, so the target stays on the selection when
        // the lock goes. Without one the target comes from the two calls in the other branch.
        cameraOperations->RecalculateSelectionBounds();
        aim();
    } else {
        cameraOperations->TargetSelectionSphere();
        cameraOperations->TargetSelectionBox();
    }
    // Written last: the early return above leaves the flag as it was.
    app->lockToSelection = lock;
}

void Gyrant::GoHome()
{
    if (!cameraOperations || !parameters.visible)
        return;
    TransitionShotParameters p;
    p.destination = cameraOperations->GetHomeCamera();
    p.easeFraction = 1.0;
    p.duration = parameters.transitionDuration;
    cameraOperations->RunTransitionShot(p);
    AttachObserver();
    BeginCameraChange();
}

void Gyrant::ClearHover()
{
    hoveredPart = -1;
    shownPart = -1;
    hoveredControl = -1;
}

bool Gyrant::OpenContextMenu()
{
    if (!renderer || IsShotRunning() || parameters.suspended)
        return false;
    const bool onPart = hoveredPart >= 0 && hoveredPart < kPartCount;
    const bool onControl = parameters.showControls && hoveredControl >= 0 && hoveredControl <= UcsLabel;
    if (!onPart && !onControl)
        return false;
    // A click on the menu button arrives here while buttonDown is still set, because OnMouseUp
    // clears it after Click. Any other held button blocks the menu, so it can't open in the middle
    // of a press or drag.
    if (buttonDown && hoveredControl != Menu)
        return false;
    ClearHover();
    // If Update runs while the call to the menu is in progress, it can't bring back the hover just
    // cleared. Picking resumes once the call returns.
    pickingSuppressed = true;
    renderer->OpenMenu(MenuCube);
    pickingSuppressed = false;
    return true;
}

void Gyrant::OpenUCSMenu()
{
    if (!parameters.showControls || hoveredControl != UcsLabel || IsShotRunning() || parameters.suspended ||
        !renderer || !labels[0])
        return;
    const Vector2 c = labels[0]->GetCenter();
    ClearHover();
    pickingSuppressed = true;
    // The label's centre counts from the bottom of the view and is flipped for the menu.
    renderer->OpenUCSMenu(static_cast<int>(c.x), static_cast<int>(viewHeight - c.y));
    pickingSuppressed = false;
}

bool Gyrant::OnRightMouseDown()
{
    // Remembers that the right press fell on the cube, so the menu opens only if press and release
    // were both on it.
    rightLatch = dragging || (hoveredPart >= 0 && hoveredPart < kPartCount) ||
                 (parameters.showControls && hoveredControl >= 0 && hoveredControl <= UcsLabel);
    return rightLatch;
}

bool Gyrant::OnRightMouseUp(int, int)
{
    const bool latch = rightLatch;
    rightLatch = false;
    if (latch && (dragging || (hoveredPart >= 0 && hoveredPart < kPartCount) ||
                  (parameters.showControls && hoveredControl >= 0 && hoveredControl <= UcsLabel)))
        OpenContextMenu();
    // Returns the latch and not whether a menu opened, so a release belonging to a press on the
    // cube is claimed even when the cursor has left it.
    return latch;
}

// Records the camera as the change starts; EndCameraChange commits the one it ends with. Each
// start needs its end, which comes from OnMouseUp for a drag and from OnTransitionShotEnded for a
// shot. Without a rewind history both do nothing.
void Gyrant::BeginCameraChange()
{
    if (!rewindHistory || !cameraOperations)
        return;
    CameraParameters camera = cameraOperations->GetCurrentCamera();
    cameraOperations->QueryCameraParameters(camera);
    rewindHistory->Record(camera);
}

void Gyrant::EndCameraChange()
{
    if (!rewindHistory || !cameraOperations)
        return;
    CameraParameters camera = cameraOperations->GetCurrentCamera();
    cameraOperations->QueryCameraParameters(camera);
    rewindHistory->CommitCamera(camera);
}

} // namespace Navora
