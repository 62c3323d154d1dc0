/*
 * Builds a small example scene for a style, along with a representative colour and texture name.
 * Make switches on the catalogue type, shapes a mesh with the helpers above it and pairs it with a
 * material in a part; at the end it grows one box over the positions of all parts. Most types fill
 * a single local part, while facades, themes and material groups append their own parts directly.
 * References are looked up in the collection, which may be null, and plain colours stand in when
 * nothing is found. Sizes that are not finite and positive are replaced before they reach the
 * geometry.
 */
#include "StyleSample.h"

#include <algorithm>
#include <cmath>

#include "APIStyles.h"
#include "BuiltInStyles.h"
#include "CatalogueCollection.h"
#include "EarClipper.h"
#include "ObjectMeshes.h"

namespace SmartCity {

using namespace APIStyles;
using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Vec3f = zyl::Vec<3, float>;

namespace {

constexpr double kPi = 3.14159265358979323846;

zyl::EffectDefinition Lit(const zyl::Color4B& colour, const std::wstring& effect = std::wstring())
{
    zyl::EffectDefinition m;
    m.diffuseColor = colour;
    // Ambient is half the diffuse colour, so (200, 200, 200) gives (100, 100, 100); alpha is fixed
    // at 255 whatever the colour's own alpha is.
    m.ambientColor = zyl::Color4B(colour.r / 2, colour.g / 2, colour.b / 2, 255);
    m.effectName = effect;
    return m;
}

// A material's look, or the colour when the reference finds none.
zyl::EffectDefinition MaterialOr(const std::wstring& ref, const zyl::Color4B& colour,
                                 const CatalogueCollection* collection)
{
    // A null collection, an empty reference and an unknown one all end in the plain colour, with
    // no effect and no texture.
    const Material* m = collection && !ref.empty() ? collection->resolveMaterialID(ref) : nullptr;
    if (!m)
        return Lit(colour);
    // Only water effects are carried over; any other effect of the material is left out of the
    // sample.
    zyl::EffectDefinition d = Lit(m->color, zyl::BuiltInStyles::IsWaterEffect(m->effect) ? m->effect : std::wstring());
    if (!m->texture.empty()) {
        zyl::EffectDefinition::Texture t;
        t.fileName = m->texture;
        d.textures.push_back(t);
    }
    return d;
}

// The bend the line samples follow: three points, a gentle turn.
std::vector<Vec2> Bend(double length)
{
    // A length of 28 gives (-14, -7), (0, 0) and (14, -2.8): the line climbs to the origin and
    // then falls away, so the sample shows a joint as well as straight pieces.
    return {Vec2(-0.5 * length, -0.25 * length), Vec2(0.0, 0.0), Vec2(0.5 * length, -0.1 * length)};
}

void Ribbon(zyl::TriangleMesh& mesh, const std::vector<Vec2>& line, double width, double z)
{
    ObjectMeshBuilder b(mesh, true);
    const std::vector<Vec2> off = ObjectMeshes::MitreOffsets(line, 0.5 * width, false);
    const Vec3f up(0, 0, 1);
    // Neighbouring pieces use the same offset at their common point, so their edges meet there
    // without gap or overlap. Writing i + 1 < size keeps an empty line from wrapping the unsigned
    // count.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 l0 = line[i] + off[i], r0 = line[i] - off[i];
        const Vec2 l1 = line[i + 1] + off[i + 1], r1 = line[i + 1] - off[i + 1];
        // Right start, right end, left end, left start: counter-clockwise from above, matching the
        // upward normal.
        b.fan({b.vertex(Vec3(r0.x, r0.y, z), up), b.vertex(Vec3(r1.x, r1.y, z), up), b.vertex(Vec3(l1.x, l1.y, z), up),
               b.vertex(Vec3(l0.x, l0.y, z), up)});
    }
}

// A quad with its face normal, corners counter-clockwise seen from outside.
void Quad(ObjectMeshBuilder& b, const Vec3& a, const Vec3& c, const Vec3& d, const Vec3& e)
{
    const Vec3 u = c - a, v = e - a;
    // The normal is the cross product of the two edges leaving the first corner. For a wall from
    // (0, 0) to (1, 0) and 2 high, u = (1, 0, 0) and v = (0, 0, 2) give (0, -2, 0), which scales
    // to (0, -1, 0): away from a counter-clockwise ring, whose inside lies at positive y.
    Vec3 n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A quad without area has no direction and is dropped, which avoids dividing by zero; written
    // this way, the test catches NaN too.
    if (!(len > 0))
        return;
    n = n / len;
    const Vec3f nf(float(n.x), float(n.y), float(n.z));
    b.fan({b.vertex(a, nf), b.vertex(c, nf), b.vertex(d, nf), b.vertex(e, nf)});
}

// A prism over a convex ring (counter-clockwise) from z0 to z1: walls, and
// the top; the roof may go to another mesh.
void Prism(zyl::TriangleMesh& walls, zyl::TriangleMesh* roof, const std::vector<Vec2>& ring, double z0, double z1)
{
    ObjectMeshBuilder b(walls, true);
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vec2& p = ring[i];
        // The modulo joins the last point back to the first, so the ring must not repeat its first
        // point at the end.
        const Vec2& q = ring[(i + 1) % ring.size()];
        Quad(b, Vec3(p.x, p.y, z0), Vec3(q.x, q.y, z0), Vec3(q.x, q.y, z1), Vec3(p.x, p.y, z1));
    }
    ObjectMeshBuilder top(roof ? *roof : walls, true);
    std::vector<uint32_t> triangles;
    // The ring must not be empty, because ring[0] is read here. The result is index triples into
    // the ring; a rectangle gives two triangles. No floor is built, so the prism is open from
    // below.
    EarClipper::Triangulate(ring, ring[0], triangles);
    const Vec3f up(0, 0, 1);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec2 &a = ring[triangles[t]], &c = ring[triangles[t + 1]], &d = ring[triangles[t + 2]];
        top.triangle(top.vertex(Vec3(a.x, a.y, z1), up), top.vertex(Vec3(c.x, c.y, z1), up),
                     top.vertex(Vec3(d.x, d.y, z1), up));
    }
}

