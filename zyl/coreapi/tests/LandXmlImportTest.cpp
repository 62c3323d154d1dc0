/*
 * Runs LandXML documents through the provider and its import configurations and reads the
 * resulting features back from the model's database. A test writes a document into the scratch
 * folder, connects to it, narrows the configuration of one kind to the elements it wants and
 * imports that. The fixture holds one model in EPSG:25832, which the helpers use unless a test
 * passes its own. Log messages are part of the expected results, so a capture is opened just
 * before the call it watches. The failure tests import once, dump the table, rewrite the file
 * under the same path and import again, so that the two dumps can be compared.
 */
#include "CoreApiFixture.h"
#include "VexaImportFixture.h"
// The LandXML documents and the analytic clothoid of pvdata's reader and
// converter tests.
#include "ClothoidReference.h"
#include "LandXMLSamples.h"

#include "LandXmlDataImportConfig.h"
#include "LandXmlDataProvider.h"

#include "CityDatabase.h"
#include "Coverage.h"
#include "GeometryBuffer.h"
#include "ITinSurface.h"
#include "PipeConnector.h"
#include "Pipeline.h"
#include "Progress.h"
#include "TerrainSurface.h"
#include "TransportationBase.h"
#include "UFPLogger.h"
#include "UxlFacade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

using coreapitest::CoreFixture;
using coreapitest::LogCapture;
using coreapitest::N;
using coreapitest::W;
using zyl::api::DataImportConfig;
using zyl::api::LandXmlDataImportConfig;
using zyl::api::LandXmlDataProvider;
using Vec3 = zyl::Vec<3, double>;
using Point2 = zyl::Vec<2, double>;

namespace {

namespace fs = std::filesystem;

// Collects the configurations a provider hands on; answers false to the
// first one so that every test sees the provider go on regardless.
class Configs : public zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
public:
    bool operator()(const std::shared_ptr<DataImportConfig>& config) override
    {
        // The cast leaves a null entry for a configuration of another type, so the number of
        // entries still equals the number handed on.
        all.push_back(std::dynamic_pointer_cast<LandXmlDataImportConfig>(config));
        return false;
    }
    std::vector<std::shared_ptr<LandXmlDataImportConfig>> all;
};

// A number as the file writes it: fixed, locale-free.
std::string Num(double v)
{
    // Six decimals move a coordinate by at most half a millionth, which stays inside the 1e-6 to
    // which the end points are checked later.
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// A LandXML point: northing first.
std::string At(const Point2& p)
{
    // The point (1000, 2000), x being the easting, becomes "2000.000000 1000.000000".
    return Num(p.y) + " " + Num(p.x);
}

// Decodes a stored geometry into its points. A geometry that doesn't load gives an empty vector,
// so callers check the size before they index.
std::vector<Vec3> Points(const std::vector<unsigned char>& vgf)
{
    zyl::GeometryBuffer g;
    std::vector<Vec3> points;
    if (!g.LoadFromVgf(vgf.data(), vgf.size()))
        return points;
    for (int i = 0; i < g.point_count(); ++i)
        points.push_back(g.GetPoint(i));
    return points;
}

// Interrupts the reports made under root when a log message holds the text.
class InterruptingAppender : public log4cplus::Appender {
public:
    // Keeps a reference to root, so root must live for as long as a logger can still call this
    // appender.
    InterruptingAppender(zyl::Progress& root, std::string text) : m_root(root), m_text(std::move(text)) {}
    // log4cplus wants this call in the destructor of each concrete appender: it closes the
    // appender through the virtual close(), which the base destructor could no longer reach.
    ~InterruptingAppender() override { destructorImpl(); }
    void close() override {}

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& e) override
    {
        // This runs inside the logging call itself, so the interrupt falls at the very step of the
        // import that writes the message.
        if (e.getMessage().find(m_text) == std::string::npos)
            return;
        // The test passes the import no progress, so its report has to be found among root's
        // children, at the moment of the message.
        for (zyl::Progress* child : m_root.children())
            child->interrupt();
    }

private:
    zyl::Progress& m_root;
    std::string m_text;
};

// Gives each test a fresh model and the helpers to write a file, connect to it and pick one
// configuration.
class LandXmlImportTest : public CoreFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because model() needs the application and the paths it prepares. A
        // failed assertion here makes gtest skip the test body.
        CoreFixture::SetUp();
        m_model = model("city.sqlite", L"EPSG:25832");
        ASSERT_TRUE(m_model);
    }
    void TearDown() override
    {
        // The model goes before the base fixture is torn down, the reverse of the order in SetUp.
        m_model.reset();
        CoreFixture::TearDown();
    }
    // Creates a model in the given coordinate system. A test that needs a second one passes
    // another file name, since city.sqlite is already taken by SetUp.
    std::shared_ptr<zyl::api::CoreCityModel> model(const std::string& file, const std::wstring& cs)
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Survey";
        config.m_coordSys = cs;
        return m_app->newCityModel(config, modelPath(file).c_str(), L"");
    }
    // The reference points into m_model, so it is valid only while the fixture holds that model.
    const std::shared_ptr<zyl::Database>& db() const { return m_model->Db(); }

    // Writes the text under the name in the scratch folder and returns the full path. Writing to a
    // name again replaces the content, which is how the failure tests change a file behind a
    // configuration that already points to it.
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder.file(name);
        // Binary mode keeps the line ends as given, so line numbers counted in the string match
        // the file. The stream is a temporary, so the file is closed before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Runs the provider on the path and returns what it handed on, in that order. Without a model
    // of its own the caller gets the fixture's; a file the provider refuses or ignores gives an
    // empty vector.
    std::vector<std::shared_ptr<LandXmlDataImportConfig>> connect(const std::string& path,
                                                                  zyl::api::CoreCityModel* into = nullptr)
    {
        Configs configs;
        LandXmlDataProvider().fileConnect(into ? into : m_model.get(), configs, W(path).c_str());
        return configs.all;
    }
    // The provider's configuration of the kind, listing only the names, with
    // a style.
    std::shared_ptr<LandXmlDataImportConfig> config(const std::string& path, LandXmlDataImportConfig::LandXMLType type,
                                                    std::vector<std::wstring> names)
    {
        // Each call connects anew, so the provider's messages are logged here too; tests open
        // their capture afterwards to see the import alone. If the file doesn't hold the kind, the
        // result is null, which the callers assert against.
        for (const auto& c : connect(path)) {
            if (c->m_sourceType == type) {
                // The names replace the full list the provider filled in, so the import reads
                // these elements in this order. Moving them is fine, as the function returns in
                // the same pass.
                c->m_sourceIdentifiers = std::move(names);
                c->m_style = L"LandXML style";
                // A file that names no system is in the model's.
                if (c->m_srcCoordSys.empty())
                    c->m_srcCoordSys = L"EPSG:25832";
                return c;
            }
        }
        return nullptr;
    }

    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

