/*
 * Builds drawing tool settings, either from values passed in or from an XML definition that is
 * parsed against a schema. Loading checks its inputs, composes the schema location, parses the
 * document, then collects the attributes in a copy that replaces the object in one final
 * assignment, so an exception on the way changes nothing. Attribute texts go through the static
 * readers, which do not throw on malformed text but return a fallback, zero, a clamped value or
 * false. The class type found during loading later decides single-feature mode and the default 3D
 * style.
 */
#include "Tools/DrawTools/DrawToolSettings.h"

#include "Model/ModelCity.h"

#include "CityDatabase.h"
#include "Log.h"
#include "StringUtils.h"
#include "XmlDom.h"

#include <QFile>
#include <QString>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <cwctype>
#include <stdexcept>

namespace zyl {

namespace {

const wchar_t* const ToolElement = L"Tool";
const wchar_t* const StyleElement = L"MarkupStyle";

// Pairs the spelling used in definition files with its enum value. A type without a row in the
// table below reads as VexaGeometryType_None.
struct GeometryName {
    const wchar_t* name;
    VexaGeometryType type;
};

const GeometryName GeometryNames[] = {
    {L"VexaGeometryType_Point", VexaGeometryType_Point},
    {L"VexaGeometryType_LineString", VexaGeometryType_LineString},
    {L"VexaGeometryType_Polygon", VexaGeometryType_Polygon},
    {L"VexaGeometryType_MultiPoint", VexaGeometryType_MultiPoint},
    {L"VexaGeometryType_MultiLineString", VexaGeometryType_MultiLineString},
    {L"VexaGeometryType_MultiPolygon", VexaGeometryType_MultiPolygon},
    {L"VexaGeometryType_MultiGeometry", VexaGeometryType_MultiGeometry},
    {L"VexaGeometryType_CurveString", VexaGeometryType_CurveString},
    {L"VexaGeometryType_CurvePolygon", VexaGeometryType_CurvePolygon},
    {L"VexaGeometryType_MultiCurveString", VexaGeometryType_MultiCurveString},
    {L"VexaGeometryType_MultiCurvePolygon", VexaGeometryType_MultiCurvePolygon},
};

// The text after leading blanks and one '+', as ASCII (anything else ends
// it: no number continues past it).
std::string NumberText(const std::wstring& text, bool allowPlus)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed here.
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    // The plus is dropped only when something other than a minus follows. "+5" becomes "5", while
    // "+-5" keeps its plus and then fails to parse instead of reading as -5.
    if (allowPlus && i < text.size() && text[i] == L'+' && i + 1 < text.size() && text[i + 1] != L'-')
        ++i;
    std::string out;
    // Stopping at the first non-ASCII character keeps the narrowing cast lossless and cannot cut a
    // number short, as numbers consist of ASCII characters.
    for (; i < text.size() && text[i] > 0 && text[i] < 128; ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

// The path must not be null; loadFromFile checks that before calling.
std::string Utf8Path(const wchar_t* path)
{
    return QFile::encodeName(QString::fromWCharArray(path)).toStdString();
}

} // namespace

const char* DrawToolSettings::Namespace()
{
    return "urn:plenvia:draw-tool:1";
}

const wchar_t* DrawToolSettings::SchemaFile()
{
    return L"draw_tools/zyl_draw_tool.xsd";
}

DrawToolSettings::DrawToolSettings(const std::shared_ptr<ModelCity>& model, const wchar_t* path,
                                   const std::wstring& schemaFolder)
{
    loadFromFile(model, path, schemaFolder);
}

// A null button image becomes an empty string, because a std::wstring cannot be built from a null
// pointer. The name stays empty and the height stays not a number.
DrawToolSettings::DrawToolSettings(const MarkupStyle& style, const wchar_t* buttonImage, VexaGeometryType geometryType,
                                   int snapType, double snapDistance)
    : MarkupStyle(style)
    , m_buttonImage(buttonImage ? buttonImage : L"")
    , m_geometryType(geometryType)
    , m_snapType(snapType)
    , m_snapDistance(snapDistance)
{
}

DrawToolSettings::~DrawToolSettings() = default;

double DrawToolSettings::ReadDouble(const std::wstring& text, double fallback)
{
    const std::string s = NumberText(text, true);
    double value = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // Out of range: C's reading gives the largest magnitude; from_chars
    // leaves the value, so it is made here.
    if (result.ec == std::errc::result_out_of_range)
        return s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return result.ec == std::errc() ? value : fallback;
}

// Parses 64 bits wide so that values just beyond int can still be clamped: "3000000000" fits in
// long long and returns INT_MAX. A fraction is cut off, so "12.7" gives 12.
int DrawToolSettings::ReadInt(const std::wstring& text)
{
    const std::string s = NumberText(text, true);
    long long value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // Here the number exceeds even 64 bits, and value was left at 0, so the sign has to come from
    // the text. At least one digit was matched, so s[0] exists.
    if (result.ec == std::errc::result_out_of_range)
        return s[0] == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// "FF8000" gives 0x00FF8000, "0x80" gives 0 because reading stops at the x, and "123456789" gives
// 0x23456789.
bool DrawToolSettings::ReadArgb(const std::wstring& text, uint32_t& argb)
{
    // "0x" + text read as "%x": the prefix is taken, then the hexadecimal
    // digits at the start of the text (a text with a prefix of its own thus
    // reads its "0"); a text that starts with no digit cannot be read.
    uint64_t value = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        int digit = -1;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        if (digit < 0)
            break;
        // More than eight digits keep the low 32 bits.
        value = ((value << 4) | static_cast<uint64_t>(digit)) & 0xFFFFFFFFull;
    }
    // No digit was consumed. argb is left untouched, which lets loadFromFile ignore the result and
    // keep the earlier colour.
    if (i == 0)
        return false;
    argb = static_cast<uint32_t>(value);
    return true;
}

// The comparison is case-sensitive and takes the whole name, with no trimming of blanks.
VexaGeometryType DrawToolSettings::GeometryTypeOf(const std::wstring& name)
{
    for (const GeometryName& entry : GeometryNames)
        if (name == entry.name)
            return entry.type;
    return VexaGeometryType_None;
}

bool DrawToolSettings::supportsSingleFeatureMode() const
{
    return classType() == ClassTypeVegetation || classType() == ClassTypeCityFurniture;
}

// The results are string literals, so callers may keep the pointer but must handle null for class
// types not listed.
const wchar_t* DrawToolSettings::modelStyle() const
{
    switch (classType()) {
    case ClassTypeWaterAreas: return L"WaterAreaStyles:SplinedWater";
    case ClassTypeCoverages: return L"Land_Cover:Mat_BorderStone";
    case ClassTypeVegetation: return L"Vegetation_3D_Models:Hedge_Large";
    case ClassTypeCityFurniture: return L"City_Furniture:Bike_Stand_Bar";
    default: return nullptr;
    }
}

void DrawToolSettings::loadFromFile(const std::shared_ptr<ModelCity>& model, const wchar_t* path,
                                    const std::wstring& schemaFolder)
{
    if (!model || !path)
        throw std::runtime_error("Invalid draw tool definition");
    // The schema location: the namespace and the schema's file URL, with the
    // characters that a URL cannot hold as they are escaped.
    std::wstring schemaPath =
        (schemaFolder.empty() ? model->GetStylesDataFolder().toStdWString() : schemaFolder) + SchemaFile();
    // Percent signs must be escaped before spaces. "a b" becomes "a%20b"; in the opposite order
    // the new percent sign would be escaped again, giving "a%2520b". Spaces matter because the
    // location is a space-separated pair of namespace and URL.
    schemaPath = StringUtils::Replace(schemaPath, L"%", L"%25");
    schemaPath = StringUtils::Replace(schemaPath, L" ", L"%20");
    while (!schemaPath.empty() && schemaPath[0] == L'/')
        schemaPath.erase(0, 1);
    const std::string location =
        std::string(Namespace()) + " file:///" + QString::fromStdWString(schemaPath).toUtf8().toStdString();

    std::string error;
    // The document owns its elements, so this pointer must live as long as root is used.
    const std::shared_ptr<xercesc::DOMDocument> document = XML::ParseDocument(Utf8Path(path), location, &error);
    const xercesc::DOMElement* root = document ? document->getDocumentElement() : nullptr;
    // Comparing the local name accepts the root element with or without a namespace prefix. A null
    // document also ends here, with the parser's error as the reason if it gave one.
    if (!root || XML::ElementLocalName(root) != ToolElement) {
        const std::string reason = error.empty() ? "the document has no Tool element" : error;
        ZYL_LOG_WARN(L"The draw tool file " << path << L" is refused: "
                                            << QString::fromStdString(reason).toStdWString());
        throw std::runtime_error("Invalid draw tool definition: " + reason);
    }

    // Read into a copy: the object changes only when the whole file is read.
    DrawToolSettings read(*this);
    std::wstring value;
    if (XML::GetXMLAttributeValue(root, L"Name", value))
        read.m_name = value;
    if (XML::GetXMLAttributeValue(root, L"ButtonRegular", value))
        read.m_buttonImage = value;
    // An unknown name overwrites the earlier type with VexaGeometryType_None; only an absent
    // attribute keeps it.
    if (XML::GetXMLAttributeValue(root, L"GeometryType", value))
        read.m_geometryType = GeometryTypeOf(value);

    // Every lookup shares the one value string, so each result must be used before the next call.
    auto style = [&](const wchar_t* attribute) {
        return XML::GetXMLAttributeValue(root, StyleElement, attribute, value);
    };
    if (style(L"BaseAssetType")) {
        // The qualifier is needed because the className() and classType() accessors hide the base
        // fields of the same names.
        read.MarkupStyle::className = value;
        const std::shared_ptr<Database> db = model->Db();
        // Without a database the type becomes -1 and takes the same path as an unknown class:
        // logged, but loading continues.
        const int type = db ? db->GetClassType(value) : -1;
        if (type <= 0) {
            ZYL_LOG_ERROR(L"Unknown class: " << value);
            read.MarkupStyle::classType = ClassTypeNone;
        } else {
            read.MarkupStyle::classType = type;
        }
    }
    if (style(L"StrokeFile"))
        read.strokeFile = value;
    if (style(L"FillFile"))
        read.fillFile = value;
    // A present but unreadable number yields the fallback given here, not the value the object
    // held before.
    if (style(L"ScaleX"))
        read.scaleX = ReadDouble(value, 1.0);
    if (style(L"ScaleY"))
        read.scaleY = ReadDouble(value, 1.0);
    if (style(L"FillScale"))
        read.fillScale = ReadDouble(value, 1.0);
    if (style(L"SmoothParam"))
        read.smoothParam = ReadDouble(value, 0.0);
    if (style(L"Argb"))
        ReadArgb(value, read.argb);
    if (style(L"HeightOffset"))
        read.heightOffset = ReadDouble(value, 0.0);
    if (style(L"SnapType"))
        read.m_snapType = ReadInt(value);
    if (style(L"SnapDistance"))
        read.m_snapDistance = ReadDouble(value, 0.0);
    // Not a number stands for "no height given", so unreadable text counts as no height.
    if (style(L"Height"))
        read.m_height = ReadDouble(value, std::numeric_limits<double>::quiet_NaN());
    *this = read;
}

} // namespace zyl
