/*
 * Writes a collection of themes to an XML document and reads such a document back into themes.
 * Writing turns each theme's configuration into a "Theme" element and hands the finished text to
 * ModelFile. Reading goes through checks that grow more expensive (file size, node count, parse,
 * root name and version, number of entries) before an entry becomes a ThemingConfig, is matched
 * against the model's schema and goes to ThemingFactory. A bad entry is skipped with a warning,
 * whereas a bad document, or one that asks for too many rules in total, is refused whole. The
 * model-folder variants differ from the plain ones by a fixed file path and, for writing, by
 * asking DamagedModelFile first.
 */
#include "Widgets/Theming/ThemingModelSerializerDeserializer.h"

#include "Model/DamagedModelFile.h"
#include "Model/ModelCity.h"

#include "ModelFile.h"
#include "StringConvert.h"
#include "VexaXmlNestingScanner.h"

#include "CityDatabase.h"
#include "ColorUtil.h"
#include "Log.h"
#include "StringUtils.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"
#include "XmlDom.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <QFile>

namespace zyl {

const char* const ThemingModelSerializerDeserializer::FileName = "Thematics.xml";
// Far above any classification a user asks for (the theme dialog offers
// at most the number of distinct values of a property), far below what
// would let a file make the reader allocate gigabytes of colours.
const uint32_t ThemingModelSerializerDeserializer::MaxNumberOfRules = 1000000;
// 32 MiB, that is 33,554,432 bytes; ModelFile::Read gets it as the bound on what it loads.
const int64_t ThemingModelSerializerDeserializer::MaxFileBytes = int64_t(32) << 20;
// Bounds elements and attributes added together: 1,500,000 elements with 600,000 attributes are
// too many, though each number alone would pass.
const uint64_t ThemingModelSerializerDeserializer::MaxNodes = 2000000;
const uint32_t ThemingModelSerializerDeserializer::MaxThemes = 100000;
// As large as the limit for one entry, so a single theme may use it up; a further entry with even
// one rule then makes the whole file refused.
const uint64_t ThemingModelSerializerDeserializer::MaxTotalRules = 1000000;

namespace {

const wchar_t* const RootName = L"Thematics";
const wchar_t* const Version = L"1.0";

template <class T>
class VectorSink : public IEnumerate<T> {
public:
    std::vector<T> items;
    bool operator()(const T& item) override
    {
        items.push_back(item);
        return true;
    }
};

// Packs alpha into the top byte, then red, green and blue: r=255, g=128, b=0, a=255 becomes
// 0xFFFF8000. The casts come before the shifts because an alpha of 128 or more, shifted by 24 as a
// signed int, would run into the sign bit.
uint32_t ToARGB(const Color4B& c)
{
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

// The reverse of ToARGB, using the low 32 bits of the parsed number. Color4B takes red, green,
// blue, alpha, so the top byte goes last: 0xFFFF8000 gives 255, 128, 0, 255.
Color4B FromNumber(const std::wstring& text)
{
    const uint32_t v = static_cast<uint32_t>(StringUtils::String2Int(text, 0));
    return Color4B(static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                   static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 24) & 0xFF));
}

// Looks at direct children and no deeper, unlike Descendants, so a "Color" inside a nested element
// is not taken for one of parent's own.
std::vector<xercesc::DOMElement*> ChildElements(const xercesc::DOMElement* parent, const wchar_t* name)
{
    std::vector<xercesc::DOMElement*> out;
    for (xercesc::DOMElement* e = parent->getFirstElementChild(); e; e = e->getNextElementSibling())
        if (XML::ElementName(e) == name)
            out.push_back(e);
    return out;
}

// Every element of that name below element, at any depth, in document order.
void Descendants(xercesc::DOMElement* element, const wchar_t* name, std::vector<xercesc::DOMElement*>& out)
{
    // Iterative: the parser bounds the depth, but no recursion is needed.
    xercesc::DOMElement* e = element->getFirstElementChild();
    // A walk in document order without a stack: down to the first child if there is one, else on
    // to the next sibling, else up until an ancestor has a sibling.
    while (e) {
        if (XML::ElementName(e) == name)
            out.push_back(e);
        // Children of a match are visited too, so a "Theme" nested in another "Theme" is listed as
        // an entry of its own, after the outer one.
        if (xercesc::DOMElement* child = e->getFirstElementChild()) {
            e = child;
            continue;
        }
        // Climbs from the last node of a branch. With element holding A and B, and A holding X,
        // the walk goes A, X, back up to A, then on to B.
        while (e && e != element && !e->getNextElementSibling()) {
            xercesc::DOMNode* parent = e->getParentNode();
            e = parent && parent->getNodeType() == xercesc::DOMNode::ELEMENT_NODE
                    ? static_cast<xercesc::DOMElement*>(parent)
                    : nullptr;
        }
        // Back at the starting element the walk is over; going on to its sibling would leave the
        // subtree that was asked for.
        if (!e || e == element)
            break;
        e = e->getNextElementSibling();
    }
}

// The file name in the file system's encoding, as Qt's file classes use it.
std::string LocalPath(const std::wstring& path)
{
    return QFile::encodeName(QString::fromStdWString(path)).toStdString();
}

// Why an entry was not read; logged by the caller. A fatal one refuses the
// whole file.
struct EntryError {
    std::wstring text;
    bool fatal = false;
};

EntryError Missing(const wchar_t* item)
{
    return {std::wstring(L"Invalid theme document, ") + item + L" not set"};
}

// Reads one "Theme" entry into config; an error when it cannot be read.
bool ReadEntry(const xercesc::DOMElement* theme, ThemingConfig& config, int& type, uint64_t& rulesSoFar,
               EntryError& error)
{
    std::wstring typeText, name, priority, active, palette, className, subsetName, subsetPath, subsetExpr, property,
        transparency, rules;
    // Here and below, the comma expression stores the reason and then returns false, so the first
    // item found missing is the one reported. The texts are gathered in locals; config and type
    // are not written until the whole entry has proved readable.
    if (!XML::GetXMLElementValue(theme, L"Type", typeText))
        return error = Missing(L"Type"), false;
    if (!XML::GetXMLAttributeValue(theme, L"name", name))
        return error = Missing(L"Theme.name"), false;
    if (!XML::GetXMLAttributeValue(theme, L"priority", priority))
        return error = Missing(L"Theme.priority"), false;
    if (!XML::GetXMLAttributeValue(theme, L"active", active))
        return error = Missing(L"Theme.active"), false;
    if (!XML::GetXMLAttributeValue(theme, L"paletteType", palette))
        return error = Missing(L"Theme.paletteType"), false;
    if (!XML::GetXMLElementValue(theme, L"ClassName", className))
        return error = Missing(L"ClassName"), false;
    // A subset is optional. It is read when there is exactly one; otherwise the three subset
    // strings stay empty.
    const std::vector<xercesc::DOMElement*> subsets = ChildElements(theme, L"Subset");
    if (subsets.size() == 1) {
        if (!XML::GetXMLAttributeValue(subsets[0], L"name", subsetName))
            return error = Missing(L"Subset.name"), false;
        if (!XML::GetXMLAttributeValue(subsets[0], L"idpath", subsetPath))
            return error = Missing(L"Subset.idpath"), false;
        if (!XML::GetXMLAttributeValue(subsets[0], L"expression", subsetExpr))
            return error = Missing(L"Subset.expression"), false;
    }
    if (!XML::GetXMLElementValue(theme, L"PropertyName", property))
        return error = Missing(L"PropertyName"), false;
    if (!XML::GetXMLElementValue(theme, L"Transparency", transparency))
        return error = Missing(L"Transparency"), false;
    if (!XML::GetXMLElementValue(theme, L"NumberOfRules", rules))
        return error = Missing(L"NumberOfRules"), false;

    // The cast to unsigned turns a negative number into a huge one: -1 becomes 4294967295 and
    // fails the limit below. That check has to come before the number is used to make a palette.
    const uint32_t numRules = static_cast<uint32_t>(StringUtils::String2Int(rules, 0));
    // This costs the file just the one entry. The return comes before rulesSoFar is raised, so the
    // oversized number does not count towards the total.
    if (numRules > ThemingModelSerializerDeserializer::MaxNumberOfRules) {
        error.text = L"Invalid theme document, NumberOfRules " + std::to_wstring(numRules) +
                     L" is above the limit of " + std::to_wstring(ThemingModelSerializerDeserializer::MaxNumberOfRules);
        return false;
    }
    // The rules of all entries together are bounded too: an entry's colours
    // are made as it is read.
    rulesSoFar += numRules;
    // The sum also contains entries that are skipped later, for example for an unknown class,
    // since their colours have been made by then. With 600,000 rules in one entry and 500,000 in
    // the next, the second makes the error fatal.
    if (rulesSoFar > ThemingModelSerializerDeserializer::MaxTotalRules) {
        error.fatal = true;
        error.text = L"asks for more than " + std::to_wstring(ThemingModelSerializerDeserializer::MaxTotalRules) +
                     L" rules in all its themes";
        return false;
    }
    const auto paletteType =
        static_cast<ColorUtil::EColorPaletteType>(static_cast<int32_t>(StringUtils::String2Int(palette, 0)));
    std::vector<Color4B> colors;
    // A user palette is stored colour by colour. For the other palette types the file holds the
    // two end colours, and the steps between them are computed again from the number of rules.
    if (paletteType == ColorUtil::UserPalette) {
        const std::vector<xercesc::DOMElement*> palettes = ChildElements(theme, L"ColorPalette");
        if (palettes.empty())
            return error = Missing(L"ColorPalette"), false;
        const std::vector<xercesc::DOMElement*> entries = ChildElements(palettes[0], L"Color");
        if (entries.empty())
            return error = Missing(L"Color"), false;
        // There must be one colour per rule: NumberOfRules 5 with four "Color" elements skips the
        // entry. Only the first "ColorPalette" is looked at.
        if (entries.size() != numRules) {
            error.text = L"Invalid theme document size of user palette is different from number of buckets";
            return false;
        }
        for (const xercesc::DOMElement* e : entries)
            colors.push_back(FromNumber(XML::ElementText(e)));
    } else {
        std::wstring start, end;
        if (!XML::GetXMLElementValue(theme, L"StartColor", start))
            return error = Missing(L"StartColor"), false;
        if (!XML::GetXMLElementValue(theme, L"EndColor", end))
            return error = Missing(L"EndColor"), false;
        VectorSink<Color4B> sink;
        ColorUtil::CreateProgressionPalette(sink, FromNumber(start), FromNumber(end), numRules, paletteType);
        colors = std::move(sink.items);
    }

    // The number goes back to read() beside the configuration, so that a value outside the known
    // range can be rejected there before the factory sees the enum made from it.
    type = static_cast<int32_t>(StringUtils::String2Int(typeText, 0));
    config = ThemingConfig();
    config.themeName = name;
    config.className = className;
    config.propertyName = property;
    config.subsetPath = subsetPath;
    config.subsetName = subsetName;
    config.subsetVexaExpr = subsetExpr;
    config.numBuckets = numRules;
    config.priority = static_cast<uint32_t>(StringUtils::String2Int(priority, 0));
    config.transparencyPercent = static_cast<uint16_t>(StringUtils::String2Int(transparency, 0));
    config.colorPaletteType = paletteType;
    config.colorPalette = std::move(colors);
    config.distType = static_cast<ThemingDistributionType>(type);
    // A theme saved as switched on comes back on.
    config.enabled = active == L"true" || active == L"1";
    return true;
}

// The class and property of the entry exist in the model's schema.
bool InSchema(const Database& database, const ThemingConfig& config, EntryError& error)
{
    const vexa::DatabaseDef& schema = database.Schema();
    // A negative index means that the class is absent. This must be settled before the property
    // lookup, which uses the index on the schema.
    const int cls = schema.IndexOf(config.className.c_str());
    if (cls < 0) {
        error.text = L"Theme \"" + config.themeName + L"\" skipped: the model has no feature class " + config.className;
        return false;
    }
    if (schema[cls].IndexOf(config.propertyName.c_str()) < 0) {
        error.text = L"Theme \"" + config.themeName + L"\" skipped: the feature class " + config.className +
                     L" has no property " + config.propertyName;
        return false;
    }
    return true;
}

} // namespace