// Wraps a body in the sample header and footer. This header names no coordinate system, which the
// test of the "names no coordinate system" warning depends on.
std::string Document(const std::string& body)
{
    return lxsamples::Header() + body + lxsamples::Footer();
}

} // namespace

// --- Provider

TEST_F(LandXmlImportTest, ProviderOffersOneConfigurationPerKindInOrder)
{
    const std::string path = write("site.xml", lxsamples::AllKinds());
    const auto configs = connect(path);
    ASSERT_EQ(5u, configs.size());
    const wchar_t* names[] = {L"site - Surfaces", L"site - Corridors", L"site - Parcels", L"site - Pipes",
                              L"site - Structs"};
    // The lists keep the order of the document. Corridors are listed by roadway, and parcels by
    // their outermost elements.
    const std::vector<std::vector<std::wstring>> identifiers = {{L"Ground", L"Top"},
                                                                {L"R1", L"R2"},
                                                                {L"Block", L"Single"},
                                                                {L"P", L"E", L"L", L"Q", L"C"},
                                                                {L"S1", L"S2", L"S3"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(names[i], configs[i]->m_name);
        // The position equals the numeric value of the kind, so the order of the offers is tied to
        // the order of the enumeration.
        EXPECT_EQ(i, static_cast<int>(configs[i]->m_sourceType));
        EXPECT_EQ(identifiers[i], configs[i]->m_sourceIdentifiers);
        EXPECT_EQ(W(path), configs[i]->m_connectionString);
        // The file's system is the model's.
        EXPECT_EQ(L"EPSG:25832", configs[i]->m_srcCoordSys);
        EXPECT_FALSE(configs[i]->m_targetClassName.empty());
    }

    // Only the kinds a file holds; a file that names no system is in the
    // model's, with one warning that says so.
    const std::string net = write(
        "net.landxml",
        Document("<PipeNetworks><PipeNetwork name=\"N\"><Structs>"
                 "<Struct name=\"A\"><Center>0 0</Center></Struct><Struct name=\"B\"><Center>0 10</Center></Struct>"
                 "<Struct name=\"C\"><Center>0 20</Center></Struct></Structs><Pipes>"
                 "<Pipe name=\"AB\" refStart=\"A\" refEnd=\"B\"><CircPipe diameter=\"300\"/></Pipe>"
                 "<Pipe name=\"BC\" refStart=\"B\" refEnd=\"C\"><CircPipe diameter=\"300\"/></Pipe>"
                 "</Pipes></PipeNetwork></PipeNetworks>\n"));
    // Opened after the first connect, so the count below covers the second file alone.
    LogCapture log;
    const auto two = connect(net);
    ASSERT_EQ(2u, two.size());
    EXPECT_EQ(L"net - Pipes", two[0]->m_name);
    EXPECT_EQ(L"net - Structs", two[1]->m_name);
    EXPECT_EQ(2u, two[0]->m_sourceIdentifiers.size());
    EXPECT_EQ(3u, two[1]->m_sourceIdentifiers.size());
    EXPECT_EQ(L"EPSG:25832", two[0]->m_srcCoordSys);
    EXPECT_EQ(L"EPSG:25832", two[1]->m_srcCoordSys);
    // One message for the file, although it yields two configurations.
    ASSERT_EQ(1u, log.messages().size());
    EXPECT_NE(std::string::npos, log.messages()[0].find("names no coordinate system")) << log.messages()[0];
    EXPECT_NE(std::string::npos, log.messages()[0].find("EPSG:25832")) << log.messages()[0];
}

TEST_F(LandXmlImportTest, ProviderRecordsOneFileConnectPerConfiguration)
{
    const std::string net = write(
        "net.landxml",
        Document(
            "<PipeNetworks><PipeNetwork name=\"N\"><Structs><Struct name=\"A\"><Center>0 0</Center></Struct></Structs>"
            "<Pipes><Pipe name=\"AB\" refStart=\"A\" refEnd=\"B\"><CircPipe diameter=\"300\"/></Pipe></Pipes>"
            "</PipeNetwork></PipeNetworks>\n"));
    // Usage data goes to the user's data folder, here a scratch one, and
    // only after the user agreed.
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string previous = old ? old : "";
    setenv("XDG_DATA_HOME", m_folder.file("data").c_str(), 1);
    // The data folder is already redirected at this point, so the logger starts with the scratch
    // folder as its target, and the opt-in comes after Initialize.
    zyl::UFPLogger::ResetDebuggerFlagForTesting();
    uxm::UxlFacade::SetConsentPrompt(nullptr);
    zyl::UFPLogger::Initialize(L"Plenvia", nullptr, L"", L"machine-1", L"", 1033, 3, 10, 20);
    uxm::UxlFacade::SetOptIn(true);
    const fs::path record = fs::path(m_folder.file("data")) / "Plenvia" / "usage-data" / "usage-data.jsonl";
    // Reads the record afresh on each call and counts the LandXML lines, so records of other
    // events don't disturb the numbers. A record that doesn't exist yet counts as zero.
    const auto lines = [&record] {
        std::vector<std::string> found;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"fileType\":\"landxml\"") != std::string::npos)
                found.push_back(line);
        return found.size();
    };
    // Pipe AB ends at a structure B that the file doesn't hold. Connecting merely lists the pipe,
    // so both configurations are still offered and recorded.
    EXPECT_EQ(2u, connect(net).size());
    EXPECT_EQ(2u, lines());
    // Nothing for a file that is not LandXML.
    EXPECT_TRUE(connect(write("other.landxml", "<?xml version=\"1.0\"?><Other/>")).empty());
    EXPECT_EQ(2u, lines());
    // The logger is shut down while the variable still names the scratch folder; after that the
    // user's value is restored, or the variable removed if there was none.
    zyl::UFPLogger::UnInitialize();
    if (old)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(LandXmlImportTest, ProviderLeavesIncompatibleSystemsEmptyAndIgnoresOtherXml)
{
    // A local metric system, to which the EPSG:25832 of the sample file doesn't convert.
    const auto local = model("local.sqlite", L"XY-M");
    ASSERT_TRUE(local);
    const std::string path = write("site.xml", lxsamples::AllKinds());
    {
        LogCapture log;
        const auto configs = connect(path, local.get());
        ASSERT_EQ(5u, configs.size());
        size_t warnings = 0;
        for (const std::string& m : log.messages())
            warnings += m.find("Incompatible source CS found: ") != std::string::npos ? 1 : 0;
        // This warning comes once for each configuration, unlike the one for a file that names no
        // system, which comes once for the file.
        EXPECT_EQ(5u, warnings);
        for (const auto& c : configs)
            EXPECT_TRUE(c->m_srcCoordSys.empty());
    }

    // A new capture, so that the five warnings above don't count against the silence expected of a
    // foreign XML file and of a missing one.
    LogCapture log;
    EXPECT_TRUE(connect(write("raster.xml", "<?xml version=\"1.0\"?><PAMDataset/>")).empty());
    EXPECT_TRUE(connect(m_folder.file("missing.landxml")).empty());
    EXPECT_TRUE(log.messages().empty());

    // Answers false like the configuration collector, so seeing both extensions proves that the
    // provider goes on regardless.
    struct First : zyl::IEnumerate<const wchar_t*> {
        bool operator()(const wchar_t* const& e) override
        {
            seen.push_back(e);
            return false;
        }
        std::vector<std::wstring> seen;
    } extensions;
    LandXmlDataProvider().getExtensions(extensions);
    EXPECT_EQ((std::vector<std::wstring>{L".xml", L".landxml"}), extensions.seen);
    EXPECT_STREQ(L"LandXML", LandXmlDataProvider().getName());
    EXPECT_EQ(zyl::api::IDataProvider::FileType, LandXmlDataProvider().getType());
}