std::vector<Vec2> Rectangle(double x0, double y0, double x1, double y1)
{
    return {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
}

// A wall of that thickness and height along the line, closed at its ends.
void Wall(zyl::TriangleMesh& mesh, const std::vector<Vec2>& line, double thickness, double height)
{
    const std::vector<Vec2> off = ObjectMeshes::MitreOffsets(line, 0.5 * thickness, false);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        // Right side forward, then left side back: the counter-clockwise ring that Prism needs for
        // its walls to face outwards. Each segment becomes a prism of its own, and neighbours
        // share the mitred corner points, so the outer faces join at the bend.
        std::vector<Vec2> ring = {line[i] - off[i], line[i + 1] - off[i + 1], line[i + 1] + off[i + 1],
                                  line[i] + off[i]};
        Prism(mesh, nullptr, ring, 0.0, height);
    }
}

// A tube of an elliptic cross section (width w, height h, sides) along a
// straight line in x, lying on the ground.
void Tube(zyl::TriangleMesh& mesh, double length, double w, double h, int sides)
{
    ObjectMeshBuilder b(mesh, true);
    // The style's number is used unchecked up to here: 2 becomes 3, the fewest sides that enclose
    // a space, and 100 becomes 64.
    sides = std::clamp(sides, 3, 64);
    for (int s = 0; s < sides; ++s) {
        const double a0 = 2 * kPi * s / sides, a1 = 2 * kPi * (s + 1) / sides;
        const auto at = [&](double a, double x) {
            // Raising the centre by half the height puts the section on the ground: the sine runs
            // from -1 to 1, so z runs from 0 to h.
            return Vec3(x, 0.5 * w * std::cos(a), 0.5 * h + 0.5 * h * std::sin(a));
        };
        const double am = 0.5 * (a0 + a1);
        // One normal taken at the middle angle serves all four corners, so each side is shaded
        // flat.
        const Vec3f n(0.0f, float(std::cos(am)), float(std::sin(am)));
        b.fan({b.vertex(at(a0, -0.5 * length), n), b.vertex(at(a1, -0.5 * length), n),
               b.vertex(at(a1, 0.5 * length), n), b.vertex(at(a0, 0.5 * length), n)});
    }
}