QString ThemingModelSerializerDeserializer::filePath(const ModelCity& city)
{
    // No separator is put in between, so the folder string has to end with one.
    return city.GetCityDataFolder() + QLatin1String(FileName);
}

// Writes the themes with the given ids, or all of them when ids is empty. Returns false, with the
// reason logged, when the document cannot be made or written; a null collection gives false
// without a log line.
bool ThemingModelSerializerDeserializer::serialize(std::shared_ptr<Themings> themings, std::vector<int64_t> ids,
                                                   const std::wstring& path)
{
    if (!themings)
        return false;
    std::shared_ptr<xercesc::DOMDocument> document = XML::CreateDocument(RootName);
    if (!document) {
        ZYL_LOG_WARN(L"The themes could not be written to " << path << L": no XML document");
        return false;
    }
    xercesc::DOMElement* root = document->getDocumentElement();
    XML::SetXMLAttributeValue(root, L"version", Version);

    VectorSink<ThemePtr> themes;
    if (ids.empty())
        themings->getThemes(themes);
    else
        themings->getThemesByIds(themes, ids);

    // The saved priority is the place in the order the collection delivers, not the theme's own
    // number: themes delivered with priorities 3, 7 and 9 are saved as 1, 2 and 3.
    int64_t position = 1;
    for (const ThemePtr& theme : themes.items) {
        ThemingConfig config;
        theme->getConfig(config);
        uint32_t requested = 0;
        // When the theme reports its bucket number as invalid, requested holds the number that was
        // asked for. That one is saved instead of config.numBuckets, so the wish survives a save
        // and a reload.
        const bool reduced = theme->bucketNumInvalid(requested);

        xercesc::DOMElement* element = XML::AddElement(document.get(), root, L"Theme");
        XML::SetXMLAttributeValue(element, L"name", config.themeName);
        XML::SetXMLAttributeValue(element, L"active", XML::ToString(theme->enabled()));
        XML::SetXMLAttributeValue(element, L"paletteType",
                                  StringUtils::Int2String(static_cast<int>(config.colorPaletteType)));
        XML::SetXMLAttributeValue(element, L"priority", StringUtils::Int2String(position++));

        XML::AddStringElement(document.get(), element, L"ClassName", config.className);
        // Written when both name and expression are set; the path may be empty. ReadEntry insists
        // on all three attributes once the element is there, so they are written together.
        if (!config.subsetName.empty() && !config.subsetVexaExpr.empty()) {
            xercesc::DOMElement* subset = XML::AddElement(document.get(), element, L"Subset");
            XML::SetXMLAttributeValue(subset, L"name", config.subsetName);
            XML::SetXMLAttributeValue(subset, L"expression", config.subsetVexaExpr);
            XML::SetXMLAttributeValue(subset, L"idpath", config.subsetPath);
        }
        XML::AddStringElement(document.get(), element, L"PropertyName", config.propertyName);
        XML::AddIntElement(document.get(), element, L"Type", static_cast<int64_t>(config.distType));
        XML::AddIntElement(document.get(), element, L"NumberOfRules", reduced ? requested : config.numBuckets);
        XML::AddIntElement(document.get(), element, L"Transparency", config.transparencyPercent);
        // The counterpart of the palette branch in ReadEntry: all colours for a user palette,
        // otherwise the first and the last, from which the reader computes the rest.
        if (config.colorPaletteType == ColorUtil::UserPalette) {
            xercesc::DOMElement* palette = XML::AddElement(document.get(), element, L"ColorPalette");
            for (const Color4B& c : config.colorPalette)
                XML::AddIntElement(document.get(), palette, L"Color", ToARGB(c));
        } else {
            // An empty palette has no end colours: transparent black stands in.
            const Color4B first = config.colorPalette.empty() ? Color4B() : config.colorPalette.front();
            const Color4B last = config.colorPalette.empty() ? Color4B() : config.colorPalette.back();
            XML::AddIntElement(document.get(), element, L"StartColor", ToARGB(first));
            XML::AddIntElement(document.get(), element, L"EndColor", ToARGB(last));
        }
    }

    std::string bytes;
    std::string error;
    // The file is not touched unless the document was turned into text first, because || stops at
    // the first failure. Both calls share error, so the log shows the reason of the one that
    // failed.
    if (!XML::SerializeDocumentToMemory(document.get(), bytes, &error) ||
        !ModelFile::Write(LocalPath(path), bytes, &error)) {
        ZYL_LOG_WARN(L"The themes could not be written to " << path << L": "
                                                            << QString::fromStdString(error).toStdWString());
        return false;
    }
    return true;
}