// A file that means to be LandXML is the LandXML provider's whatever the
// reader makes of it: refused, it says why in the reader's words (and the
// import asks no other provider, whose reason would be wrong); other XML is
// not claimed and passes in silence.
TEST_F(LandXmlImportTest, ProviderClaimsRefusedLandXmlFilesAndSaysWhy)
{
    const std::string good = lxsamples::AllKinds();
    // The 300 elements are left open on purpose: the expected reason is the nesting, so the depth
    // limit has to strike before the missing end tags are noticed.
    std::string deep = lxsamples::Header();
    for (int i = 0; i < 300; ++i)
        deep += "<Parcels>";
    // Each row is a file name, its text and a piece of the reason expected in the log. The first
    // row swaps everything before the root element for a prolog with a DOCTYPE, so the rest of the
    // document is the good sample.
    const struct {
        const char* file;
        std::string text;
        const char* reason;
    } cases[] = {
        {"doctype.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML>\n" + good.substr(good.find("<LandXML")),
         "DOCTYPE"},
        {"deep.xml", deep, "nested deeper"},
        {"truncated.xml", good.substr(0, good.size() / 2), "couldn't be parsed"},
        {"empty.landxml", "", "couldn't be parsed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = write(c.file, c.text);
        // The empty file is claimed as well. It has no root element to go by, so its .landxml name
        // has to be enough.
        EXPECT_TRUE(LandXmlDataProvider().claimsFile(W(path).c_str()));
        LogCapture log;
        EXPECT_TRUE(connect(path).empty());
        EXPECT_TRUE(log.contains("Cannot read the LandXML file " + path));
        EXPECT_TRUE(log.contains(c.reason));
    }
    const std::string other = write("other.xml", "<?xml version=\"1.0\"?><Metadata><Band/></Metadata>");
    EXPECT_FALSE(LandXmlDataProvider().claimsFile(W(other).c_str()));
    LogCapture log;
    EXPECT_TRUE(connect(other).empty());
    EXPECT_TRUE(log.messages().empty());
}

// A LandXML document with a number typed wrong offers nothing, and the log
// says which file, what and where, instead of a silent "nothing to import".
TEST_F(LandXmlImportTest, ProviderTellsWhyALandXmlDocumentDoesNotRead)
{
    std::string broken = lxsamples::AllKinds();
    const std::string point = "<P id=\"2\">200 110 102</P>";
    // The offset serves twice: for the replacement and for working out the line the message must
    // name.
    const size_t at = broken.find(point);
    ASSERT_NE(std::string::npos, at);
    // The second character of the height is a letter O, so the text starts like a number but isn't
    // one.
    broken.replace(at, point.size(), "<P id=\"2\">200 110 1O2.x</P>");
    const std::string path = write("broken.xml", broken);
    LogCapture log;
    EXPECT_TRUE(connect(path).empty());
    const std::string cause = "Cannot read the LandXML file " + path + ": The LandXML document couldn't be parsed.";
    const std::vector<std::string> messages = log.messages();
    // Counted rather than merely looked for, because the cause must be reported exactly once.
    EXPECT_EQ(1, std::count_if(messages.begin(), messages.end(),
                               [&](const std::string& m) { return m.find(cause) != std::string::npos; }));
    EXPECT_TRUE(log.contains("is not a number: \"1O2.x\""));
    EXPECT_TRUE(log.contains("line " + std::to_string(1 + std::count(broken.begin(), broken.begin() + at, '\n'))));
}

// --- Surfaces

TEST_F(LandXmlImportTest, SurfaceImportWritesItsOvixWithTheTriangleCount)
{
    // B's last face names point 7 of surface A: the point references.
    const std::string path = write(
        "terrain.xml",
        Document(
            "<Surfaces>"
            "<Surface name=\"A\"><Definition surfType=\"TIN\"><Pnts>"
            "<P id=\"7\" name=\"X\">200 100 10</P><P id=\"8\">200 110 11</P><P id=\"9\">210 110 12</P>"
            "</Pnts><Faces><F>7 8 9</F></Faces></Definition></Surface>"
            "<Surface name=\"B\" desc=\"Design\"><Definition surfType=\"TIN\"><Pnts>"
            "<P id=\"1\">300 100 20</P><P id=\"2\">300 120 21</P><P id=\"3\">320 120 22</P><P id=\"4\">320 100 23</P>"
            "</Pnts><Faces><F>1 2 3</F><F>1 3 4</F><F i=\"1\">2 3 4</F><F>4 3 7</F></Faces></Definition></Surface>"
            "</Surfaces>\n"));
    // Surface A isn't asked for, yet its points must still be read, because a face of B refers to
    // one of them.
    const auto c = config(path, LandXmlDataImportConfig::Surface, {L"B"});
    ASSERT_TRUE(c);
    uint64_t inserted = 0;
    LogCapture log;
    ASSERT_TRUE(c->import(nullptr, &inserted, nullptr, nullptr)) << ::testing::PrintToString(log.messages());
    EXPECT_EQ(1u, inserted);

    const std::wstring folder = c->getAbsResourcePath();
    // A lent a point to B but was not named in the configuration, so no file may appear for it.
    EXPECT_FALSE(fs::exists(N(folder) + "A.ovix"));
    std::string error;
    const auto tin = zyl::ITinSurface::Open(folder + L"B.ovix", &error);
    ASSERT_TRUE(tin) << error;
    // B lists four faces. The one marked i="1" is invisible and left out, which leaves 1 2 3, 1 3
    // 4 and 4 3 7.
    EXPECT_EQ(3, tin->GetNumberOfTriangles());

    zyl::TerrainSurface s(db());
    s.querySequential(nullptr, zyl::TerrainSurface::_ID(), true);
    ASSERT_TRUE(s.readNext());
    EXPECT_EQ(L"B", s.getName());
    EXPECT_EQ(L"B", s.getExternalID());
    EXPECT_EQ(L"Design", s.getDescription());
    // The feature stores a URI built on getResourcePath(), not the absolute path through which the
    // file was opened above.
    EXPECT_EQ(std::wstring(c->getResourcePath()) + L"B.ovix", s.getUri());
    EXPECT_EQ(L"1", s.getSurfaceType());
    EXPECT_EQ(3, s.getNumberOfTriangles());
    const zyl::BBox<2, double> box = s.getExtentOfGeometry();
    EXPECT_NEAR(100.0, box.min.x, 1e-6);
    // B's own points begin at northing 300; the 200 comes from the borrowed point 7. Points are
    // written northing first, so "200 100" lands at x = 100, y = 200.
    EXPECT_NEAR(200.0, box.min.y, 1e-6);
    EXPECT_NEAR(120.0, box.max.x, 1e-6);
    EXPECT_NEAR(320.0, box.max.y, 1e-6);
    EXPECT_FALSE(s.readNext());
    s.endQuery();
}

TEST_F(LandXmlImportTest, AGridSurfaceKeepsEveryTriangle)
{
    const int n = 300;
    const std::string path = m_folder.file("grid.xml");
    ASSERT_TRUE(lxsamples::WriteGridSurface(path, n));
    const auto c = config(path, LandXmlDataImportConfig::Surface, {L"Grid"});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // 299 by 299 cells with two triangles each make 178802. The cast comes before the products, so
    // they are worked out in 64 bits.
    const int64_t triangles = 2 * int64_t(n - 1) * (n - 1);
    const auto tin = zyl::ITinSurface::Open(std::wstring(c->getAbsResourcePath()) + L"Grid.ovix");
    ASSERT_TRUE(tin);
    EXPECT_EQ(triangles, tin->GetNumberOfTriangles());
    zyl::TerrainSurface s(db());
    s.querySequential(nullptr, zyl::TerrainSurface::_ID(), true);
    ASSERT_TRUE(s.readNext());
    EXPECT_EQ(triangles, s.getNumberOfTriangles());
    const zyl::BBox<2, double> box = s.getExtentOfGeometry();
    EXPECT_NEAR(1000.5, box.min.x, 1e-6);
    // With points one unit apart the last row lies 299 above the first, at 5299.25.
    EXPECT_NEAR(5000.25 + n - 1, box.max.y, 1e-6);
    s.endQuery();
}

TEST_F(LandXmlImportTest, SurfacesWhoseNamesAreNoPlainFileNameGetNoFileAndNoFeature)
{
    // Names that would leave the folder, hide the file, read as an option or hold a control
    // character if they were used as a file name.
    const std::vector<std::string> hostile = {"../escape", "sub/dir", "back\\slash", "..",
                                              ".hidden",   "-rf",     "a..b",        "tab\there"};
    std::string surfaces;
    // The same valid triangle is used for each surface, so a refusal can come from nothing but the
    // name.
    const std::string triangle = "<Definition surfType=\"TIN\"><Pnts><P id=\"1\">0 0 1</P><P id=\"2\">0 10 1</P>"
                                 "<P id=\"3\">10 10 1</P></Pnts><Faces><F>1 2 3</F></Faces></Definition>";
    std::vector<std::wstring> names;
    for (const std::string& name : hostile) {
        std::string attribute = name;
        // An XML parser turns a literal tab in an attribute into a space; written as a character
        // reference it survives to reach the name check.
        if (name == "tab\there")
            attribute = "tab&#9;here";
        surfaces += "<Surface name=\"" + attribute + "\">" + triangle + "</Surface>";
        names.push_back(W(name));
    }
    surfaces += "<Surface name=\"Good\">" + triangle + "</Surface>";
    names.push_back(L"Good");
    const std::string path = write("hostile.xml", Document("<Surfaces>" + surfaces + "</Surfaces>\n"));
    auto c = config(path, LandXmlDataImportConfig::Surface, names);
    ASSERT_TRUE(c);

    {
        LogCapture log;
        EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
        // One error per hostile name: the walk goes on past each.
        for (const std::string& name : hostile) {
            bool found = false;
            // Searching backwards from position 0 can match only there, so this tests that the
            // message begins with the text.
            for (const std::string& m : log.messages())
                found = found ||
                        (m.rfind("Failed to create file: ", 0) == 0 && m.find(name + ".ovix") != std::string::npos);
            EXPECT_TRUE(found) << name;
        }
    }
    // Good was part of this run too, and yet the table is empty: a failing element keeps the valid
    // ones of the same run out of the model.
    EXPECT_TRUE(vexaimporttest::Dump(db(), zyl::TerrainSurface::ClassName()).empty());
    // Nothing was written beside or above the resource folder.
    for (const auto& entry : fs::recursive_directory_iterator(m_folder.fsPath()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".ovix")) << entry.path();

    // Without them the same file imports.
    c->m_sourceIdentifiers = {L"Good"};
    // The same configuration object runs again after the failure, with just its list of names
    // changed.
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(fs::exists(N(c->getAbsResourcePath()) + "Good.ovix"));
    EXPECT_EQ(1u, vexaimporttest::Dump(db(), zyl::TerrainSurface::ClassName()).size());
}

// --- Corridors and parcels

TEST_F(LandXmlImportTest, CenterLinesFollowLinesSpiralsAndCurvesWithinACentimetre)
{
    using clothoidtest::Clothoid;
    using clothoidtest::Distance;
    using P = clothoidtest::Point;
    // East from (1000, 2000) for 100 m, an entry spiral to radius 200 over
    // 50 m to the left, then 0.2 rad of the circle.
    const P origin(1000.0, 2000.0);
    // The curvature grows from 0 to 1/200 over 50 m, starting due east where the line ends.
    const Clothoid spiral{P(1100.0, 2000.0), 0.0, 50.0, 0.0, 1.0 / 200.0};
    const P spiralEnd = spiral.at(50.0);
    // The heading at the end is length / (2 * radius) = 50 / 400 = 0.125 rad.
    const double heading = zyl::AlignmentSampler::SpiralHeading(0.0, 50.0, 0.0, 1.0 / 200.0, 50.0);
    // The tangents meet where the start tangent (y = 2000) crosses the end one.
    const P pi(spiralEnd.x - (spiralEnd.y - 2000.0) / std::tan(heading), 2000.0);
    // The centre lies 200 m to the left of the end tangent, along its normal (-sin, cos), so the
    // arc continues the spiral without a kink.
    const P center(spiralEnd.x - 200.0 * std::sin(heading), spiralEnd.y + 200.0 * std::cos(heading));
    // The angle at which the arc starts, seen from its centre. It is the heading less a quarter
    // turn, about -1.446, far enough from pi that the differences taken from it below don't wrap.
    const double a0 = std::atan2(spiralEnd.y - center.y, spiralEnd.x - center.x);
    // 0.2 rad at radius 200 is 40 m of arc, which with the line and the spiral gives the 190
    // stated as the alignment's length.
    const P arcEnd(center.x + 200.0 * std::cos(a0 + 0.2), center.y + 200.0 * std::sin(a0 + 0.2));

    const std::string path = write(
        "roads.xml",
        Document(
            "<Alignments><Alignment name=\"Main\" desc=\"Main road\" length=\"190\" staStart=\"0\"><CoordGeom>"
            "<Line><Start>" +
            At(origin) + "</Start><End>" + At(spiral.start) +
            "</End></Line>"
            "<Spiral length=\"50\" radiusStart=\"INF\" radiusEnd=\"200\" rot=\"ccw\" spiType=\"clothoid\"><Start>" +
            At(spiral.start) + "</Start><PI>" + At(pi) + "</PI><End>" + At(spiralEnd) +
            "</End></Spiral>"
            "<Curve rot=\"ccw\" radius=\"200\"><Start>" +
            At(spiralEnd) + "</Start><Center>" + At(center) + "</Center><End>" + At(arcEnd) +
            "</End></Curve>"
            "</CoordGeom></Alignment></Alignments>"
            "<Roadways><Roadway name=\"R2\"/><Roadway name=\"R1\" alignmentRefs=\"Main Gone\"/></Roadways>\n"));
    // R2 comes first and has no alignment at all, so the walk must go on past it to R1. R1 also
    // names an alignment, Gone, that the file doesn't hold.
    auto c = config(path, LandXmlDataImportConfig::Corridor, {L"R2", L"R1"});
    ASSERT_TRUE(c);
    LogCapture log;
    // Neither the skipped roadway nor the missing alignment makes the run fail.
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("R2: Required \"alignmentRefs\" attribute is missing. This LandXML element will be "
                             "skipped."));

    zyl::TransportationBase line(db(), c->m_targetClassName);
    line.querySequential(nullptr, zyl::TransportationBase::_ID(), true);
    ASSERT_TRUE(line.readNext());
    EXPECT_EQ(L"Main", line.getExternalID());
    EXPECT_EQ(L"Main road", line.getDescription());
    EXPECT_EQ(L"LandXML style", line.getManualStyle());
    const std::vector<Vec3> points = Points(line.getGeometry());
    EXPECT_FALSE(line.readNext());
    line.endQuery();

    ASSERT_GT(points.size(), 30u);
    // Start and end are held to the rounding of the written coordinates, far tighter than the
    // centimetre allowed in between.
    EXPECT_NEAR(0.0, Distance(P(points.front().x, points.front().y), origin), 1e-6);
    EXPECT_NEAR(0.0, Distance(P(points.back().x, points.back().y), arcEnd), 1e-6);
    // The distance of p to the nearest piece: the line, the spiral (Newton
    // steps along its tangent, s its arc length there), the arc (angle from
    // its start).
    auto nearest = [&](const P& p, double& s, double& angle, double& toSpiral, double& toArc) {
        // East of the line's end the distance is taken to its end point, so that the line extended
        // can't pass for a match there.
        const double toLine = p.x <= spiral.start.x ? std::fabs(p.y - 2000.0) : Distance(p, spiral.start);
        // The easting beyond the spiral's start is a good first guess for the arc length, as the
        // heading never exceeds 0.125 rad. Clamping keeps s on the spiral.
        s = std::min(50.0, std::max(0.0, p.x - spiral.start.x));
        // Each step moves s by the part of the remaining offset that lies along the tangent, which
        // becomes zero at the foot of the perpendicular.
        for (int k = 0; k < 8; ++k) {
            const P q = spiral.at(s);
            const double h = zyl::AlignmentSampler::SpiralHeading(0.0, 50.0, 0.0, 1.0 / 200.0, s);
            s = std::min(50.0, std::max(0.0, s + (p.x - q.x) * std::cos(h) + (p.y - q.y) * std::sin(h)));
        }
        toSpiral = Distance(p, spiral.at(s));
        angle = std::atan2(p.y - center.y, p.x - center.x) - a0;
        // Outside the arc's sweep the huge value drops it from the minimum. The small slack lets
        // the arc's two end points count despite rounding.
        toArc = angle >= -1e-9 && angle <= 0.2 + 1e-9 ? std::fabs(Distance(p, center) - 200.0) : 1e9;
        return std::min({toLine, toSpiral, toArc});
    };
    int onSpiral = 0, onArc = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const P p(points[i].x, points[i].y);
        double s = 0, angle = 0, toSpiral = 0, toArc = 0;
        EXPECT_LT(nearest(p, s, angle, toSpiral, toArc), clothoidtest::Centimetre) << p.x << " " << p.y;
        // The open interval leaves out both ends of the spiral, so the joints shared with the line
        // and the arc aren't counted as points on it.
        onSpiral += toSpiral < clothoidtest::Centimetre && s > 0.0 && s < 50.0 ? 1 : 0;
        onArc += toArc < clothoidtest::Centimetre && angle > 1e-9 && angle < 0.2 ? 1 : 0;
        // The chords depart from the curves by less than a centimetre too.
        if (i > 0) {
            // The middle of a chord is about where it strays furthest from its curve, so checking
            // it bounds the whole chord.
            const P mid((points[i - 1].x + p.x) / 2, (points[i - 1].y + p.y) / 2);
            EXPECT_LT(nearest(mid, s, angle, toSpiral, toArc), clothoidtest::Centimetre) << mid.x << " " << mid.y;
        }
    }
    // Chords within 5 mm: a point every 2.8 m or less along both curves.
    EXPECT_GE(onSpiral, 17);
    // A chord c on radius 200 departs by c * c / 1600, and 5 mm gives c = 2.83 m. The 50 m spiral
    // then takes 18 chords with 17 points between them, the 40 m arc 15 chords with 14.
    EXPECT_GE(onArc, 14);
}