// A faceted ball of that radius resting on the ground.
void Ball(zyl::TriangleMesh& mesh, const Vec2& centre, double radius)
{
    ObjectMeshBuilder b(mesh, true);
    const int rings = 10, segments = 16;
    const auto at = [&](int r, int s, Vec3f& n) {
        // phi runs from the top pole (r = 0) to the bottom one (r = 10), and theta around the
        // axis; segment 16 lands on segment 0 again and closes the ball.
        const double phi = kPi * r / rings, theta = 2 * kPi * s / segments;
        const Vec3 d(std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi));
        n = Vec3f(float(d.x), float(d.y), float(d.z));
        return b.vertex(Vec3(centre.x + radius * d.x, centre.y + radius * d.y, radius + radius * d.z), n);
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vec3f n;
            const unsigned a = at(r, s, n), c = at(r + 1, s, n), d = at(r + 1, s + 1, n), e = at(r, s + 1, n);
            // At the top pole a and e are the same point, and at the bottom pole c and d are, so
            // one triangle of the cell would have no area and is left out. Of the 10 rings, 9 keep
            // each kind, which makes 2 * 9 * 16 = 288 triangles.
            if (r > 0)
                b.triangle(a, c, e);
            if (r + 1 < rings)
                b.triangle(e, c, d);
        }
}

// The built-in model's shape (a cone of radius 0.3 per unit of height),
// standing on its ring with the tip up.
void Cone(zyl::TriangleMesh& mesh, double height)
{
    ObjectMeshBuilder b(mesh, true);
    const int n = 10;
    const double r = 0.3 * height;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n, am = 0.5 * (a0 + a1);
        // The slope fixes these factors: with a radius of 0.3 per unit of height the normal points
        // along (1, 0.3) outwards and up, which is about (0.96, 0.29) at unit length.
        const Vec3f normal(float(std::cos(am) * 0.96), float(std::sin(am) * 0.96), 0.29f);
        b.triangle(b.vertex(Vec3(r * std::cos(a0), r * std::sin(a0), 0), normal),
                   b.vertex(Vec3(r * std::cos(a1), r * std::sin(a1), 0), normal), b.vertex(Vec3(0, 0, height), normal));
    }
}

// Adds two parts, walls and roof, so that each can have its own material. The block is 1.2 times
// as high as it is wide: a side of 10 gives a height of 12.
void Block(StyleSample& out, const FacadeStyle& f, const Vec2& at, double side, const CatalogueCollection* collection)
{
    StyleSample::Part walls, roof;
    walls.material = MaterialOr(f.wallMaterial, f.wallColor, collection);
    roof.material = MaterialOr(f.roofMaterial, f.roofColor, collection);
    Prism(*walls.mesh, roof.mesh.get(),
          Rectangle(at.x - 0.5 * side, at.y - 0.5 * side, at.x + 0.5 * side, at.y + 0.5 * side), 0.0, 1.2 * side);
    out.parts.push_back(std::move(walls));
    out.parts.push_back(std::move(roof));
}

} // namespace

