// The style catalogues: the eleven types through load, resolve, add,
// update, remove, save and a fresh reload; damaged, refused and escaping
// files; writes through a temporary file; the manager's listeners and a
// load that a reader never sees half done; the validity checks; the street
// width; and the default catalogues against what the generator draws.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "APIStyles.h"
#include "BuiltInStyles.h"
#include "CatalogueCollection.h"
#include "CatalogueFile.h"
#include "CatalogueManager.h"
#include "CityEngine.h"
#include "DefaultStyles.h"
#include "EffectDefinition.h"
#include "LimitedChild.h"
#include "LogCapture.h"
#include "ScratchFolder.h"
#include "SmartCityTestModel.h"
#include "StringUtils.h"
#include "TestPaths.h"
#include "TransportationGenerator.h"

namespace fs = std::filesystem;
using namespace SmartCity;
using namespace SmartCity::APIStyles;

namespace {

// Catalogue ids and paths are wide strings, while std::filesystem, streams and gtest messages are
// given UTF-8 here, so this function and the next stand wherever text crosses between the two.
std::wstring WideText(const std::string& s)
{
    return zyl::StringUtils::Utf8String2WString(s);
}
std::string N(const std::wstring& s)
{
    return zyl::StringUtils::WString2Utf8String(s);
}

// A model's files folder in a scratch folder, its "styles/" holding the
// default catalogues, loaded into the manager.
class StyleFolder {
public:
    // m_scratch is declared after city and styles and so is built after them. The two paths are
    // therefore assigned in the body; moved into the initialiser list they would read m_scratch
    // before it exists.
    StyleFolder() : m_scratch("pvsmartcity-styles")
    {
        // Both folder paths end in a slash, because the tests append file names to them directly.
        city = WideText(m_scratch.path()) + L"/city.files/";
        styles = city + L"styles/";
        fs::create_directories(N(styles));
        std::wstring error;
        // A constructor cannot use gtest's ASSERT macros, which return from the function, so a
        // failed write is recorded here and the test runs on.
        EXPECT_TRUE(DefaultStyles::Write(styles, error)) << N(error);
    }
    // The manager is one instance shared by the tests in this process, so it is emptied here. The
    // body runs before m_scratch is destroyed, so the catalogues go first and their folder after
    // them.
    ~StyleFolder() { CatalogueManager::GetInstance().clearCatalogs(); }