TEST_F(LandXmlImportTest, NestedParcelsBecomeClosedPolygonsAndTheOuterOneNone)
{
    // Three sides with the last one missing, so a closed ring can come only from the import.
    const std::string square = "<CoordGeom><Line><Start>0 0</Start><End>0 10</End></Line>"
                               "<Line><Start>0 10</Start><End>10 10</End></Line>"
                               "<Line><Start>10 10</Start><End>10 0</End></Line></CoordGeom>";
    const std::string path = write("parcels.xml", Document("<Parcels><Parcel name=\"Block\">" + square +
                                                           "<Parcels>"
                                                           "<Parcel name=\"Lot1\">" +
                                                           square + "</Parcel><Parcel name=\"Lot2\">" + square +
                                                           "</Parcel>"
                                                           "<Parcel name=\"Lot3\"><Parcels><Parcel name=\"Lot3a\">" +
                                                           square +
                                                           "</Parcel></Parcels></Parcel>"
                                                           "</Parcels></Parcel>"
                                                           "<Parcel name=\"Empty\">" +
                                                           square +
                                                           "<Parcels/></Parcel>"
                                                           "<Parcel name=\"Bare\"/></Parcels>\n"));
    // Block holds nested parcels and so yields none itself, despite its own boundary, and the same
    // goes for Lot3. Empty holds a Parcels element with nothing in it, and Bare has no geometry;
    // neither gives a feature or an error.
    auto c = config(path, LandXmlDataImportConfig::Parcel, {L"Block", L"Empty", L"Bare"});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    zyl::Coverage parcel(db(), c->m_targetClassName);
    parcel.querySequential(nullptr, zyl::Coverage::_ID(), true);
    std::vector<std::wstring> ids;
    while (parcel.readNext()) {
        ids.push_back(parcel.getExternalID());
        // The parcel's name is kept as the external identifier, not as the name.
        EXPECT_TRUE(parcel.getName().empty());
        const std::vector<Vec3> ring = Points(parcel.getGeometry());
        ASSERT_EQ(5u, ring.size());
        // Compared exactly, not within a tolerance: the closing point must repeat the first. Four
        // corners and that one make the five points.
        EXPECT_EQ(ring.front().x, ring.back().x);
        EXPECT_EQ(ring.front().y, ring.back().y);
    }
    parcel.endQuery();
    EXPECT_EQ((std::vector<std::wstring>{L"Lot1", L"Lot2", L"Lot3a"}), ids);
}