StyleSample StyleSample::Make(const StyleBase& style, const CatalogueCollection* collection)
{
    StyleSample out;
    Part part;
    // The static_casts below rely on getCatalogueType naming the real class of the style; a type
    // that reports another's catalogue would be read as the wrong class.
    switch (style.getCatalogueType()) {
    case StreetCatalogue:
    case RailwayCatalogue: {
        double width = 7.0;
        zyl::Color4B colour;
        if (const auto* s = dynamic_cast<const StreetStyle*>(&style)) {
            width = s->width();
            colour = s->color;
        } else if (const auto* r = dynamic_cast<const RailwayStyle*>(&style)) {
            width = r->width();
            colour = r->color;
        }
        // A width of zero, NaN or infinity would spoil the mesh and the box, so 1 is used instead.
        // The line's length follows the width, so narrow and wide styles keep the same
        // proportions: 7 gives a length of 28.
        width = std::isfinite(width) && width > 0 ? width : 1.0;
        Ribbon(*part.mesh, Bend(4.0 * width), width, 0.0);
        part.material = Lit(colour);
        break;
    }
    case BarrierCatalogue: {
        const auto& s = static_cast<const BarrierStyle&>(style);
        const double h = std::isfinite(s.height) && s.height > 0 ? s.height : 1.0;
        const double t = std::isfinite(s.thickness) && s.thickness > 0 ? s.thickness : 0.1;
        // The line grows with the height: h = 2 runs through (-4, -3), (0, 0) and (4, -2).
        Wall(*part.mesh, {Vec2(-2 * h, -1.5 * h), Vec2(0, 0), Vec2(2 * h, -1.0 * h)}, t, h);
        part.material = MaterialOr(s.material, s.color, collection);
        break;
    }
    case PipelineCatalogue: {
        const auto& s = static_cast<const PipelineStyle&>(style);
        const double w = std::isfinite(s.sizeX) && s.sizeX > 0 ? s.sizeX : 0.5;
        const double h = std::isfinite(s.sizeY) && s.sizeY > 0 ? s.sizeY : 0.5;
        // The length follows the larger size: 0.4 by 0.6 gives a tube 3 long.
        Tube(*part.mesh, 5.0 * std::max(w, h), w, h, s.sides);
        part.material = Lit(s.color);
        break;
    }
    case PipeConnectorCatalogue: {
        const auto& s = static_cast<const PipeConnectorStyle&>(style);
        const double x = std::isfinite(s.sizeX) && s.sizeX > 0 ? s.sizeX : 1.0;
        const double y = std::isfinite(s.sizeY) && s.sizeY > 0 ? s.sizeY : 1.0;
        const double z = std::isfinite(s.height) && s.height > 0 ? s.height : 1.0;
        Prism(*part.mesh, nullptr, Rectangle(-0.5 * x, -0.5 * y, 0.5 * x, 0.5 * y), 0.0, z);
        part.material = Lit(s.color);
        break;
    }
    case WaterAreaCatalogue: {
        const auto& s = static_cast<const WaterAreaStyle&>(style);
        ObjectMeshBuilder b(*part.mesh, true);
        const Vec3f up(0, 0, 1);
        b.fan({b.vertex(Vec3(-10, -10, 0), up), b.vertex(Vec3(10, -10, 0), up), b.vertex(Vec3(10, 10, 0), up),
               b.vertex(Vec3(-10, 10, 0), up)});
        part.material = Lit(s.color, s.effect);
        break;
    }
    case FacadeCatalogue: Block(out, static_cast<const FacadeStyle&>(style), Vec2(0, 0), 10.0, collection); break;
    case FacadeThemeCatalogue: {
        const auto& s = static_cast<const FacadeTheme&>(style);
        int n = 0;
        for (const std::wstring& ref : s.facades) {
            const FacadeStyle* f = collection ? collection->resolveFacadeStyleID(ref) : nullptr;
            // A reference that is not found takes no place in the row, so the blocks stay evenly
            // spaced.
            if (!f)
                continue;
            // Up to three blocks stand at x = 0, 12 and 24; being 10 wide, they leave gaps of 2.
            Block(out, *f, Vec2(12.0 * n, 0), 10.0, collection);
            if (++n == 3)
                break;
        }
        // A theme with no usable facade still gets one block, with the default facade's colours;
        // the null collection rules out any material lookup.
        if (n == 0)
            Block(out, FacadeStyle(), Vec2(0, 0), 10.0, nullptr);
        break;
    }
    case MaterialCatalogue: {
        const auto& s = static_cast<const Material&>(style);
        Ball(*part.mesh, Vec2(0, 0), 1.0);
        part.material = Lit(s.color, zyl::BuiltInStyles::IsWaterEffect(s.effect) ? s.effect : std::wstring());
        if (!s.texture.empty()) {
            zyl::EffectDefinition::Texture t;
            t.fileName = s.texture;
            part.material.textures.push_back(t);
        }
        break;
    }
    case MaterialGroupCatalogue: {
        const auto& s = static_cast<const MaterialGroupStyle&>(style);
        int n = 0;
        for (const std::wstring& ref : s.materials) {
            Part ball;
            // Up to four balls of radius 1 sit at x = 0, 2.4, 4.8 and 7.2, with gaps of 0.4.
            // Unlike a theme's facades, a material that is not found keeps its place and appears
            // as a grey ball.
            Ball(*ball.mesh, Vec2(2.4 * n, 0), 1.0);
            ball.material = MaterialOr(ref, zyl::Color4B(200, 200, 200, 255), collection);
            out.parts.push_back(std::move(ball));
            if (++n == 4)
                break;
        }
        break;
    }
    case InstancedModelCatalogue: {
        const auto& s = static_cast<const InstancedModelStyle&>(style);
        out.modelHeight = std::isfinite(s.height) && s.height > 0 ? s.height : 1.0;
        // Built-in models and an empty file name are drawn as a cone. For any other file only the
        // name and the height are passed on: no part is added and the box is never grown, so
        // callers must cope with both.
        if (zyl::BuiltInStyles::IsInstanceModel(s.modelFile) || s.modelFile.empty()) {
            Cone(*part.mesh, out.modelHeight);
            part.material = Lit(zyl::Color4B(70, 130, 60, 255));
        } else {
            out.modelFile = s.modelFile;
        }
        break;
    }
    default: break;
    }
    // The part is still empty for the types that fill out.parts themselves, for a model file and
    // for unknown types; adding it then would leave a part without geometry.
    if (!part.mesh->positions.empty())
        out.parts.push_back(std::move(part));
    for (const Part& p : out.parts)
        for (uint64_t i = 0; i < p.mesh->positions.size(); ++i)
            out.box.grow(p.mesh->positions[i]);
    return out;
}