bool ThemingModelSerializerDeserializer::serializeToModelFolder(std::shared_ptr<Themings> themings,
                                                                std::shared_ptr<ModelCity> city)
{
    if (!themings || !city)
        return false;
    const QString path = filePath(*city);
    // Asked before anything is written: if the answer is no, the file in the model folder stays as
    // it is and the caller gets false. The empty id list in the call below stands for all themes.
    if (!DamagedModelFile::MayWrite(path))
        return false;
    return serialize(std::move(themings), {}, path.toStdWString());
}

// Reads the file into themes without adding them to a collection. A missing file returns the
// result as constructed, with no warning. A refused one carries the problem and no themes. A file
// that was read may still have skipped entries, each with its reason. A firstPriority other than 0
// numbers the themes from there on; 0 keeps the priorities in the file.
ThemingModelSerializerDeserializer::ReadResult
ThemingModelSerializerDeserializer::read(const std::shared_ptr<Database>& database, const std::wstring& path,
                                         uint32_t firstPriority)
{
    ReadResult result;
    // Clears what was gathered so far, so a refusal in the middle of the entries does not hand out
    // half a file. It moves result away, so the caller has to return its value at once.
    auto refuse = [&result](std::wstring problem) {
        result.outcome = ReadResult::Outcome::Refused;
        result.problem = std::move(problem);
        result.themes.clear();
        result.skipped.clear();
        return std::move(result);
    };

    std::string bytes;
    std::string reason;
    const ModelFile::Status status = ModelFile::Read(LocalPath(path), bytes, MaxFileBytes, &reason);
    if (status == ModelFile::Status::Missing)
        return result;
    if (status != ModelFile::Status::Read) {
        ZYL_LOG_WARN(L"No valid XML document for theme import: " << path << L" " << A2W_SLOW(reason));
        return refuse(L"it " + A2W_SLOW(reason));
    }
    // The document tree costs tens of times the bytes of small elements:
    // counted before it is built.
    VexaXmlNestingScanner scanner;
    const bool shallow = scanner.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 256);
    if (shallow && scanner.Elements() + scanner.Attributes() > MaxNodes) {
        ZYL_LOG_WARN(L"Invalid theme document: more than " << MaxNodes << L" elements and attributes");
        return refuse(L"it holds more than " + std::to_wstring(MaxNodes) + L" elements and attributes");
    }

    std::string error;
    std::shared_ptr<xercesc::DOMDocument> document = XML::ParseDocumentFromMemory(bytes, &error);
    bytes = std::string();
    if (!document) {
        ZYL_LOG_WARN(L"No valid XML document for theme import: " << QString::fromStdString(error).toStdWString());
        return refuse(L"it is no well-formed XML document of themes (" + A2W_SLOW(error) + L")");
    }
    xercesc::DOMElement* root = document->getDocumentElement();
    if (XML::ElementName(root) != RootName) {
        ZYL_LOG_WARN(L"Invalid theme document");
        return refuse(L"it is no theme document");
    }
    std::wstring version;
    // The return value is not needed: a document without the attribute fails the comparison below
    // just like one with another version. The text must match exactly, so "1" is refused as well.
    XML::GetXMLAttributeValue(root, L"version", version);
    if (version != Version) {
        ZYL_LOG_WARN(L"Invalid theme document version (found version:" << version << L" required: " << Version << L")");
        return refuse(L"it is a theme document of version \"" + version + L"\", not " + Version);
    }

    std::vector<xercesc::DOMElement*> entries;
    // Entries are found at any depth below the root, not just directly under it.
    Descendants(root, L"Theme", entries);
    if (entries.size() > MaxThemes) {
        ZYL_LOG_WARN(L"Invalid theme document: more than " << MaxThemes << L" themes");
        return refuse(L"it holds more than " + std::to_wstring(MaxThemes) + L" themes");
    }
    // Set before the loop: from here on a bad entry is listed as skipped and the outcome stays
    // Read, unless a fatal error makes refuse overwrite it.
    result.outcome = ReadResult::Outcome::Read;
    result.entries = static_cast<int>(entries.size());
    result.themes.reserve(entries.size());
    uint64_t rules = 0;
    uint32_t priority = firstPriority;
    // Lives outside the loop because the same object is passed to each Create call for this file.
    ThemingItem::DistinctValueCounts counts;
    for (const xercesc::DOMElement* entry : entries) {
        ThemingConfig config;
        EntryError entryError;
        int type = 0;
        bool ok = ReadEntry(entry, config, type, rules, entryError);
        // Checked ahead of the ordinary errors, because it also discards the themes already made
        // from earlier entries.
        if (entryError.fatal) {
            ZYL_LOG_WARN(L"Invalid theme document: the file " << entryError.text);
            return refuse(L"it " + entryError.text);
        }
        // The classifications are numbered 0 to 5; a 6 or a negative number skips the entry before
        // the factory is called.
        if (ok && (type < 0 || type > 5)) {
            entryError.text = L"Invalid theme document, Type " + std::to_wstring(type) + L" is no classification";
            ok = false;
        }
        // Without a database there is no schema to check against, so no entry gets as far as the
        // factory.
        if (ok && (!database || !InSchema(*database, config, entryError)))
            ok = false;
        ThemePtr theme;
        if (ok) {
            // A number is taken just before the theme is made. Starting from 5 with three entries,
            // a second one that is not in the schema leaves 5 and 6; if it fails in the factory
            // instead, its number is used up and the others get 5 and 7.
            if (firstPriority != 0)
                config.priority = priority++;
            theme = ThemingFactory::Instance().Create(database, config, &counts);
            if (!theme) {
                entryError.text = L"Theme \"" + config.themeName + L"\" skipped: it could not be made";
                ok = false;
            }
        }
        if (!ok) {
            ZYL_LOG_WARN(entryError.text);
            result.skipped.push_back(entryError.text);
            continue;
        }
        result.themes.push_back(std::move(theme));
    }
    return result;
}