// --- Pipe networks

TEST_F(LandXmlImportTest, PipeBetweenTwoStructuresRunsFromInvertToInvert)
{
    // S1 at easting 1000, northing 5000 with P's invert at 101.5; S2 at
    // easting 1040 with two inverts for P, the later 100.2.
    const std::string path = write("site.xml", lxsamples::AllKinds());
    // Other pipes of the sample are left out, so a second feature in the table would mean the list
    // of names was ignored.
    auto c = config(path, LandXmlDataImportConfig::Pipe, {L"P"});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    zyl::Pipeline pipe(db(), c->m_targetClassName);
    pipe.querySequential(nullptr, zyl::Pipeline::_ID(), true);
    ASSERT_TRUE(pipe.readNext());
    EXPECT_EQ(L"P", pipe.getName());
    EXPECT_EQ(L"P_P", pipe.getExternalID());
    EXPECT_EQ(L"main", pipe.getDescription());
    EXPECT_EQ(L"1", pipe.getPipeType());
    // The pipe is circular, so both sizes hold its diameter.
    EXPECT_DOUBLE_EQ(0.6, pipe.getSizeX());
    EXPECT_DOUBLE_EQ(0.6, pipe.getSizeY());
    EXPECT_EQ(L"LandXML style", pipe.getManualStyle());
    const std::vector<Vec3> points = Points(pipe.getGeometry());
    ASSERT_EQ(2u, points.size());
    EXPECT_NEAR(1000.0, points[0].x, 1e-6);
    EXPECT_NEAR(5000.0, points[0].y, 1e-6);
    EXPECT_NEAR(101.5, points[0].z, 1e-9);
    EXPECT_NEAR(1040.0, points[1].x, 1e-6);
    // Of the two inverts that S2 lists for P, the later one counts.
    EXPECT_NEAR(100.2, points[1].z, 1e-9);
    EXPECT_FALSE(pipe.readNext());
    pipe.endQuery();
}