zyl::Color4B StyleSample::MainColor(const StyleBase& style, const CatalogueCollection* collection)
{
    switch (style.getCatalogueType()) {
    case StreetCatalogue: return static_cast<const StreetStyle&>(style).color;
    case RailwayCatalogue: return static_cast<const RailwayStyle&>(style).color;
    case BarrierCatalogue: return static_cast<const BarrierStyle&>(style).color;
    case PipelineCatalogue: return static_cast<const PipelineStyle&>(style).color;
    case PipeConnectorCatalogue: return static_cast<const PipeConnectorStyle&>(style).color;
    case WaterAreaCatalogue: return static_cast<const WaterAreaStyle&>(style).color;
    case FacadeCatalogue: return static_cast<const FacadeStyle&>(style).wallColor;
    case MaterialCatalogue: return static_cast<const Material&>(style).color;
    case FacadeThemeCatalogue: {
        const auto& s = static_cast<const FacadeTheme&>(style);
        // Only the first facade is tried, while Make moves on to the next; an empty theme, a null
        // collection or an unknown reference gives the default facade's wall colour.
        const FacadeStyle* f =
            collection && !s.facades.empty() ? collection->resolveFacadeStyleID(s.facades[0]) : nullptr;
        return f ? f->wallColor : FacadeStyle().wallColor;
    }
    case MaterialGroupCatalogue: {
        const auto& s = static_cast<const MaterialGroupStyle&>(style);
        const Material* m =
            collection && !s.materials.empty() ? collection->resolveMaterialID(s.materials[0]) : nullptr;
        return m ? m->color : Material().color;
    }
    // The same green as the cone in Make; change both together.
    case InstancedModelCatalogue: return zyl::Color4B(70, 130, 60, 255);
    default: return zyl::Color4B(128, 128, 128, 255);
    }
}

std::wstring StyleSample::TextureFile(const StyleBase& style, const CatalogueCollection* collection)
{
    // An empty result means no texture. Only materials, and groups through their first material,
    // can give a name; facades give none even when their wall material has a texture.
    if (const auto* m = dynamic_cast<const Material*>(&style))
        return m->texture;
    if (const auto* g = dynamic_cast<const MaterialGroupStyle*>(&style)) {
        const Material* m =
            collection && !g->materials.empty() ? collection->resolveMaterialID(g->materials[0]) : nullptr;
        return m ? m->texture : std::wstring();
    }
    return std::wstring();
}

} // namespace SmartCity
