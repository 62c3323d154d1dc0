/*
 * Makes coordinate systems from dictionary codes or WKT texts, and derives transforms, WKT and the
 * catalogue from them. A code leads straight to a dictionary entry whose fields are copied. A WKT
 * is parsed by PROJ, reduced to its horizontal part and matched with the dictionary; a match goes
 * on through CreateFromCode, and otherwise the fields are filled from what PROJ reports. Local
 * systems are described by their unit scale and carry no PROJ definition, so they take a separate
 * branch in most steps.
 */
#include "TzCoordinateSystemFactory.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include "TzCoordinateSystem.h"
#include "TzCoordinateSystemCatalog.h"
#include "TzCoordinateSystemDictionary.h"
#include "TzCoordinateSystemException.h"
#include "TzCoordinateSystemTransform.h"
#include "TzCoordinateSystemUnits.h"
#include "TzProjContext.h"

namespace tezora {

namespace {

// PROJ's identification confidence from which a WKT counts as the EPSG system:
// 70 = equivalent, though some names or details are missing (ESRI texts).
constexpr int IdentifyConfidence = 70;
// Below it, a candidate still counts when it is equivalent apart from names
// and axis order.
constexpr int LowestConfidence = 25;

// Maps the EPSG number of a projection method to the engine's key. An unlisted method keeps its
// number in the key: 9809 becomes "M9809", and a method without a number, passed as 0, becomes
// "M0".
std::string projectionKeyOfMethod(int method)
{
    switch (method) {
    case 9807: return "TM";
    case 9801: return "LM1SP";
    case 9802: return "LM";
    case 9804: return "MRCAT";
    case 9805: return "MRCAT2SP";
    case 1024: return "PSEUDO-MERCATOR";
    case 9806: return "CSINI";
    default: return "M" + std::to_string(method);
    }
}

// The extent of a projected system: its area of use (degrees) carried into
// its own coordinates; the whole plane when PROJ cannot.
void projectedExtent(PJ_CONTEXT* ctx, const std::string& definition, double w, double s, double e, double n,
                     double& minX, double& minY, double& maxX, double& maxY)
{
    // Set first because each PROJ step below may fail; a null handle is passed down the chain and
    // the outputs then keep these limits.
    minX = minY = -DBL_MAX;
    maxX = maxY = DBL_MAX;
    TzPjPtr geo(proj_create(ctx, "EPSG:4326"));
    TzPjPtr dst(proj_create(ctx, definition.c_str()));
    TzPjPtr op(geo && dst ? proj_create_crs_to_crs_from_pj(ctx, geo.get(), dst.get(), nullptr, nullptr) : nullptr);
    // EPSG:4326 puts latitude first. Normalizing makes the operation take longitude, latitude and
    // return east, north, which is the order of the arguments and results below.
    TzPjPtr norm(op ? proj_normalize_for_visualization(ctx, op.get()) : nullptr);
    double x0, y0, x1, y1;
    // The 21 is the number of extra points tried along each edge: a straight edge in degrees may
    // curve in the projection and reach beyond its corners. Results that are not finite are
    // refused, so the wide limits stay.
    if (norm && proj_trans_bounds(ctx, norm.get(), PJ_FWD, w, s, e, n, &x0, &y0, &x1, &y1, 21) && std::isfinite(x0) &&
        std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
        minX = x0;
        minY = y0;
        maxX = x1;
        maxY = y1;
    }
}

std::string wktErrors(PROJ_STRING_LIST errors)
{
    std::string text;
    // The list ends with a null pointer and may itself be null, which gives an empty text. Several
    // messages are joined as "first; second".
    for (int i = 0; errors && errors[i]; ++i)
        text += (text.empty() ? "" : "; ") + std::string(errors[i]);
    return text;
}

// Same system once both are in x = east order (WKT 1 drops the axis order of
// systems such as EPSG:31467, which PROJ's identification then rates low).
bool equivalentInMapOrder(PJ_CONTEXT* ctx, const PJ* a, const PJ* b)
{
    TzPjPtr na(proj_normalize_for_visualization(ctx, a));
    TzPjPtr nb(proj_normalize_for_visualization(ctx, b));
    return na && nb && proj_is_equivalent_to_with_ctx(ctx, na.get(), nb.get(), PJ_COMP_EQUIVALENT) != 0;
}

// The dictionary system that a parsed WKT describes: the EPSG code that the
// text names itself, else PROJ's identification.
const TzDictionaryEntry* identify(PJ_CONTEXT* ctx, const PJ* crs, const TzCoordinateSystemDictionary& dict)
{
    // A text that carries the identifier EPSG 31467 is looked up under 31467 directly. When the
    // dictionary lacks that number, the search below still runs.
    const char* auth = proj_get_id_auth_name(crs, 0);
    const char* own = proj_get_id_code(crs, 0);
    if (auth && own && std::string(auth) == "EPSG")
        if (const TzDictionaryEntry* e = dict.FindEpsg(std::atoi(own)))
            return e;

    const TzDictionaryEntry* entry = nullptr;
    int* confidence = nullptr;
    PJ_OBJ_LIST* candidates = proj_identify(ctx, crs, "EPSG", nullptr, &confidence);
    const int count = candidates ? proj_list_get_count(candidates) : 0;
    // The confidence array runs parallel to the candidate list, so positions are sorted instead of
    // the list itself. Confidences 25, 90 and 20 give the order 1, 0; the last is below the limit.
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        if (confidence[i] >= LowestConfidence)
            order.push_back(i);
    // The stable sort leaves candidates of equal confidence in PROJ's order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return confidence[a] > confidence[b]; });
    for (int i : order) {
        TzPjPtr match(proj_list_get(ctx, candidates, i));
        const char* id = match ? proj_get_id_code(match.get(), 0) : nullptr;
        const TzDictionaryEntry* e = id ? dict.FindEpsg(std::atoi(id)) : nullptr;
        // A candidate that the dictionary does not hold is passed over, even the best one, so a
        // lower-rated system may be chosen.
        if (!e)
            continue;
        if (confidence[i] >= IdentifyConfidence || equivalentInMapOrder(ctx, crs, match.get())) {
            entry = e;
            // Leaves by break rather than return, so that the list and the confidence array are
            // freed below.
            break;
        }
    }
    if (candidates)
        proj_list_destroy(candidates);
    proj_int_list_destroy(confidence);
    return entry;
}

} // namespace

TzCoordinateSystemFactory::TzCoordinateSystemFactory() = default;

std::string TzCoordinateSystemFactory::GetDictionaryFolder()
{
    return TzCoordinateSystemDictionary::Folder();
}

// Turns a failed load into an exception for the methods that cannot work without a dictionary; the
// reason is the one stored by the first load.
const TzCoordinateSystemDictionary& TzCoordinateSystemFactory::dictionary() const
{
    std::string error;
    const TzCoordinateSystemDictionary* d = TzCoordinateSystemDictionary::Get(&error);
    if (!d)
        throw TzCoordinateSystemException("No coordinate-system dictionary", error);
    return *d;
}

std::shared_ptr<TzCoordinateSystem> TzCoordinateSystemFactory::CreateFromCode(const std::string& code) const
{
    const TzDictionaryEntry* e = dictionary().FindCode(code);
    if (!e)
        throw TzCoordinateSystemException("Unknown coordinate system code", code);

    // The constructor is private and open to this factory as a friend, hence new instead of
    // std::make_shared.
    std::shared_ptr<TzCoordinateSystem> cs(new TzCoordinateSystem());
    cs->m_code = e->code;
    cs->m_description = e->description;
    cs->m_projection = e->projection;
    cs->m_projectionCode = e->projectionCode;
    cs->m_unitName = e->unitName;
    cs->m_unitScale = e->unitScale;
    cs->m_unitCode = e->unitCode;
    cs->m_categories = e->categories;
    cs->m_epsg = e->epsg;
    // The bounds of a local entry are taken as they stand, and the return comes before any use of
    // PROJ; m_definition stays empty.
    if (e->isLocal()) {
        cs->m_kind = TzCoordinateSystem::Kind::Local;
        cs->m_minX = e->west;
        cs->m_minY = e->south;
        cs->m_maxX = e->east;
        cs->m_maxY = e->north;
        return cs;
    }
    cs->m_definition = "EPSG:" + std::to_string(e->epsg);
    PJ_CONTEXT* ctx = TzProjContext::ForThisThread();
    // The object serves as a check that PROJ knows the number, so an unknown one fails here and
    // not at the first transform.
    TzPjPtr crs(proj_create(ctx, cs->m_definition.c_str()));
    if (!crs)
        throw TzCoordinateSystemException("PROJ does not know the system of " + code, TzProjContext::LastError(ctx));
    if (e->projectionCode == TzCoordinateSystem::ProjectionLonLat) {
        cs->m_kind = TzCoordinateSystem::Kind::Geographic;
        cs->m_minX = e->west;
        cs->m_minY = e->south;
        cs->m_maxX = e->east;
        cs->m_maxY = e->north;
    } else {
        cs->m_kind = TzCoordinateSystem::Kind::Projected;
        // The dictionary gives the bounds of a projected system in degrees, so they have to be
        // carried into its own unit.
        projectedExtent(ctx, cs->m_definition, e->west, e->south, e->east, e->north, cs->m_minX, cs->m_minY, cs->m_maxX,
                        cs->m_maxY);
    }
    return cs;
}

std::shared_ptr<TzCoordinateSystem> TzCoordinateSystemFactory::Create(const std::string& wkt) const
{
    // The text is parsed before the dictionary is asked for: while the
    // dictionary is still being read on its own thread, the parse runs.
    PJ_CONTEXT* ctx = TzProjContext::ForThisThread();
    PROJ_STRING_LIST warnings = nullptr, errors = nullptr;
    // Without strict validation PROJ accepts WKT texts that deviate somewhat from the standard.
    const char* const options[] = {"STRICT=NO", nullptr};
    TzPjPtr crs(proj_create_from_wkt(ctx, wkt.c_str(), options, &warnings, &errors));
    // The messages are copied into a string before the lists are freed, because the exception
    // below still needs them.
    const std::string errorText = wktErrors(errors);
    proj_string_list_destroy(warnings);
    proj_string_list_destroy(errors);
    if (!crs)
        throw TzCoordinateSystemException("Not a coordinate system WKT", errorText);

    // The horizontal system: a WKT 1 TOWGS84 clause makes a bound system,
    // a height makes a compound one.
    TzPjPtr base;
    // For a bound system the full text stays the definition, so its datum shift still counts in
    // transforms, while base is the system inside. For a compound one the definition becomes the
    // horizontal part alone, which drops the height.
    std::string definition = wkt;
    switch (proj_get_type(crs.get())) {
    case PJ_TYPE_BOUND_CRS: base.reset(proj_get_source_crs(ctx, crs.get())); break;
    case PJ_TYPE_COMPOUND_CRS: {
        base.reset(proj_crs_get_sub_crs(ctx, crs.get(), 0));
        const char* w = base ? proj_as_wkt(ctx, base.get(), PJ_WKT2_2019, nullptr) : nullptr;
        if (w)
            definition = w;
        break;
    }
    default: base.reset(proj_clone(ctx, crs.get())); break;
    }
    if (!base)
        throw TzCoordinateSystemException("Not a coordinate system WKT", TzProjContext::LastError(ctx));

    const PJ_TYPE type = proj_get_type(base.get());
    TzPjPtr axes(proj_crs_get_coordinate_system(ctx, base.get()));
    // The factor converts to metres or radians: 0.3048 for a foot, about 0.01745 for a degree. The
    // first axis speaks for the whole system.
    double unitFactor = 1.0;
    const char* unitNamePtr = nullptr;
    if (!axes || !proj_cs_get_axis_info(ctx, axes.get(), 0, nullptr, nullptr, nullptr, &unitFactor, &unitNamePtr,
                                        nullptr, nullptr))
        throw TzCoordinateSystemException("The WKT has no usable axes", TzProjContext::LastError(ctx));
    // The name belongs to the axes object, so it is copied.
    const std::string unitName = unitNamePtr ? unitNamePtr : "";

    const TzCoordinateSystemDictionary& dict = dictionary();
    std::shared_ptr<TzCoordinateSystem> cs;
    if (type == PJ_TYPE_ENGINEERING_CRS) {
        // A local system is recognised by its unit scale alone; the name in the WKT plays no part,
        // and the result carries the dictionary's code and description.
        if (const TzDictionaryEntry* e = dict.FindLocalByScale(unitFactor))
            return CreateFromCode(e->code);
        cs.reset(new TzCoordinateSystem());
        cs->m_kind = TzCoordinateSystem::Kind::Local;
        cs->m_projection = "NERTH";
        cs->m_projectionCode = TzCoordinateSystem::ProjectionNonEarth;
        const TzLinearUnit* unit = TzLinearUnit::FromMetres(unitFactor);
        // A scale that matches no known linear unit gets the code for other units and keeps the
        // name from the text.
        cs->m_unitCode = unit ? unit->code : TzOtherUnitCode;
        cs->m_unitName = unit ? unit->name : unitName;
        cs->m_unitScale = unitFactor;
        // Without a dictionary entry there is no extent to copy, so a wide square around the
        // origin is used, in the system's own unit.
        cs->m_minX = cs->m_minY = -1e10;
        cs->m_maxX = cs->m_maxY = 1e10;
        const char* name = proj_get_name(base.get());
        cs->m_description = name ? name : "";
        return cs;
    }
    const bool geographic = type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
    // Other kinds, such as geocentric systems, are refused. The error quotes the first 80
    // characters, since a WKT can be long.
    if (!geographic && type != PJ_TYPE_PROJECTED_CRS)
        throw TzCoordinateSystemException("Not a geographic, projected or local coordinate system", wkt.substr(0, 80));

    const TzDictionaryEntry* entry = identify(ctx, base.get(), dict);
    if (entry && !entry->isLocal()) {
        cs = CreateFromCode(entry->code);
        // Replaces the "EPSG:n" definition set by CreateFromCode with the parsed text, so that
        // details of its own, such as a datum shift, take part in transforms. Code, unit and
        // extent remain those of the dictionary.
        cs->m_definition = definition;
        return cs;
    }

    cs.reset(new TzCoordinateSystem());
    cs->m_definition = definition;
    const char* name = proj_get_name(base.get());
    cs->m_description = name ? name : "";
    double w = -180, s = -90, e = 180, n = 90;
    // PROJ reports -1000 for bounds it does not know, so a successful call alone does not prove
    // that there is an area.
    const bool hasArea = proj_get_area_of_use(ctx, base.get(), &w, &s, &e, &n, nullptr) && w > -1000;
    // An area across the 180th meridian, such as 170 to -170, has its west greater than its east.
    // A minimum and maximum cannot express that, so it is widened to all longitudes.
    if (hasArea && w > e) {
        w = -180;
        e = 180;
    }
    if (geographic) {
        cs->m_kind = TzCoordinateSystem::Kind::Geographic;
        cs->m_projection = "LL";
        cs->m_projectionCode = TzCoordinateSystem::ProjectionLonLat;
        // Compared with a tolerance because the factor is read from decimal text. Grads, at about
        // 0.0157, fall under other units and keep their own name.
        const bool degrees = std::fabs(unitFactor - M_PI / 180.0) < 1e-12;
        cs->m_unitCode = degrees ? TzDegreeUnitCode : TzOtherUnitCode;
        cs->m_unitName = degrees ? "Degree" : unitName;
        cs->m_unitScale = unitFactor;
        // The world bounds are written out again because the failed query may have overwritten w,
        // s, e and n.
        cs->m_minX = hasArea ? w : -180;
        cs->m_minY = hasArea ? s : -90;
        cs->m_maxX = hasArea ? e : 180;
        cs->m_maxY = hasArea ? n : 90;
        return cs;
    }
    cs->m_kind = TzCoordinateSystem::Kind::Projected;
    TzPjPtr conversion(proj_crs_get_coordoperation(ctx, base.get()));
    const char* methodCode = nullptr;
    // Stays 0 when PROJ gives no code for the method; the key is then "M0".
    int method = 0;
    if (conversion && proj_coordoperation_get_method_info(ctx, conversion.get(), nullptr, nullptr, &methodCode) &&
        methodCode)
        method = std::atoi(methodCode);
    // A projection PROJ has no formulas for parses but transforms nothing.
    if (!conversion || !proj_coordoperation_is_instantiable(ctx, conversion.get())) {
        const char* methodName = nullptr;
        if (conversion)
            proj_coordoperation_get_method_info(ctx, conversion.get(), &methodName, nullptr, nullptr);
        // Thrown here so that a system that could never transform a point is not handed out; the
        // text's start stands in when the method has no name.
        throw TzCoordinateSystemException("The projection of the WKT cannot be computed",
                                          methodName ? methodName : wkt.substr(0, 80));
    }
    cs->m_projection = projectionKeyOfMethod(method);
    // Here the number is the EPSG method code, whereas a system from the dictionary takes it from
    // the file's own column.
    cs->m_projectionCode = method;
    const TzLinearUnit* unit = TzLinearUnit::FromMetres(unitFactor);
    cs->m_unitCode = unit ? unit->code : TzOtherUnitCode;
    cs->m_unitName = unit ? unit->name : unitName;
    cs->m_unitScale = unitFactor;
    if (hasArea) {
        // Uses definition and not the whole input, so for a compound WKT the extent is worked out
        // for the horizontal part.
        projectedExtent(ctx, definition, w, s, e, n, cs->m_minX, cs->m_minY, cs->m_maxX, cs->m_maxY);
    } else {
        cs->m_minX = cs->m_minY = -DBL_MAX;
        cs->m_maxX = cs->m_maxY = DBL_MAX;
    }
    return cs;
}

bool TzCoordinateSystemFactory::IsValid(const std::string& text) const
{
    try {
        // Codes are tried first, which spares a parse. A dictionary that cannot be loaded throws
        // inside the try, so every text then counts as invalid.
        if (dictionary().FindCode(text))
            return true;
        return Create(text) != nullptr;
    } catch (const TzCoordinateSystemException&) {
        return false;
    }
}

std::shared_ptr<TzCoordinateSystemTransform>
TzCoordinateSystemFactory::GetTransform(const TzCoordinateSystem& source, const TzCoordinateSystem& target) const
{
    const bool srcLocal = source.GetKind() == TzCoordinateSystem::Kind::Local;
    const bool dstLocal = target.GetKind() == TzCoordinateSystem::Kind::Local;
    // A local system has no place on the earth, so nothing links it to the other kinds. The caller
    // gets null here, not an exception, and must test for it.
    if (srcLocal != dstLocal)
        return nullptr;
    // Between local systems a transform is a plain scale: from feet (0.3048) to metres (1) the
    // factor is 0.3048.
    if (srcLocal)
        return std::shared_ptr<TzCoordinateSystemTransform>(
            new TzCoordinateSystemTransform(source.GetUnitScale() / target.GetUnitScale()));
    return TzCoordinateSystemTransform::Make(source.GetDefinition(), target.GetDefinition());
}

std::string TzCoordinateSystemFactory::ConvertCoordinateSystemCodeToWkt(const std::string& code) const
{
    return ConvertCoordinateSystemToWkt(*CreateFromCode(code));
}

std::string TzCoordinateSystemFactory::ConvertCoordinateSystemToWkt(const TzCoordinateSystem& system) const
{
    if (system.GetKind() == TzCoordinateSystem::Kind::Local) {
        char scale[64];
        // 17 significant digits bring back the same double when the text is read again, which
        // matters because Create finds local systems by their scale.
        std::snprintf(scale, sizeof(scale), "%.17g", system.GetUnitScale());
        // Always the "C" form: snprintf's decimal point follows LC_NUMERIC.
        for (char* p = scale; *p; ++p)
            if (*p == ',')
                *p = '.';
        return "LOCAL_CS[\"" + system.GetDescription() + "\",LOCAL_DATUM[\"Local Datum\",0],UNIT[\"" +
               system.GetUnits() + "\"," + scale + "],AXIS[\"X\",EAST],AXIS[\"Y\",NORTH]]";
    }
    PJ_CONTEXT* ctx = TzProjContext::ForThisThread();
    TzPjPtr crs(proj_create(ctx, system.GetDefinition().c_str()));
    if (!crs)
        throw TzCoordinateSystemException("PROJ cannot read the system " + system.GetCode(),
                                          TzProjContext::LastError(ctx));
    const char* const options[] = {"MULTILINE=NO", nullptr};
    // The older WKT 1 form is tried first; a system that it cannot express is written as WKT 2
    // instead.
    const char* wkt = proj_as_wkt(ctx, crs.get(), PJ_WKT1_GDAL, options);
    if (!wkt)
        wkt = proj_as_wkt(ctx, crs.get(), PJ_WKT2_2019, options);
    if (!wkt)
        throw TzCoordinateSystemException("No WKT for the system " + system.GetCode(), TzProjContext::LastError(ctx));
    // The text belongs to crs and is copied into the returned string before crs is released.
    return wkt;
}

std::shared_ptr<TzCoordinateSystemCatalog> TzCoordinateSystemFactory::GetCatalog() const
{
    // Unlike dictionary(), a failed load gives null here instead of an exception, and the reason
    // is not passed on.
    const TzCoordinateSystemDictionary* d = TzCoordinateSystemDictionary::Get();
    if (!d)
        return nullptr;
    return std::shared_ptr<TzCoordinateSystemCatalog>(new TzCoordinateSystemCatalog(*d));
}

} // namespace tezora