    SmartCityGenerator::Settings settings() const
    {
        SmartCityGenerator::Settings s;
        s.setCityPath(city);
        s.setResourcePath(WideText(m_scratch.path()) + L"/resources/");
        return s;
    }
    // The tests change files between two loads from the same folders, so they pass true. The test
    // with damaged catalogues also passes false and expects the earlier answer again.
    bool load() const { return CatalogueManager::GetInstance().load(settings(), true); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next load reads it. An existing file is replaced.
    void write(const std::wstring& name, const std::string& text) const { std::ofstream(N(styles + name)) << text; }
    // Names a file in the scratch folder itself, two levels above styles/, so "../../outside.xml"
    // in a collection reaches outside("outside.xml").
    std::string outside(const std::string& name) const { return m_scratch.file(name); }

    std::wstring city;
    std::wstring styles;

private:
    plenviatest::ScratchFolder m_scratch;
};

// The styles of every catalogue of a type, copied, by reference id.
template <class T>
std::map<std::wstring, T> Snapshot()
{
    // Holds copies, not pointers, so that a snapshot outlives clearCatalogs() and can be compared
    // with what a later load reads. The reference id contains the catalogue's id, so equal style
    // ids in two catalogues do not collide.
    std::map<std::wstring, T> out;
    for (const StyleCatalog<T>* catalogue : *CatalogueManager::GetInstance().getCatalogs<T>())
        for (const auto& entry : catalogue->styles)
            out.emplace(entry.first, *entry.second);
    return out;
}

// The fixture is empty; it exists to carry the type parameter. A new style type joins the typed
// tests below by being added to StyleTypes.
template <class T>
class EveryStyleType : public ::testing::Test {
};
using StyleTypes =
    ::testing::Types<BarrierStyle, FacadeStyle, Material, MaterialGroupStyle, InstancedModelStyle, PipeConnectorStyle,
                     PipelineStyle, RailwayStyle, StreetStyle, WaterAreaStyle, FacadeTheme>;
TYPED_TEST_SUITE(EveryStyleType, StyleTypes);

// One running sequence rather than separate checks: the styles added and renamed early on must
// still be there after the save and reload at the end, so no step can be moved or dropped alone.
TYPED_TEST(EveryStyleType, LoadResolveAddUpdateRemoveSaveAndReloadFresh)
{
    using T = TypeParam;
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    CatalogueManager& manager = CatalogueManager::GetInstance();
    EXPECT_TRUE(manager.loaded);
    EXPECT_EQ(folder.styles, manager.getCatalogueBasePath());
    EXPECT_EQ(folder.styles + L"CatalogueCollection.xml", manager.getCatalogueCollectionFilePath());

    // Loaded: the default catalogue, filed under its path, equal to a fresh one.
    ASSERT_EQ(1u, manager.getCatalogs<T>()->size());
    // Points into the manager and holds until clearCatalogs() below. After that the test works
    // with the copied reference ids and the snapshots.
    const StyleCatalog<T>* catalogue = (*manager.getCatalogs<T>())[0];
    EXPECT_EQ(DefaultStyles::CatalogueID<T>(), catalogue->id);
    EXPECT_EQ(DefaultStyles::FileName<T>(), manager.catalogPath(catalogue));
    const auto fresh = DefaultStyles::Make<T>();
    ASSERT_EQ(fresh->styles.size(), catalogue->styles.size());
    for (const auto& entry : fresh->styles) {
        const T* held = manager.resolve<T>(entry.first);
        ASSERT_NE(nullptr, held) << N(entry.first);
        EXPECT_TRUE(held->sameAs(*entry.second)) << N(entry.first);
        // The lookup by type number must give the very object the typed lookup gives, not an equal
        // one.
        EXPECT_EQ(held, manager.resolveAny(T::Catalogue, entry.first));
    }
    const StyleCatalog<T>* found = nullptr;
    manager.getAPICatalog<T>(catalogue->id, found);
    EXPECT_EQ(catalogue, found);
    const StyleCatalog<T>* none = nullptr;
    manager.getAPICatalog<T>(L"NoSuchCatalogue", none);
    EXPECT_EQ(nullptr, none);

    // Add: a new style with a fresh id of the type's name.
    T* added = new T(T::GetTypeName(), L"Added style");
    EXPECT_EQ(0u, added->id.rfind(std::wstring(T::GetTypeName()) + L"_", 0)) << N(added->id);
    const std::wstring addedRef = StyleBase::MakeRefID(catalogue->id, added->id);
    // The manager keeps the pointer itself: the next line expects resolve() to return the same
    // address. The test therefore does not delete it.
    manager.addStyle<T>(catalogue->id, added);
    ASSERT_EQ(added, manager.resolve<T>(addedRef));
    EXPECT_EQ(catalogue->id, added->catID);

    // Update in place: the same object carries the new name; id and
    // catalogue stay.
    const T* first = catalogue->styles.begin()->second.get();
    const std::wstring firstRef = first->getRefID();
    // The edited copy gets a new name and also a foreign id and catalogue id. The style is looked
    // up by firstRef, and the checks below expect the name to be taken over and the two ids to be
    // disregarded.
    T changed(*first);
    changed.setName(L"Renamed");
    changed.setID(L"ignored");
    changed.setCatID(L"ignored");
    manager.updateStyle<T>(firstRef, &changed);
    // The address must not change, so that code already holding a pointer to this style sees the
    // new values.
    EXPECT_EQ(first, manager.resolve<T>(firstRef));
    EXPECT_EQ(L"Renamed", first->name);
    EXPECT_EQ(firstRef, first->getRefID());

    // Remove.
    const T* last = std::prev(catalogue->styles.end())->second.get();
    // Copied before the removal, because last must not be used once the style is gone.
    const std::wstring lastRef = last->getRefID();
    // In a small catalogue the last style can be the first one or the added one. Both are looked
    // up again after the reload, so the removal is skipped then.
    if (last != added && last != first) {
        manager.removeStyle<T>(last);
        EXPECT_EQ(nullptr, manager.resolve<T>(lastRef));
    }

    // Save, reload fresh, compare.
    ASSERT_TRUE(manager.saveCatalog(catalogue));
    // Taken after the edits and before the clearing, so it has the new name and the added style
    // and lacks the removed one. Comparing it with the reloaded state checks all three changes at
    // once.
    const std::map<std::wstring, T> before = Snapshot<T>();
    manager.clearCatalogs();
    EXPECT_FALSE(manager.loaded);
    EXPECT_EQ(nullptr, manager.resolve<T>(firstRef));
    ASSERT_TRUE(folder.load());
    const std::map<std::wstring, T> after = Snapshot<T>();
    // With equal sizes, finding each earlier id in the new map is enough to show that the two sets
    // of ids are the same; a removed style that came back would make the sizes differ.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& entry : before) {
        ASSERT_TRUE(after.count(entry.first)) << N(entry.first);
        EXPECT_TRUE(after.at(entry.first).sameAs(entry.second)) << N(entry.first);
    }
    EXPECT_EQ(L"Renamed", manager.resolve<T>(firstRef)->name);
    EXPECT_NE(nullptr, manager.resolve<T>(addedRef));
}

TYPED_TEST(EveryStyleType, ACatalogueCopiesDeeplyAndANewIdMovesItsStyles)
{
    using T = TypeParam;
    const auto original = DefaultStyles::Make<T>();
    StyleCatalog<T> copy(*original);
    ASSERT_EQ(original->styles.size(), copy.styles.size());
    // The catalogue id is part of the map's keys, so a new id has to reach the styles and the keys
    // alike: "DefaultStreet:TwoLanes" becomes "Copy (2):TwoLanes". A key left behind would no
    // longer match its style's getRefID().
    copy.setID(L"Copy (2)");
    for (const auto& entry : copy.styles) {
        EXPECT_EQ(L"Copy (2)", entry.second->catID);
        EXPECT_EQ(entry.first, entry.second->getRefID());
        EXPECT_EQ(0u, entry.first.rfind(L"Copy (2):", 0));
    }
    // If the copy shared its style objects with the original, the new id would show up here.
    for (const auto& entry : original->styles)
        EXPECT_EQ(DefaultStyles::CatalogueID<T>(), entry.second->catID);
}

TYPED_TEST(EveryStyleType, TheDefaultsAreValid)
{
    using T = TypeParam;
    // The folder is loaded first because validate() with a null context looks up referenced styles
    // and model files in what the manager has loaded.
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    for (const StyleCatalog<T>* catalogue : *CatalogueManager::GetInstance().getCatalogs<T>())
        for (const auto& entry : catalogue->styles) {
            std::vector<std::wstring> problems;
            struct Sink : zyl::IEnumerate<const wchar_t*> {
                std::vector<std::wstring>* out;
                bool operator()(const wchar_t* const& text) override
                {
                    out->push_back(text);
                    return true;
                }
            } sink;
            sink.out = &problems;
            EXPECT_TRUE(entry.second->validate(&sink, nullptr)) << N(entry.first);
            EXPECT_TRUE(problems.empty()) << N(problems.empty() ? L"" : problems[0]);
        }
}

struct Collected : zyl::IEnumerate<const wchar_t*> {
    std::vector<std::string> texts;
    // Copies the text, so the collected problems do not depend on how long the passed pointer
    // lives.
    bool operator()(const wchar_t* const& text) override
    {
        texts.push_back(N(text));
        return true;
    }
    bool mentions(const std::string& part) const
    {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST(StyleValidation, ProblemsAreNamed)
{
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    StreetStyle street;
    street.id = L"S";
    street.laneWidth = 0.0;
    street.lanes = 0;
    BarrierStyle barrier;
    barrier.id = L"B";
    // NaN compares false with any number, so a plain test for "zero or less" would let it pass.
    // This case requires the check to catch it too.
    barrier.thickness = std::nan("");
    // The catalogue exists and the style does not; in the theme below it is the catalogue that is
    // missing. Both kinds of dangling reference must be reported by their full id.
    barrier.material = L"DefaultMaterial:NoSuchMaterial";
    MaterialGroupStyle group;
    group.id = L"G";
    FacadeTheme theme;
    theme.id = L"T";
    // The first reference resolves, so a single problem is expected, and it must name the second.
    theme.facades = {L"DefaultFacade:Plain", L"Nowhere:Plain"};
    InstancedModelStyle model;
    model.id = L"M";
    model.modelFile = L"missing.sff";
    InstancedModelStyle escaping;
    escaping.id = L"E";
    // One file name with two problems: it holds folders and it lacks the ".sff" ending. Both must
    // be reported, not just the first one found.
    escaping.modelFile = L"../../etc/passwd";
    Material material;
    // A colon divides the catalogue id from the style id in a reference, so a style id must not
    // contain one.
    material.id = L"Bad:Id";
    material.effect = L"MY_SHADER";
    PipelineStyle pipe;
    pipe.id = L"P";
    pipe.sides = 2;

    const struct Case {
        const StyleBase* style;
        std::vector<std::string> mentions;
    } cases[] = {
        {&street, {"lane width", "number of lanes"}},
        {&barrier, {"thickness", "DefaultMaterial:NoSuchMaterial"}},
        {&group, {"list is empty"}},
        {&theme, {"Nowhere:Plain"}},
        {&model, {"missing.sff\" was not found"}},
        {&escaping, {"not a plain file name", "is not a \".sff\" model"}},
        {&material, {"colon", "MY_SHADER"}},
        {&pipe, {"number of sides"}},
    };
    for (const Case& c : cases) {
        Collected sink;
        EXPECT_FALSE(c.style->validate(&sink, nullptr)) << N(c.style->id);
        // The number of texts must match exactly, so the fields left at their defaults may not
        // raise problems of their own. A new validity check that a default value fails will show
        // up here.
        EXPECT_EQ(c.mentions.size(), sink.texts.size()) << N(c.style->id);
        for (const std::string& m : c.mentions)
            EXPECT_TRUE(sink.mentions(m)) << N(c.style->id) << ": " << m;
    }
    EXPECT_FALSE(street.validate(nullptr, nullptr)); // no sink: still the answer
    // The same theme without the unresolved reference is valid, which shows that the reference
    // alone was the cause.
    theme.facades = {L"DefaultFacade:Plain"};
    EXPECT_TRUE(theme.validate(nullptr, nullptr));
}

TEST(StyleValidation, AModelFileInTheAssetsFolderIsFound)
{
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    // The loaded resource path ends in a slash, as settings() gives it, so the folder name is
    // appended without one.
    const std::string assets = N(CatalogueManager::GetInstance().getLoadedResourcePath()) + "assets";
    fs::create_directories(assets);
    // The content is no real model; validation is expected to look for the file and not to read it
    // as a model.
    std::ofstream(assets + "/bench.sff") << "x";
    InstancedModelStyle model;
    model.id = L"M";
    model.modelFile = L"bench.sff";
    EXPECT_TRUE(model.validate(nullptr, nullptr));
    // A context that is passed in takes the place of the manager's loaded resource path, so the
    // model just found is now missing.
    ValidationContext elsewhere;
    elsewhere.resourcePath = L"/nonexistent/";
    EXPECT_FALSE(model.validate(nullptr, &elsewhere));
}

TEST(CatalogueManager, DamagedRefusedAndEscapingCataloguesAreSkippedAndTheRestLoads)
{
    StyleFolder folder;
    // This is a well-formed catalogue of type 8, and the entries that reach it say type 8 as well,
    // so its place outside the folder is the one reason left to refuse it.
    std::ofstream(folder.outside("outside.xml")) << CatalogueFile::Serialize(8, L"Outside", L"Outside", {});
    folder.write(L"Street.xml", "<StyleCatalogue format=\"1\" type=\"8\" id=\"X\"><Style id=");
    folder.write(L"Railway.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e \"boom\">]>\n"
                                 "<StyleCatalogue format=\"1\" type=\"9\" id=\"R\" name=\"&e;\"/>");
    // A link inside the folder to a catalogue outside it.
    fs::remove(N(folder.styles + L"FacadeTheme.xml"));
    // The default file had to be removed first, since creating a link fails when the name is
    // taken.
    fs::create_symlink(folder.outside("outside.xml"), N(folder.styles + L"FacadeTheme.xml"));
    // The XML is well formed but the value is not a number. The whole catalogue is refused for it,
    // as the count of zero pipeline catalogues below shows, instead of the style being loaded
    // without the value.
    folder.write(L"Pipeline.xml", "<StyleCatalogue format=\"1\" type=\"5\" id=\"P\"><Style id=\"a\">"
                                  "<Value key=\"SizeX\">wide</Value></Style></StyleCatalogue>");
    std::string collection = "<CatalogueCollection format=\"1\">\n";
    // Material.xml and the first Barrier.xml entry are good and must load. Barrier.xml comes again
    // under type 7 and must be refused as a repeated path, without disturbing the one already
    // taken.
    for (const char* entry :
         {"<Catalogue type=\"8\" path=\"Street.xml\"/>", "<Catalogue type=\"9\" path=\"Railway.xml\"/>",
          "<Catalogue type=\"5\" path=\"Pipeline.xml\"/>", "<Catalogue type=\"4\" path=\"Material.xml\"/>",
          "<Catalogue type=\"0\" path=\"Barrier.xml\"/>", "<Catalogue type=\"8\" path=\"../../outside.xml\"/>",
          "<Catalogue type=\"8\" path=\"/etc/hostname\"/>", "<Catalogue type=\"7\" path=\"Barrier.xml\"/>",
          "<Catalogue type=\"8\" path=\"FacadeTheme.xml\"/>"})
        collection += std::string(entry) + "\n";
    folder.write(L"CatalogueCollection.xml", collection + "</CatalogueCollection>\n");

    zyltest::LogCapture log;
    // The two answers differ on purpose: load() returns false because something was skipped, while
    // loaded is true because the catalogues that could be read are in place.
    EXPECT_FALSE(folder.load());
    CatalogueManager& manager = CatalogueManager::GetInstance();
    EXPECT_TRUE(manager.loaded);
    EXPECT_FALSE(manager.load(folder.settings(), false)); // the same folders: the same answer
    EXPECT_EQ(1u, manager.getCatalogs<Material>()->size());
    EXPECT_EQ(1u, manager.getCatalogs<BarrierStyle>()->size());
    EXPECT_EQ(0u, manager.getCatalogs<StreetStyle>()->size());
    EXPECT_EQ(0u, manager.getCatalogs<RailwayStyle>()->size());
    EXPECT_EQ(0u, manager.getCatalogs<PipelineStyle>()->size());
    // The capture covers both load calls above. A count of one therefore also shows that the
    // second call, with false, did not read the files and report them again.
    for (const char* named :
         {"Street.xml could not be read", "Railway.xml could not be read", "Pipeline.xml could not be read",
          "\"../../outside.xml\" is absolute or leads out", "\"/etc/hostname\" is absolute or leads out",
          "is named twice", "FacadeTheme.xml leads out of the catalogue folder through a link"})
        EXPECT_EQ(1, log.count(named)) << named;
    // The wording comes from the parser's message, so several spellings are accepted.
    EXPECT_TRUE(log.contains("DOCTYPE") || log.contains("doctype") || log.contains("DTD")) << "the refusal's cause";
    EXPECT_TRUE(log.contains("\"wide\" of \"SizeX\""));
}

// A catalogue the collection names that is no regular file is refused at
// once and the rest loads; each load runs in a child process with a time
// and a memory limit (a FIFO named Street.xml hung the load for ever).
TEST(CatalogueManager, ACatalogueThatIsNoRegularFileIsRefusedAtOnce)
{
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"FIFO", "Street.xml could not be read: the file is a FIFO, not a regular file"},
        {"link to a FIFO in the folder", "Street.xml could not be read: the file is a FIFO, not a regular file"},
        {"link to /dev/zero", "Street.xml leads out of the catalogue folder through a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StyleFolder folder;
        const std::string street = N(folder.styles + L"Street.xml");
        // The name has to be free, because both mkfifo and the creation of a link fail on an
        // existing file.
        fs::remove(street);
        const std::string kind = c.name;
        if (kind == "FIFO") {
            ASSERT_EQ(::mkfifo(street.c_str(), 0600), 0);
        } else if (kind == "link to a FIFO in the folder") {
            ASSERT_EQ(::mkfifo(N(folder.styles + L"pipe").c_str(), 0600), 0);
            // A relative link target is resolved from the link's own folder, so this link stays
            // inside the catalogue folder. The check for links that lead out lets it pass, and the
            // check of the file's type has to refuse it.
            fs::create_symlink("pipe", street);
        } else {
            fs::create_symlink("/dev/zero", street);
        }
        // Opening a FIFO to read normally waits until a writer opens it, and /dev/zero never ends,
        // so a mistake here would hang or fill memory. The child may take 20 seconds and 1 GiB.
        // Its results 1, 2 and 3 tell which step failed: the load reported success, the wrong
        // catalogues were held, or the reason was not logged exactly once.
        const plenviatest::ChildEnd end = plenviatest::RunLimited(
            [&] {
                zyltest::LogCapture log;
                if (folder.load())
                    return 1;
                if (CatalogueManager::GetInstance().getCatalogs<StreetStyle>()->size() != 0 ||
                    CatalogueManager::GetInstance().getCatalogs<Material>()->size() != 1)
                    return 2;
                return log.count(c.reason) == 1 ? 0 : 3;
            },
            20.0, size_t(1) << 30);
        EXPECT_TRUE(end.ok()) << end.describe();
        // Half the child's time limit, so a load that does end by itself but only after a long
        // wait fails as well.
        EXPECT_LT(end.seconds, 10.0);
    }
}

TEST(CatalogueManager, WithoutACollectionFileTheFolderIsLoadedAndAMissingFolderFails)
{
    StyleFolder folder;
    fs::remove(N(folder.styles + L"CatalogueCollection.xml"));
    ASSERT_TRUE(folder.load());
    CatalogueManager& manager = CatalogueManager::GetInstance();
    // With no collection file to name them, the eleven catalogues are found by looking through the
    // folder.
    EXPECT_EQ(11u, manager.catalogCount());
    fs::remove_all(N(folder.styles));
    zyltest::LogCapture log;
    EXPECT_FALSE(folder.load());
    // A failed load leaves the manager empty; it does not keep the eleven catalogues from the load
    // before.
    EXPECT_EQ(0u, manager.catalogCount());
    EXPECT_TRUE(log.contains("does not exist"));
}

TEST(CatalogueManager, PathsThatLeaveTheCatalogueFolderAreRefused)
{
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    CatalogueManager& manager = CatalogueManager::GetInstance();
    std::ofstream(folder.outside("secret.xml")) << CatalogueFile::Serialize(8, L"Secret", L"Secret", {});
    zyltest::LogCapture log;
    // "a/../../x.xml" goes down one folder and up two, so looking at the start of the path is not
    // enough. Drive letters and backslashes are refused as well, although they are ordinary
    // characters in a Linux file name. Each catalogue gets its own id, so a refusal cannot come
    // from a repeated id.
    for (const std::wstring path : {L"", L"/tmp/x.xml", L"../x.xml", L"a/../../x.xml", L"C:\\x.xml", L"..\\x.xml"})
        EXPECT_FALSE(manager.addCatalog(path, new StyleCatalog<StreetStyle>(L"New" + path, L"New"))) << N(path);
    // A path or an id held already.
    EXPECT_FALSE(manager.addCatalog(L"Street.xml", new StyleCatalog<StreetStyle>(L"Other", L"Other")));
    // The path is free here, but the id is held by the default catalogue. Two catalogues with one
    // id would make reference ids ambiguous.
    EXPECT_FALSE(manager.addCatalog(L"Other.xml", new StyleCatalog<StreetStyle>(L"DefaultStreet", L"Other")));
    // The type is written out because it cannot be deduced from nullptr.
    EXPECT_FALSE(manager.addCatalog<StreetStyle>(L"Null.xml", nullptr));
    EXPECT_EQ(1u, manager.getCatalogs<StreetStyle>()->size());
    // The path begins with the catalogue folder and still leaves it, so comparing prefixes would
    // not be enough. The next two calls reach the same file by its absolute path and through a
    // link.
    EXPECT_EQ(nullptr, manager.loadSingleCatalog<StreetStyle>(folder.styles + L"../../secret.xml"));
    EXPECT_EQ(nullptr, manager.loadSingleCatalog<StreetStyle>(WideText(folder.outside("secret.xml"))));
    fs::create_symlink(folder.outside("secret.xml"), N(folder.styles + L"Linked.xml"));
    EXPECT_EQ(nullptr, manager.loadSingleCatalog<StreetStyle>(folder.styles + L"Linked.xml"));
    EXPECT_TRUE(log.contains("outside the catalogue folder"));

    // A sub-folder is fine; the new catalogue is saved and listed.
    fs::create_directories(N(folder.styles + L"mine"));
    auto* mine = new StyleCatalog<StreetStyle>(L"Mine", L"My roads");
    ASSERT_TRUE(manager.addCatalog(L"mine/Roads.xml", mine));
    ASSERT_TRUE(manager.saveCatalog(mine));
    ASSERT_TRUE(manager.saveCatalogPathCollection());
    // The catalogue returned here belongs to the caller and is not added to the manager, hence the
    // unique_ptr.
    std::unique_ptr<StyleCatalog<StreetStyle>> read(
        manager.loadSingleCatalog<StreetStyle>(folder.styles + L"mine/Roads.xml"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(L"My roads", read->name);
    ASSERT_TRUE(folder.load());
    // The default catalogue and the new one. The second is found because
    // saveCatalogPathCollection() listed its path before the reload.
    EXPECT_EQ(2u, manager.getCatalogs<StreetStyle>()->size());
    // Of another type, the same file is refused.
    EXPECT_EQ(nullptr, manager.loadSingleCatalog<RailwayStyle>(folder.styles + L"mine/Roads.xml"));

    // Removal keeps the file; the collection no longer names it.
    const StyleCatalog<StreetStyle>* held = nullptr;
    // The reload replaced the manager's objects, so the earlier pointer mine is no longer used and
    // the catalogue is looked up again by its id.
    manager.getAPICatalog<StreetStyle>(L"Mine", held);
    ASSERT_NE(nullptr, held);
    EXPECT_TRUE(manager.removeCatalog(held));
    EXPECT_FALSE(manager.removeCatalog(held));
    ASSERT_TRUE(manager.saveCatalogPathCollection());
    EXPECT_TRUE(fs::exists(N(folder.styles + L"mine/Roads.xml")));
    ASSERT_TRUE(folder.load());
    // The file is still on disk, but the collection decides what is loaded, so just the default
    // catalogue returns.
    EXPECT_EQ(1u, manager.getCatalogs<StreetStyle>()->size());
}

// The files in a folder, by name.
std::set<std::string> FilesIn(const std::wstring& folder)
{
    // A set makes the comparison independent of the order in which the folder is listed.
    // Sub-folders count by name too, and their contents are not listed.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(N(folder)))
        names.insert(e.path().filename().string());
    return names;
}

TEST(CatalogueManager, WritesGoThroughATemporaryFileAndAFailedWriteKeepsTheOldFile)
{
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    CatalogueManager& manager = CatalogueManager::GetInstance();
    const std::set<std::string> files = FilesIn(folder.styles);
    const StyleCatalog<StreetStyle>* streets = (*manager.getCatalogs<StreetStyle>())[0];
    // The name holds characters that XML must escape. The newline matters as well: written bare
    // into an attribute, it would be read back as a space.
    manager.addStyle(streets->id, new StreetStyle(L"Street", L"Mine & <yours> \"quoted\"\nnext line"));
    ASSERT_TRUE(manager.saveCatalog(streets));
    ASSERT_TRUE(manager.saveCatalogPathCollection());
    EXPECT_EQ(files, FilesIn(folder.styles)); // no temporaries left

    // The text survives the file, escapes and all.
    std::wstring error;
    auto read = CatalogueFile::Read<StreetStyle>(folder.styles + L"Street.xml", error);
    ASSERT_NE(nullptr, read) << N(error);
    bool found = false;
    for (const auto& entry : read->styles)
        found |= entry.second->name == L"Mine & <yours> \"quoted\"\nnext line";
    EXPECT_TRUE(found);

    // The target cannot be replaced (a folder stands in its place): the save
    // fails, the folder stays and no temporary is left.
    const std::string water = N(folder.styles + L"WaterArea.xml");
    fs::remove(water);
    fs::create_directories(water + "/inside");
    zyltest::LogCapture log;
    EXPECT_FALSE(manager.saveCatalog((*manager.getCatalogs<WaterAreaStyle>())[0]));
    EXPECT_TRUE(fs::is_directory(water + "/inside"));
    // The set is the same as at the start because the folder bears the name of the file it
    // replaced; a left-over temporary would add a name.
    EXPECT_EQ(files, FilesIn(folder.styles));
    EXPECT_TRUE(log.contains("WaterArea.xml could not be written"));
}

// Before a change, so that holders of styles let go; after it, with the
// new state in place, so that views follow; never once removed, from
// whichever thread loads.
TEST(CatalogueManager, ListenersHearBeforeAndAfterTheCollectionIsClearedOrReplaced)
{
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    CatalogueManager& manager = CatalogueManager::GetInstance();
    struct Listener : CatalogueManager::Listener {
        std::vector<std::string> heard;
        // Records the manager's state at the moment of the call, so one string shows both which
        // notice came and whether the old or the new catalogues were in place.
        void note(const char* when)
        {
            const CatalogueManager& m = CatalogueManager::GetInstance();
            heard.push_back(std::string(when) + " " + std::to_string(m.catalogCount()) + (m.loaded ? " loaded" : ""));
        }
        void catalogsWillChange() override { note("before"); }
        void catalogsChanged() override { note("after"); }
    } listener;
    manager.addListener(&listener);
    ASSERT_TRUE(folder.load());
    manager.clearCatalogs();
    // The list of notices needs no lock: starting and joining the thread put its writes strictly
    // between those of this thread.
    std::thread loader([&] { EXPECT_TRUE(folder.load()); });
    loader.join();
    // The listener lives on the stack, so it has to be taken out before the test ends. The load
    // after this must add nothing to the list.
    manager.removeListener(&listener);
    ASSERT_TRUE(folder.load());
    // Two entries for each of three changes: the reload goes from 11 to 11, the clearing from 11
    // to 0, and the load on the other thread from 0 to 11.
    EXPECT_EQ((std::vector<std::string>{"before 11 loaded", "after 11 loaded", "before 11 loaded", "after 0",
                                        "before 0", "after 11 loaded"}),
              listener.heard);
}

TEST(CatalogueManager, AReaderNeverSeesHalfALoad)
{
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    CatalogueManager& manager = CatalogueManager::GetInstance();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, reads{0};
    std::thread reader([&] {
        while (!done) {
            // One lock spans both questions, so the count and the style belong to the same state;
            // locked separately, they could fall on either side of a load. The mutex is recursive,
            // so manager calls made under it may lock it again.
            std::lock_guard<std::recursive_mutex> lock(manager.mutex());
            const size_t n = manager.catalogCount();
            const bool street = manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes") != nullptr;
            // Before, between and after the loads there are eleven catalogues, so any other count
            // means that a load was seen half way, for example after clearing and before filling.
            if (n != 11u || !street)
                ++torn;
            ++reads;
        }
    });
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(folder.load());
    done = true;
    reader.join();
    EXPECT_EQ(0, torn.load());
    // Without this the test would also pass if the reader never got to look.
    EXPECT_GT(reads.load(), 0);
}

TEST(CatalogueManager, EncodedStylesAndReferenceIdsSplitAtTheirFirstSeparator)
{
    const struct {
        std::wstring text;
        std::wstring ref, rest, catalogue, style;
    } cases[] = {
        {L"Roads:Main;extra;more", L"Roads:Main", L"extra;more", L"Roads", L"Main"},
        {L"Roads:Main", L"Roads:Main", L"", L"Roads", L"Main"},
        {L"Roads", L"Roads", L"", L"Roads", L""},
        {L"", L"", L"", L"", L""},
        {L"A:B:C;x", L"A:B:C", L"x", L"A", L"B:C"},
    };
    for (const auto& c : cases) {
        std::wstring ref, rest, catalogue, style;
        // The two splits follow each other: "A:B:C;x" first gives "A:B:C" and "x", then "A" and
        // "B:C". Where the separator is missing, the whole text goes to the first part and the
        // second is empty, as with "Roads".
        CatalogueManager::DecodeStyle(c.text, ref, rest, L';');
        EXPECT_EQ(c.ref, ref) << N(c.text);
        EXPECT_EQ(c.rest, rest) << N(c.text);
        CatalogueManager::DecodeStyleRefID(ref, catalogue, style, L':');
        EXPECT_EQ(c.catalogue, catalogue) << N(c.text);
        EXPECT_EQ(c.style, style) << N(c.text);
        EXPECT_EQ(std::make_pair(catalogue, style), CatalogueCollection::SplitID(ref));
    }
}

TEST(TransportationGenerator, AStreetStylesWidthIsItsLanesTimesItsLaneWidth)
{
    StyleFolder folder;
    ASSERT_TRUE(folder.load());
    // With -1 for both directions the style's own lanes count: 2 x 3.5 = 7.0 and 4 x 3.5 = 14.0.
    // Given counts replace them: (2 + 1) x 3.5 = 10.5. With 0 and -1 the width is 0.0, so one
    // given count is enough to set the style's lanes aside. Text after the semicolon is ignored,
    // and a reference that is no known street style gives 0.0.
    const struct {
        std::wstring style;
        int forward, backward;
        double width;
    } cases[] = {
        {L"DefaultStreet:TwoLanes", -1, -1, 7.0},
        {L"DefaultStreet:FourLanes;anything", -1, -1, 14.0},
        {L"DefaultStreet:OneLane", 2, 1, 10.5},
        {L"DefaultStreet:OneLane", 0, -1, 0.0},
        {L"DefaultStreet:NoSuchStyle", -1, -1, 0.0},
        {L"DefaultRailway:SingleTrack", -1, -1, 0.0},
        {L"", -1, -1, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.width, TransportationGenerator::GetWidthForStreetStyle(c.style, c.forward, c.backward))
            << N(c.style);
    CatalogueManager::GetInstance().clearCatalogs();
    EXPECT_EQ(0.0, TransportationGenerator::GetWidthForStreetStyle(L"DefaultStreet:TwoLanes", -1, -1));
}

TEST(DefaultStyles, TheBuildWroteThemIntoTheProgramsResources)
{
    const std::string folder = plenvia_test::Program("styles");
    // The lambda runs once for each style type, and the tag carries the type. A failed ASSERT
    // inside returns from the lambda alone, so the remaining types are still checked.
    CatalogueCollection::ForEachType([&](auto tag) {
        using T = typename decltype(tag)::Type;
        std::wstring error;
        auto read = CatalogueFile::Read<T>(WideText(folder + "/") + DefaultStyles::FileName<T>(), error);
        ASSERT_NE(nullptr, read) << N(error);
        const auto made = DefaultStyles::Make<T>();
        EXPECT_EQ(made->id, read->id);
        ASSERT_EQ(made->styles.size(), read->styles.size());
        for (const auto& entry : made->styles)
            EXPECT_TRUE(read->find(entry.first) && read->find(entry.first)->sameAs(*entry.second));
    });
    std::vector<CatalogueFile::Entry> entries;
    std::wstring error;
    ASSERT_TRUE(CatalogueFile::ReadCollection(WideText(folder + "/CatalogueCollection.xml"), entries, error));
    EXPECT_EQ(11u, entries.size());
}

// Runs the generator over one feature of each kind and compares the colours
// and sizes it draws with to the default styles.
TEST(DefaultStyles, TheyHoldTheValuesTheGeneratorDrawsWith)
{
    // The ground is flat at height 0, so a vertex's z is its height above ground, which the
    // barrier check at the end relies on. The features are inserted without naming a style, so the
    // generator draws them with its defaults.
    smartcitytest::GridModel model(
        "pvsmartcity-defaults", [](double, double) { return 0.0; }, 100);
    const int64_t road = model.insert(L"Transportation", L"LINESTRING (20 50, 80 50)");
    const int64_t rail = model.insert(L"Rails", L"LINESTRING (20 30, 80 30)");
    const int64_t water = model.insert(L"WaterCovers", L"POLYGON ((10 70, 30 70, 30 90, 10 90, 10 70))");
    const int64_t barrier = model.insert(L"Barriers", L"LINESTRING (40 70, 60 70)");
    const int64_t pipe = model.insert(L"Pipelines", L"LINESTRING (40 80, 60 80)");
    const int64_t connector = model.insert(L"PipeConnectors", L"POINT (70 80)");
    const int64_t building = model.insert(L"Buildings", L"POLYGON ((40 10, 50 10, 50 20, 40 20, 40 10))");
    smartcitytest::RecordingProcessor p;
    // Feature ids start at 1 in every class: a feature is its class and id.
    const auto meshesOf = [&](const wchar_t* className, int64_t feature) {
        std::vector<const smartcitytest::RecordedMesh*> out;
        // A mesh belongs to a feature when its path starts with the class id and the feature id;
        // shorter paths are passed over before the second element is read.
        for (const smartcitytest::RecordedMesh& m : p.meshes)
            if (m.path.size() > 1 && m.path[0] == model.classID(className) && m.path[1] == feature)
                out.push_back(&m);
        return out;
    };
    CityEngine().generate(p, model.settings(1),
                          smartcitytest::Box2(smartcitytest::Vec2(0, 0), smartcitytest::Vec2(100, 100)), L"",
                          model.classIDs({L"Transportation", L"Rails", L"WaterCovers", L"Barriers", L"Pipelines",
                                          L"PipeConnectors", L"Buildings"}));
    const auto materials = DefaultStyles::Make<Material>();
    const auto colourOf = [&](const wchar_t* id) {
        return materials->find(StyleBase::MakeRefID(materials->id, id))->color;
    };
    const auto expectColour = [&](const wchar_t* className, int64_t feature, const zyl::Color4B& colour,
                                  const char* what) {
        const auto meshes = meshesOf(className, feature);
        ASSERT_FALSE(meshes.empty()) << what;
        bool found = false;
        // One matching mesh is enough, because a feature can be drawn with several colours: the
        // building is checked once for its wall and once for its roof.
        for (const auto* m : meshes)
            found |= m->materialCopy.diffuseColor.packed() == colour.packed();
        EXPECT_TRUE(found) << what;
    };
    const auto streets = DefaultStyles::Make<StreetStyle>();
    const StreetStyle* twoLanes = streets->find(L"DefaultStreet:TwoLanes");
    expectColour(L"Transportation", road, twoLanes->color, "road");
    expectColour(L"Transportation", road, colourOf(L"Road"), "road material");
    const auto rails = DefaultStyles::Make<RailwayStyle>();
    expectColour(L"Rails", rail, rails->find(L"DefaultRailway:SingleTrack")->color, "railway");
    const auto waters = DefaultStyles::Make<WaterAreaStyle>();
    const WaterAreaStyle* waterStyle = waters->find(L"DefaultWaterArea:Water");
    expectColour(L"WaterCovers", water, waterStyle->color, "water");
    for (const auto* m : meshesOf(L"WaterCovers", water))
        EXPECT_EQ(waterStyle->effect, m->materialCopy.effectName);
    const auto barriers = DefaultStyles::Make<BarrierStyle>();
    expectColour(L"Barriers", barrier, barriers->find(L"DefaultBarrier:Wall")->color, "barrier");
    const auto pipes = DefaultStyles::Make<PipelineStyle>();
    expectColour(L"Pipelines", pipe, pipes->find(L"DefaultPipeline:Pipe")->color, "pipe");
    const auto connectors = DefaultStyles::Make<PipeConnectorStyle>();
    expectColour(L"PipeConnectors", connector, connectors->find(L"DefaultPipeConnector:Box")->color, "connector");
    const auto facades = DefaultStyles::Make<FacadeStyle>();
    expectColour(L"Buildings", building, facades->find(L"DefaultFacade:Plain")->wallColor, "wall");
    expectColour(L"Buildings", building, facades->find(L"DefaultFacade:Plain")->roofColor, "roof");

    // Sizes: the road's ribbon is as wide as the default street; the
    // barrier as high as the default barrier.
    double minY = 1e9, maxY = -1e9;
    // The road runs straight along x at y = 50, so its extent in y is its width alone. A slanted
    // or bent line would mix its length into the measure.
    for (const auto* m : meshesOf(L"Transportation", road))
        for (const auto& v : m->positions) {
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    EXPECT_NEAR(twoLanes->width(), maxY - minY, 1e-9);
    double top = -1e9;
    for (const auto* m : meshesOf(L"Barriers", barrier))
        for (const auto& v : m->positions)
            top = std::max(top, v.z);
    EXPECT_NEAR(barriers->find(L"DefaultBarrier:Wall")->height, top, 1e-6);
}

} // namespace