// The sample's pipe network in a model of another system: every pipe is
// imported. A structure that lists no invert for a pipe (S3 lists none, S2
// none for L, Q and C) is met at its centre, at its sump where it has one,
// else at the other end's height.
TEST_F(LandXmlImportTest, EveryPipeOfTheSampleNetworkImportsIntoAnotherSystem)
{
    const std::string path = write("site.xml", lxsamples::AllKinds());
    std::shared_ptr<zyl::api::CoreCityModel> utm = model("utm.sqlite", L"EPSG:32632");
    ASSERT_TRUE(utm);
    std::shared_ptr<LandXmlDataImportConfig> pipes;
    // The helper config() connects to the fixture's model, so the configuration is picked by hand
    // here to be bound to the other model.
    for (const auto& c : connect(path, utm.get()))
        if (c->m_sourceType == LandXmlDataImportConfig::Pipe)
            pipes = c;
    ASSERT_TRUE(pipes);
    // The source system stays the file's own, not the model's, so the import has to convert.
    EXPECT_EQ(L"EPSG:25832", pipes->m_srcCoordSys);
    pipes->m_style = L"LandXML style";
    LogCapture log;
    ASSERT_TRUE(pipes->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(log.contains("Failed to import"));

    struct Expected {
        const wchar_t* name;
        double startX, startZ, endX, endZ;
    };
    // E starts at S2's invert of 100.1, and S3, with neither an invert nor a sump, takes over that
    // height. L, Q and C find no invert at S2 and start at its sump, 99.5, which S3 again takes
    // over. The rows follow the order of the document.
    const Expected expected[] = {{L"P", 1000, 101.5, 1040, 100.2},
                                 {L"E", 1040, 100.1, 1080, 100.1},
                                 {L"L", 1040, 99.5, 1080, 99.5},
                                 {L"Q", 1040, 99.5, 1080, 99.5},
                                 {L"C", 1040, 99.5, 1080, 99.5}};
    zyl::Pipeline pipe(utm->Db(), pipes->m_targetClassName);
    pipe.querySequential(nullptr, zyl::Pipeline::_ID(), true);
    for (const Expected& e : expected) {
        SCOPED_TRACE(N(e.name));
        ASSERT_TRUE(pipe.readNext());
        EXPECT_EQ(e.name, pipe.getName());
        const std::vector<Vec3> points = Points(pipe.getGeometry());
        // Not exactly two, as a curved pipe is stored with points in between.
        ASSERT_GE(points.size(), 2u);
        EXPECT_NEAR(e.startZ, points.front().z, 1e-6);
        EXPECT_NEAR(e.endZ, points.back().z, 1e-6);
        // EPSG:25832 and EPSG:32632 differ by less than a metre or two.
        EXPECT_NEAR(e.startX, points.front().x, 2.0);
        EXPECT_NEAR(e.endX, points.back().x, 2.0);
    }
    EXPECT_FALSE(pipe.readNext());
    pipe.endQuery();
}

TEST_F(LandXmlImportTest, ChannelSizesAndStructuresAreStoredInMetres)
{
    // Diameters are declared in metres here, so the 1.2 of the round structure must arrive
    // unscaled.
    const std::string units = "<Metric linearUnit=\"meter\" diameterUnit=\"meter\" areaUnit=\"squareMeter\" "
                              "volumeUnit=\"cubicMeter\"/>";
    const std::string path = write(
        "channel.xml",
        lxsamples::Header(units) +
            "<PipeNetworks><PipeNetwork name=\"N\"><Structs>"
            "<Struct name=\"U\" elevRim=\"10\" elevSump=\"7.5\"><Center>0 0 10</Center><CircStruct diameter=\"1.2\"/>"
            "<Invert elev=\"8\" refPipe=\"Ch\"/></Struct>"
            "<Struct name=\"D\"><Center>0 30 9</Center><RectStruct length=\"2\" width=\"1.5\"/>"
            "<Invert elev=\"7.7\" refPipe=\"Ch\"/></Struct></Structs>"
            "<Pipes><Pipe name=\"Ch\" refStart=\"U\" refEnd=\"D\"><Channel height=\"1\" widthBottom=\"2\" "
            "widthTop=\"3\"/>"
            "</Pipe></Pipes></PipeNetwork></PipeNetworks>\n" +
            lxsamples::Footer());
    auto pipes = config(path, LandXmlDataImportConfig::Pipe, {L"Ch"});
    ASSERT_TRUE(pipes);
    ASSERT_TRUE(pipes->import(nullptr, nullptr, nullptr, nullptr));
    zyl::Pipeline pipe(db(), pipes->m_targetClassName);
    pipe.querySequential(nullptr, zyl::Pipeline::_ID(), true);
    ASSERT_TRUE(pipe.readNext());
    EXPECT_EQ(L"6", pipe.getPipeType());
    // The channel's height goes to the first size, and its top width of 3, not the bottom width of
    // 2, to the second.
    EXPECT_DOUBLE_EQ(1.0, pipe.getSizeX());
    EXPECT_DOUBLE_EQ(3.0, pipe.getSizeY());
    pipe.endQuery();

    auto structs = config(path, LandXmlDataImportConfig::Struct, {L"U", L"D"});
    ASSERT_TRUE(structs);
    ASSERT_TRUE(structs->import(nullptr, nullptr, nullptr, nullptr));
    zyl::PipeConnector s(db(), structs->m_targetClassName);
    s.querySequential(nullptr, zyl::PipeConnector::_ID(), true);
    ASSERT_TRUE(s.readNext());
    EXPECT_EQ(L"U", s.getName());
    EXPECT_EQ(L"U_U", s.getExternalID());
    EXPECT_EQ(L"1", s.getConnectorType());
    // A round structure has a single diameter, which fills both sizes; the rectangular one below
    // puts its length first and its width second.
    EXPECT_DOUBLE_EQ(1.2, s.getSizeX());
    EXPECT_DOUBLE_EQ(1.2, s.getSizeY());
    // The sump at 7.5 less the rim at 10: the offset is a depth, negative downwards from the
    // point, which is stored at height 10.
    EXPECT_DOUBLE_EQ(-2.5, s.getElevationOffset());
    EXPECT_DOUBLE_EQ(0.0, s.getOrientation());
    const std::vector<Vec3> at = Points(s.getGeometry());
    ASSERT_EQ(1u, at.size());
    EXPECT_NEAR(10.0, at[0].z, 1e-9);
    ASSERT_TRUE(s.readNext());
    // D does list an invert at 7.7, but that doesn't stand in for the missing sump.
    EXPECT_EQ(L"D_D", s.getExternalID());
    EXPECT_EQ(L"0", s.getConnectorType());
    EXPECT_DOUBLE_EQ(2.0, s.getSizeX());
    EXPECT_DOUBLE_EQ(1.5, s.getSizeY());
    // No sump: no depth.
    EXPECT_DOUBLE_EQ(0.0, s.getElevationOffset());
    s.endQuery();
}

// --- Failures: the run reports them and sweeps nothing

TEST_F(LandXmlImportTest, AFailedElementFailsTheRunAndKeepsEveryEarlierFeature)
{
    const std::string path = write("site.xml", lxsamples::AllKinds());
    auto c = config(path, LandXmlDataImportConfig::Pipe, {L"P"});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // A snapshot of the table as text, so any later change to a feature shows up in the
    // comparison.
    const std::vector<std::string> before = vexaimporttest::Dump(db(), c->m_targetClassName.c_str());
    ASSERT_EQ(1u, before.size());

    // C now ends at a structure the file does not hold: it fails, E before
    // it and P after it are still read, the run fails and the model keeps
    // P as it was (and gets no E).
    std::string missingEnd = lxsamples::AllKinds();
    const std::string refEnd = "<Pipe name=\"C\" refStart=\"S2\" refEnd=\"S3\"";
    // The text is asserted to be present, so a change to the sample can't turn this into a test of
    // an unbroken file.
    const size_t at = missingEnd.find(refEnd);
    ASSERT_NE(std::string::npos, at);
    missingEnd.replace(at, refEnd.size(), "<Pipe name=\"C\" refStart=\"S2\" refEnd=\"S9\"");
    // The file keeps its path, so the configuration made earlier reads the new content on its next
    // run.
    write("site.xml", missingEnd);
    // C stands between two pipes that import, to show that elements before and after a failure
    // gain nothing from it. Unknown isn't in the file and is passed over without a message.
    c->m_sourceIdentifiers = {L"E", L"C", L"P", L"Unknown"};
    LogCapture log;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("Failed to import element 'C'. Reason: Couldn't insert pipe C into the model: the file "
                             "holds no structure S9 at its end."));
    EXPECT_FALSE(log.contains("'E'"));
    EXPECT_FALSE(log.contains("'Unknown'"));
    EXPECT_EQ(before, vexaimporttest::Dump(db(), c->m_targetClassName.c_str()));

    // A file that is no LandXML any more.
    write("site.xml", "<?xml version=\"1.0\"?><Other/>");
    // A capture of its own, so the reason found below can't stem from the previous run.
    LogCapture again;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(again.contains("The LandXML document couldn't be parsed."));
    EXPECT_EQ(before, vexaimporttest::Dump(db(), c->m_targetClassName.c_str()));
}

