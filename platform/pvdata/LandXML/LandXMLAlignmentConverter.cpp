/*
 * Turns LandXML plan geometry into one polyline. convert walks the elements in file order and
 * gives each to the code for its kind, which checks the points it needs and has one
 * AlignmentSampler append vertices to a shared path. The path is copied into the buffer after the
 * last element has succeeded, so a failure yields an exception and no partial line. Point
 * references must be resolved beforehand, because a point with fewer than two coordinates counts
 * as missing here.
 */
#include "LandXMLAlignmentConverter.h"

#include "AlignmentSampler.h"
#include "LandXML/LXAlignment.h"

#include "GeometryBuffer.h"

#include <cmath>
#include <string>
#include <vector>

namespace zyl {

namespace {

using Point = AlignmentSampler::Point;

// Gives the error messages their subject: the element name, followed by the quoted name attribute
// when there is one.
std::wstring Describe(const LX::GeomElement& element)
{
    std::wstring text = element.elementName();
    if (!element.name.empty())
        text += L" '" + LX::ShownName(element.name) + L"'";
    return text;
}

// The plan position of a point of the element; LX::Exception when the file
// left it out or its reference could not be resolved.
Point Required(const LX::GeomElement& element, const std::unique_ptr<LX::Point>& point, const wchar_t* tag)
{
    if (!point || point->count() < 2)
        throw LX::Exception(Describe(element) + L" has no " + tag + L" point.");
    const Point p(point->x(), point->y());
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        throw LX::Exception(Describe(element) + L" has a " + tag + L" point that is not a number.");
    return p;
}

// Tests presence alone, not whether the numbers are finite. A Center that holds NaN therefore
// counts as present and makes Required throw, instead of falling back to the PI.
bool Present(const std::unique_ptr<LX::Point>& point)
{
    return point && point->count() >= 2;
}

double Cross(const Point& a, const Point& b)
{
    return a.x * b.y - a.y * b.x;
}
double Length(const Point& a)
{
    return std::hypot(a.x, a.y);
}

void Curve(const AlignmentSampler& sampler, const LX::Curve& curve, std::vector<Point>& path)
{
    const Point start = Required(curve, curve.start, L"Start");
    const Point end = Required(curve, curve.end, L"End");
    const bool ccw = !curve.clockwise();
    if (Present(curve.center)) {
        sampler.arc(start, Required(curve, curve.center, L"Center"), end, ccw, path);
        return;
    }
    // The centre from the tangents: it lies on the normal at Start, at the
    // radius that the tangent length and the deflection give.
    if (!Present(curve.pi))
        throw LX::Exception(Describe(curve) + L" has neither a Center nor a PI point.");
    const Point pi = Required(curve, curve.pi, L"PI");
    const Point in = pi - start;
    const Point out = end - pi;
    const double tangent = Length(in);
    // The signed angle from the incoming to the outgoing tangent, positive for a left turn. With
    // Start (0,0), PI (10,0) and End (10,10) it is 90 degrees, the radius is 10 / tan(45) = 10 and
    // the centre is (0,10).
    const double deflection = std::atan2(Cross(in, out), in.x * out.x + in.y * out.y);
    // Without a tangent length or a deflection the radius has no finite value, so the curve is
    // drawn as its chord. The negated comparison also catches a NaN.
    if (!(tangent > 0.0) || std::fabs(deflection) < 1e-12) {
        sampler.line(start, end, path);
        return;
    }
    const double radius = tangent / std::tan(std::fabs(deflection) / 2.0);
    const Point unit = in / tangent;
    const Point left(-unit.y, unit.x);
    // The centre lies left of the tangent for a left turn and right of it otherwise. In this
    // branch the side and the direction both come from the deflection, not from rot.
    const Point center = deflection > 0.0 ? start + left * radius : start - left * radius;
    sampler.arc(start, center, end, deflection > 0.0, path);
}

// An absent, infinite, NaN or zero radius means straight, curvature 0. The sign of the radius is
// dropped because the caller applies the turning direction: 250 and -250 both give 0.004.
double Curvature(const std::optional<double>& radius)
{
    if (!radius || !std::isfinite(*radius) || *radius == 0.0)
        return 0.0;
    return 1.0 / std::fabs(*radius);
}

void Spiral(const AlignmentSampler& sampler, const LX::Spiral& spiral, std::vector<Point>& path)
{
    const Point start = Required(spiral, spiral.start, L"Start");
    if (!spiral.length || !(*spiral.length > 0.0) || !std::isfinite(*spiral.length))
        throw LX::Exception(Describe(spiral) + L" has no length.");
    const double length = *spiral.length;
    const double sign = spiral.clockwise() ? -1.0 : 1.0;
    const double k0 = sign * Curvature(spiral.radiusStart);
    const double k1 = sign * Curvature(spiral.radiusEnd);
    double heading = 0.0;
    if (Present(spiral.pi)) {
        const Point toPi = Required(spiral, spiral.pi, L"PI") - start;
        // A PI that coincides with Start gives no direction, so control falls through to the
        // placement by End.
        if (Length(toPi) > 0.0) {
            heading = std::atan2(toPi.y, toPi.x);
            sampler.spiral(start, heading, length, k0, k1, path);
            return;
        }
    }
    // No usable PI: turn the spiral about Start until it ends at End.
    const Point chord = Required(spiral, spiral.end, L"End") - start;
    const Point local = sampler.spiralEnd(length, k0, k1);
    if (!(Length(chord) > 0.0) || !(Length(local) > 0.0))
        throw LX::Exception(Describe(spiral) + L" cannot be placed: its start and end coincide.");
    // Turns the spiral's own end direction onto the chord: a chord at 90 degrees and a local end
    // at 10 degrees give a heading of 80. Just the directions are matched, so End fixes the
    // heading but not the length.
    heading = std::atan2(chord.y, chord.x) - std::atan2(local.y, local.x);
    sampler.spiral(start, heading, length, k0, k1, path);
}

void IrregularLine(const AlignmentSampler& sampler, const LX::IrregularLine& line, std::vector<Point>& path)
{
    const Point start = Required(line, line.start, L"Start");
    // Single vertices are passed as lines of zero length, so they go through the same joining in
    // the sampler as the other elements.
    sampler.line(start, start, path);
    if (line.dimension >= 2) {
        const size_t d = static_cast<size_t>(line.dimension);
        for (size_t i = 0; i + d <= line.points.size(); i += d) {
            // The list holds northing before easting, so the second number is x: "4000 1000"
            // becomes the point (1000, 4000). In a 3D list the third number, the elevation, is
            // stepped over.
            const Point p(line.points[i + 1], line.points[i]);
            // A list point that is not finite is left out, whereas a bad Start or End makes
            // Required throw.
            if (std::isfinite(p.x) && std::isfinite(p.y))
                sampler.line(p, p, path);
        }
    }
    const Point end = Required(line, line.end, L"End");
    sampler.line(end, end, path);
}

void Chain(const AlignmentSampler& sampler, const LX::Chain& chain, std::vector<Point>& path)
{
    for (const LX::Point& point : chain.points) {
        if (point.count() < 2)
            throw LX::Exception(Describe(chain) + L" names a point the document does not hold.");
        const Point p(point.x(), point.y());
        sampler.line(p, p, path);
    }
}

} // namespace

// The budget is borrowed, not owned. It must stay alive as long as convert is called, and is
// shared by those calls.
LandXMLAlignmentConverter::LandXMLAlignmentConverter(double chordError, CurveBudget* budget)
    : m_chordError(chordError)
    , m_budget(budget)
{
}

std::shared_ptr<GeometryBuffer> LandXMLAlignmentConverter::convert(const LX::Alignment* alignment) const
{
    if (!alignment)
        throw LX::Exception(L"No alignment to convert.");
    if (!alignment->coordGeom)
        throw LX::Exception(L"Alignment '" + LX::ShownName(alignment->name) +
                            L"' has no horizontal geometry (CoordGeom).");
    return convert(alignment->coordGeom.get());
}

std::shared_ptr<GeometryBuffer> LandXMLAlignmentConverter::convert(const LX::CoordGeom* geometry) const
{
    auto buffer = std::make_shared<GeometryBuffer>(8, VexaDimensionality_XY, true);
    buffer->SetGeometryType(VexaGeometryType_LineString);
    // No geometry yields an empty buffer here, while the overload for an alignment throws when the
    // CoordGeom is absent.
    if (!geometry)
        return buffer;
    const AlignmentSampler sampler(m_chordError, m_budget);
    std::vector<Point> path;
    for (const auto& element : geometry->elements) {
        if (!element)
            continue;
        try {
            switch (element->kind()) {
            case LX::GeomElement::Kind::Line: {
                const auto& line = static_cast<const LX::Line&>(*element);
                sampler.line(Required(line, line.start, L"Start"), Required(line, line.end, L"End"), path);
                break;
            }
            case LX::GeomElement::Kind::Curve: Curve(sampler, static_cast<const LX::Curve&>(*element), path); break;
            case LX::GeomElement::Kind::Spiral: Spiral(sampler, static_cast<const LX::Spiral&>(*element), path); break;
            case LX::GeomElement::Kind::IrregularLine:
                IrregularLine(sampler, static_cast<const LX::IrregularLine&>(*element), path);
                break;
            case LX::GeomElement::Kind::Chain: Chain(sampler, static_cast<const LX::Chain&>(*element), path); break;
            }
        } catch (const CurveBudgetExhausted& e) {
            const std::string why = e.what();
            // Rethrown as LX::Exception so that the message names the element at which the budget
            // ran out.
            throw LX::Exception(Describe(*element) + L" was not converted: " + std::wstring(why.begin(), why.end()) +
                                L".");
        }
    }
    // The flag is true for the first vertex alone, which keeps all elements in one continuous
    // line.
    for (size_t i = 0; i < path.size(); ++i)
        buffer->AddPoint(i == 0, path[i].x, path[i].y, 0.0);
    buffer->RecomputeBBox();
    return buffer;
}

} // namespace zyl
