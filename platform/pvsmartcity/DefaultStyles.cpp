/*
 * Builds the default style catalogues in memory and writes them out as files. Write visits the
 * style types through CatalogueCollection::ForEachType; for each one, Make creates the catalogue,
 * the Fill overload for that type adds its styles, and CatalogueFile stores it. Styles refer to
 * one another by text made of a catalogue id and a style id, so an id spelled in one Fill must
 * match the id another Fill adds. The colour constants, the word tables and the facade looks are
 * shared by several overloads to keep those catalogues in step.
 */
#include "DefaultStyles.h"

#include "BuiltInStyles.h"
#include "BuildingGenerator.h"
#include "CatalogueCollection.h"
#include "CatalogueFile.h"
#include "CatalogueManager.h"
#include "CityGroundGenerator.h"
#include "CityObjectGenerator.h"

#include <vector>

namespace SmartCity {

using namespace APIStyles;

namespace {

// Colours the generator draws with (kept equal by the defaults' tests,
// which run the generator).
const zyl::Color4B RoadColor(92, 92, 98, 255);
const zyl::Color4B RailwayColor(122, 104, 88, 255);
const zyl::Color4B WaterColor(40, 90, 140, 255);
const zyl::Color4B WallColor(214, 208, 196, 255);
const zyl::Color4B RoofColor(156, 104, 88, 255);
const zyl::Color4B BarrierColor(150, 140, 125, 255);
const zyl::Color4B ConnectorColor(120, 120, 125, 255);
const zyl::Color4B TerrainColor(176, 168, 140, 255);

// The default facades besides the plain one.
struct FacadeLook {
    // Serves both as the facade's style id and as the end of the reference in the mixed theme, so
    // the two stay matched when it changes.
    const wchar_t* id;
    const wchar_t* name;
    zyl::Color4B wall;
    zyl::Color4B roof;
    double storeyHeight;
};

// The list is built on the first call and then shared. The facade catalogue and the mixed theme
// both loop over it, so a look added here appears in both.
const std::vector<FacadeLook>& FacadeLooks()
{
    static const std::vector<FacadeLook> looks = {
        {L"Brick", L"Red brick", zyl::Color4B(150, 70, 52, 255), zyl::Color4B(72, 70, 74, 255), 3.2},
        {L"Sandstone", L"Sandstone", zyl::Color4B(208, 174, 112, 255), zyl::Color4B(128, 58, 42, 255), 3.5},
        {L"Glass", L"Glass and steel", zyl::Color4B(92, 132, 168, 255), zyl::Color4B(178, 182, 188, 255), 3.8},
        {L"Concrete", L"Grey concrete", zyl::Color4B(140, 140, 136, 255), zyl::Color4B(96, 98, 100, 255), 3.0},
    };
    return looks;
}

// The lower-case word is the key given to CategoryColor, and its capitalised form is the material
// id: "grass" gives "Grass". The material catalogue and the Ground group both loop over this
// table, so a new word reaches both.
const wchar_t* const CoverageWords[] = {L"grass", L"forest", L"park",  L"field",
                                        L"sand",  L"rock",   L"paved", L"residential"};
// Each word yields a material, a member of the Pipes group and a pipeline style, all with the id
// made by Capitalised and the suffix "Pipe": "gas" gives "GasPipe".
const wchar_t* const PipeWords[] = {L"water", L"sewer", L"gas", L"heat", L"electric", L"tele", L"storm"};

// Creates a style, hands it to the catalogue and returns a reference through which the caller sets
// the remaining fields. The reference is good only as long as the catalogue keeps the style.
template <class T>
T& Add(StyleCatalog<T>& catalogue, const std::wstring& id, const std::wstring& name)
{
    auto style = std::make_unique<T>();
    style->id = id;
    style->name = name;
    // Taken before add, because the unique_ptr is passed as an lvalue and may be empty once the
    // catalogue has taken the style.
    T* raw = style.get();
    catalogue.add(style);
    return *raw;
}

std::wstring Capitalised(std::wstring word)
{
    // An empty word has no first character to change and is returned as it came.
    if (!word.empty())
        word[0] = std::towupper(word[0]);
    return word;
}

// Only composes the reference text and does not look the material up, so a misspelt id would show
// up only when the reference is resolved.
std::wstring MaterialRef(const std::wstring& styleId)
{
    return StyleBase::MakeRefID(DefaultStyles::CatalogueID<Material>(), styleId);
}

void AddMaterial(StyleCatalog<Material>& c, const std::wstring& id, const zyl::Color4B& color,
                 const std::wstring& effect)
{
    Material& m = Add(c, id, id);
    m.color = color;
    m.effect = effect;
}

} // namespace

// Widens the name char by char, which is right for ASCII only; a multi-byte character would become
// several wide ones. The name must be a non-null, terminated string.
std::wstring DefaultStyles::WideDisplayName(const char* name)
{
    return std::wstring(name, name + std::char_traits<char>::length(name));
}

void DefaultStyles::Fill(StyleCatalog<Material>& c)
{
    const std::wstring lit = zyl::BuiltInStyles::LitUntexturedID();
    AddMaterial(c, L"Wall", WallColor, lit);
    AddMaterial(c, L"Roof", RoofColor, lit);
    AddMaterial(c, L"Road", RoadColor, lit);
    AddMaterial(c, L"Railway", RailwayColor, lit);
    AddMaterial(c, L"Water", WaterColor, zyl::BuiltInStyles::WaterEffectID());
    AddMaterial(c, L"Terrain", TerrainColor, lit);
    AddMaterial(c, L"Barrier", BarrierColor, lit);
    AddMaterial(c, L"Connector", ConnectorColor, lit);
    AddMaterial(c, L"Pipe", CityObjectGenerator::PipeColor(L""), lit);
    for (const wchar_t* word : CoverageWords)
        AddMaterial(c, Capitalised(word), CityGroundGenerator::CategoryColor(word), lit);
    // The suffix keeps ids apart: "water" becomes "WaterPipe" and does not clash with the "Water"
    // material added above.
    for (const wchar_t* word : PipeWords)
        AddMaterial(c, Capitalised(word) + L"Pipe", CityObjectGenerator::PipeColor(word), lit);
}

void DefaultStyles::Fill(StyleCatalog<MaterialGroupStyle>& c)
{
    MaterialGroupStyle& buildings = Add(c, L"Buildings", L"Buildings");
    buildings.materials = {MaterialRef(L"Wall"), MaterialRef(L"Roof")};
    MaterialGroupStyle& ground = Add(c, L"Ground", L"Ground");
    // Terrain comes first, followed by one reference for each coverage word, nine in all. The ids
    // are composed just as in the material Fill, which is what makes them resolve.
    ground.materials.push_back(MaterialRef(L"Terrain"));
    for (const wchar_t* word : CoverageWords)
        ground.materials.push_back(MaterialRef(Capitalised(word)));
    MaterialGroupStyle& pipes = Add(c, L"Pipes", L"Pipes");
    pipes.materials.push_back(MaterialRef(L"Pipe"));
    for (const wchar_t* word : PipeWords)
        pipes.materials.push_back(MaterialRef(Capitalised(word) + L"Pipe"));
}

void DefaultStyles::Fill(StyleCatalog<BarrierStyle>& c)
{
    BarrierStyle& wall = Add(c, L"Wall", L"Wall");
    wall.height = CityObjectGenerator::BarrierHeight;
    wall.thickness = CityObjectGenerator::BarrierThickness;
    wall.color = BarrierColor;
    wall.material = MaterialRef(L"Barrier");
}

void DefaultStyles::Fill(StyleCatalog<FacadeStyle>& c)
{
    // The plain look is the generator's own (buildings without a style);
    // the others differ from it and from each other in walls and roofs, so
    // that a style set on a building shows.
    FacadeStyle& plain = Add(c, L"Plain", L"Plain");
    // The storey height is not set, so this facade keeps the initial value of FacadeStyle.
    plain.wallColor = WallColor;
    plain.roofColor = RoofColor;
    plain.wallMaterial = MaterialRef(L"Wall");
    plain.roofMaterial = MaterialRef(L"Roof");
    for (const FacadeLook& look : FacadeLooks()) {
        // Only colours and the storey height are set. The material references keep their initial
        // values, as the default materials include none for these looks.
        FacadeStyle& facade = Add(c, look.id, look.name);
        facade.wallColor = look.wall;
        facade.roofColor = look.roof;
        facade.storeyHeight = look.storeyHeight;
    }
}

void DefaultStyles::Fill(StyleCatalog<FacadeTheme>& c)
{
    FacadeTheme& plain = Add(c, L"Plain", L"All plain");
    plain.facades = {StyleBase::MakeRefID(CatalogueID<FacadeStyle>(), L"Plain")};
    FacadeTheme& mixed = Add(c, L"Mixed", L"Mixed town");
    // Starts from the plain theme's list and adds the four looks, giving five facades. Using plain
    // after the second Add is fine because each style is its own heap object.
    mixed.facades = plain.facades;
    for (const FacadeLook& look : FacadeLooks())
        mixed.facades.push_back(StyleBase::MakeRefID(CatalogueID<FacadeStyle>(), look.id));
}

void DefaultStyles::Fill(StyleCatalog<InstancedModelStyle>& c)
{
    InstancedModelStyle& tree = Add(c, L"Tree", L"Tree");
    // Tree and furniture share one built-in model and differ only in height.
    tree.modelFile = zyl::BuiltInStyles::InstanceModelID();
    tree.height = CityObjectGenerator::TreeHeight;
    InstancedModelStyle& furniture = Add(c, L"Furniture", L"Furniture");
    furniture.modelFile = zyl::BuiltInStyles::InstanceModelID();
    furniture.height = CityObjectGenerator::FurnitureHeight;
}

void DefaultStyles::Fill(StyleCatalog<PipeConnectorStyle>& c)
{
    PipeConnectorStyle& box = Add(c, L"Box", L"Box");
    box.sizeX = box.sizeY = CityObjectGenerator::ConnectorSize;
    box.height = CityObjectGenerator::ConnectorHeight;
    box.color = ConnectorColor;
}

void DefaultStyles::Fill(StyleCatalog<PipelineStyle>& c)
{
    PipelineStyle& pipe = Add(c, L"Pipe", L"Pipe");
    pipe.sizeX = pipe.sizeY = CityObjectGenerator::PipeSize;
    pipe.sides = CityObjectGenerator::TubeSides;
    pipe.color = CityObjectGenerator::PipeColor(L"");
    for (const wchar_t* word : PipeWords) {
        // "water" gives the id "WaterPipe" and the name "Water pipe". The id equals that of a
        // material, but the two live in different catalogues.
        PipelineStyle& typed = Add(c, Capitalised(word) + L"Pipe", Capitalised(word) + L" pipe");
        typed.sizeX = typed.sizeY = CityObjectGenerator::PipeSize;
        typed.sides = CityObjectGenerator::TubeSides;
        typed.color = CityObjectGenerator::PipeColor(word);
    }
}

void DefaultStyles::Fill(StyleCatalog<RailwayStyle>& c)
{
    for (int tracks : {1, 2}) {
        RailwayStyle& r =
            Add(c, tracks == 1 ? L"SingleTrack" : L"DoubleTrack", tracks == 1 ? L"Single track" : L"Double track");
        r.trackWidth = CityGroundGenerator::TrackWidth;
        // The single track takes its count from the generator's constant, so it follows a change
        // of that default, while its id and name stay as they are.
        r.tracks = tracks == 1 ? CityGroundGenerator::DefaultTracks : tracks;
        r.color = RailwayColor;
    }
}

void DefaultStyles::Fill(StyleCatalog<StreetStyle>& c)
{
    // Only the two-lane entry follows the generator's default lane count; the other two are fixed
    // numbers.
    const struct {
        const wchar_t* id;
        const wchar_t* name;
        int lanes;
    } streets[] = {{L"OneLane", L"One lane", 1},
                   {L"TwoLanes", L"Two lanes", CityGroundGenerator::DefaultLanes},
                   {L"FourLanes", L"Four lanes", 4}};
    for (const auto& s : streets) {
        StreetStyle& street = Add(c, s.id, s.name);
        street.laneWidth = CityGroundGenerator::LaneWidth;
        street.lanes = s.lanes;
        street.color = RoadColor;
    }
}

void DefaultStyles::Fill(StyleCatalog<WaterAreaStyle>& c)
{
    WaterAreaStyle& water = Add(c, L"Water", L"Water");
    water.color = WaterColor;
    water.effect = zyl::BuiltInStyles::WaterEffectID();
}

bool DefaultStyles::Write(const std::wstring& folder, std::wstring& error)
{
    std::wstring base = folder;
    // "out" becomes "out/", and "out/" stays as it is. An empty folder stays empty, so the files
    // go to the working directory rather than to the root.
    if (!base.empty() && base.back() != L'/')
        base += L'/';
    std::vector<CatalogueFile::Entry> entries;
    bool ok = true;
    CatalogueCollection::ForEachType([&](auto tag) {
        using T = typename decltype(tag)::Type;
        // The callback has no way to end the walk, so after a failure the remaining types return
        // at once. This keeps the first failure's reason in error; files already written stay in
        // place.
        if (!ok)
            return;
        const std::unique_ptr<StyleCatalog<T>> catalogue = Make<T>();
        ok = CatalogueFile::Write(*catalogue, base + FileName<T>(), error);
        // The entry is added even when the write failed, which has no effect, since the list is
        // used only if ok is still true.
        entries.push_back({T::Catalogue, FileName<T>()});
    });
    // The collection file comes last and only after every catalogue was written, so it does not
    // list a catalogue whose write was reported as failed.
    return ok && CatalogueFile::WriteCollection(base + CatalogueManager::CollectionFileName, entries, error);
}

} // namespace SmartCity