TEST_F(LandXmlImportTest, AMalformedNumberFailsTheRunAndTheLogSaysWhatAndWhere)
{
    const std::string good = lxsamples::AllKinds();
    const std::string path = write("site.xml", good);
    auto c = config(path, LandXmlDataImportConfig::Parcel, {L"Single"});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    const std::vector<std::string> before = vexaimporttest::Dump(db(), c->m_targetClassName.c_str());
    // The first run must have stored the parcel, or the later comparison would hold for an empty
    // table.
    ASSERT_EQ(1u, before.size());

    // A radius typed with letters O in an alignment the configuration does
    // not even name: the reader refuses the document, the run fails and
    // keeps the model, and the log names the attribute, the text and the
    // line, so the file can be mended.
    std::string broken = good;
    const std::string radius = "radius=\"200\"";
    // The first match is the one that gets broken, so the offset also gives the line the message
    // must name.
    const size_t at = broken.find(radius);
    ASSERT_NE(std::string::npos, at);
    broken.replace(at, radius.size(), "radius=\"2OO\"");
    write("site.xml", broken);
    LogCapture log;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("The LandXML document couldn't be parsed."));
    EXPECT_TRUE(log.contains("the attribute radius of Curve is not a number: \"2OO\""));
    EXPECT_TRUE(log.contains("line " + std::to_string(1 + std::count(broken.begin(), broken.begin() + at, '\n'))));
    EXPECT_EQ(before, vexaimporttest::Dump(db(), c->m_targetClassName.c_str()));
}