// Reads the file and adds its themes to the collection, then passes each one to sink. False does
// not mean that nothing was added: if one of three entries is skipped, two themes are in the
// collection, *skipped is 1 and the result is false. A missing or refused file also gives false,
// but with *skipped at 0 and the collection unchanged.
bool ThemingModelSerializerDeserializer::deserialize(std::shared_ptr<Themings> themings,
                                                     std::shared_ptr<ModelCity> city, const std::wstring& path,
                                                     bool importing, IEnumerate<ThemePtr>& sink, int* skipped)
{
    if (skipped)
        *skipped = 0;
    if (!themings || !city)
        return false;
    // Imported themes are numbered after the existing ones: with a highest priority of 4 they
    // start at 5. When the model's own file is loaded, 0 tells read() to keep the saved
    // priorities.
    const uint32_t first = importing ? themings->maxPriority() + 1 : 0;
    const ReadResult result = read(city->Db(), path, first);
    if (result.outcome != ReadResult::Outcome::Read)
        return false;
    // The collection gets the themes before sink does, so a sink that looks a theme up there comes
    // after the add.
    themings->addThemes(result.themes);
    for (const ThemePtr& theme : result.themes)
        sink(theme);
    if (skipped)
        *skipped = static_cast<int>(result.skipped.size());
    return result.skipped.empty();
}

bool ThemingModelSerializerDeserializer::deserializeFromModelFolder(std::shared_ptr<Themings> themings,
                                                                    std::shared_ptr<ModelCity> city,
                                                                    IEnumerate<ThemePtr>& sink, int* skipped)
{
    if (!city)
        return false;
    // Worked out in a statement of its own because the call below moves city away; within that
    // call the order in which arguments are evaluated is not fixed.
    const std::wstring path = filePath(*city).toStdWString();
    return deserialize(std::move(themings), std::move(city), path, false, sink, skipped);
}

} // namespace zyl