TEST_F(LandXmlImportTest, AnInterruptedWalkSweepsNothingItDidNotRead)
{
    const std::string path = write("site.xml", lxsamples::AllKinds());
    auto c = config(path, LandXmlDataImportConfig::Corridor, {L"R1"});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    const std::vector<std::string> before = vexaimporttest::Dump(db(), c->m_targetClassName.c_str());
    // R1 contributes two centre lines, the features that a wrong sweep would remove.
    ASSERT_EQ(2u, before.size());

    // The user cancels while R2 is read (its warning is the moment): R1,
    // next in the list, is never read, and its centre lines stay.
    c->m_sourceIdentifiers = {L"R2", L"R1"};
    // Declared before the appender that refers to it, so it is also destroyed after it.
    zyl::Progress root(L"test", 0);
    // The shared pointer owns the appender, so the logger can hold it as well and nothing is
    // deleted by hand.
    log4cplus::SharedAppenderPtr interrupter(new InterruptingAppender(root, "Required \"alignmentRefs\""));
    zyl::Log::getZYLLogger().addAppender(interrupter);
    LogCapture log;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    // Taken off as soon as the import returns: the logger outlives this test and would otherwise
    // go on calling an appender whose root is gone.
    zyl::Log::getZYLLogger().removeAppender(interrupter);
    // Cancelling is reported in words of its own, and the import returns false just as it does for
    // a failure.
    EXPECT_TRUE(log.contains("was cancelled; the model is unchanged"));
    EXPECT_EQ(before, vexaimporttest::Dump(db(), c->m_targetClassName.c_str()));
}
