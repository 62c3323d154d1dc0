/*
 * Tests the coordinate-system factory, the transforms between systems, the catalogue, the
 * dictionary parser and the PROJ contexts that belong to threads. The usual path goes from a
 * factory to systems made by code or WKT, and from there to their properties or to points sent
 * through a transform. The parser tests write small dictionary files of their own and read those
 * directly. One test changes an environment variable of the whole process and puts it back at its
 * end. Failures are mostly expected as exceptions, but some lookups answer with null or an empty
 * result.
 */
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TzCoordinateSystem.h"
#include "TzCoordinateSystemCatalog.h"
#include "TzCoordinateSystemDictionary.h"
#include "TzCoordinateSystemException.h"
#include "TzCoordinateSystemFactory.h"
#include "TzCoordinateSystemTransform.h"
#include "TzProjContext.h"

using namespace tezora;

namespace {

// One row of expected properties. epsg is 0 for the local systems, which have no EPSG number.
struct CodeCase {
    const char* code;
    TzCoordinateSystem::Kind kind;
    int projectionCode;
    int unitCode;
    int epsg;
};

} // namespace

TEST(TzCoordinateSystemTest, DictionaryIsFoundBesideTheProgramWithoutTheVariable)
{
    const char* old = std::getenv("TEZORA_DICTIONARY_PATH");
    // Copied before the variable is changed, since the text behind getenv's pointer may not
    // outlive that. Afterwards old serves only to tell whether the variable was set at all.
    const std::string saved = old ? old : "";
    unsetenv("TEZORA_DICTIONARY_PATH");
    const std::string folder = TzCoordinateSystemFactory::GetDictionaryFolder();
    // "/CSDictionaries" has 15 characters. On a shorter folder the start position would wrap round
    // and substr would throw.
    EXPECT_EQ(folder.substr(folder.size() - 15), "/CSDictionaries");
    // The variable wins over the folder beside the program, and the path is handed back as it
    // stands, though nothing has to exist there.
    setenv("TEZORA_DICTIONARY_PATH", "/some/where", 1);
    EXPECT_EQ(TzCoordinateSystemFactory::GetDictionaryFolder(), "/some/where");
    // Unset and set to empty are different states, so a variable that was missing is removed again
    // and not set to "".
    if (old)
        setenv("TEZORA_DICTIONARY_PATH", saved.c_str(), 1);
    else
        unsetenv("TEZORA_DICTIONARY_PATH");
}

TEST(TzCoordinateSystemTest, EngineCodesResolveToTheirSystems)
{
    // The UTM numbers follow a pattern: 32600 plus the zone for WGS 84 north, 32700 plus the zone
    // for south, 26900 plus the zone for NAD83. So UTM84-60S is 32760 and UTM83-19 is 26919.
    const CodeCase cases[] = {
        {"LL84", TzCoordinateSystem::Kind::Geographic, 1, 1001, 4326},
        {"UTM84-32N", TzCoordinateSystem::Kind::Projected, 9807, 1, 32632},
        {"UTM84-60S", TzCoordinateSystem::Kind::Projected, 9807, 1, 32760},
        {"UTM83-19", TzCoordinateSystem::Kind::Projected, 9807, 1, 26919},
        {"EPSG:31467", TzCoordinateSystem::Kind::Projected, 9807, 1, 31467},
        {"EPSG:2263", TzCoordinateSystem::Kind::Projected, 9802, 2, 2263},
        {"XY-M", TzCoordinateSystem::Kind::Local, 55, 1, 0},
        {"XY-IFT", TzCoordinateSystem::Kind::Local, 55, 4, 0},
        {"XY-MM", TzCoordinateSystem::Kind::Local, 55, 19, 0},
    };
    TzCoordinateSystemFactory factory;
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        auto cs = factory.CreateFromCode(c.code);
        ASSERT_TRUE(cs);
        EXPECT_EQ(cs->GetCode(), c.code);
        EXPECT_EQ(cs->GetKind(), c.kind);
        EXPECT_EQ(cs->GetProjectionCode(), c.projectionCode);
        EXPECT_EQ(cs->GetUnitCode(), c.unitCode);
        EXPECT_EQ(cs->GetEpsgCode(), c.epsg);
        EXPECT_FALSE(cs->GetDescription().empty());
        EXPECT_FALSE(cs->GetCategories().empty());
        // Strictly less, so an extent that was never filled in, with equal sides, would fail.
        EXPECT_LT(cs->GetMinX(), cs->GetMaxX());
        EXPECT_LT(cs->GetMinY(), cs->GetMaxY());
    }
    // Letter case doesn't matter for finding a system, and the result carries the dictionary's
    // spelling, not the caller's.
    EXPECT_EQ(factory.CreateFromCode("utm84-32n")->GetCode(), "UTM84-32N");
    EXPECT_THROW(factory.CreateFromCode("NO-SUCH-CODE"), TzCoordinateSystemException);
}

TEST(TzCoordinateSystemTest, ProjectedExtentIsTheAreaOfUseInTheSystemsUnits)
{
    TzCoordinateSystemFactory factory;
    auto utm = factory.CreateFromCode("UTM84-32N"); // 6..12 E, 0..84 N
    EXPECT_NEAR(utm->GetMinY(), 0.0, 1.0);
    // 84 N lies about 9.3 million metres from the equator. The zone is widest at the equator, from
    // about 166,000 to 834,000 m east, which the bounds of 100,000 and 900,000 enclose.
    EXPECT_GT(utm->GetMaxY(), 9.0e6);
    EXPECT_GT(utm->GetMinX(), 100000.0);
    EXPECT_LT(utm->GetMaxX(), 900000.0);
    auto ll = factory.CreateFromCode("LL84");
    // Compared exactly: a geographic extent is in degrees already and needs no projecting.
    EXPECT_EQ(ll->GetMinX(), -180.0);
    EXPECT_EQ(ll->GetMaxY(), 90.0);
}

TEST(TzCoordinateSystemTest, WktOfACodeMapsBackToTheCode)
{
    TzCoordinateSystemFactory factory;
    for (const char* code : {"LL84", "UTM84-32N", "UTM83-19", "EPSG:31467", "XY-M", "XY-FT", "EPSG:3857"}) {
        SCOPED_TRACE(code);
        // Goes from code to WKT and back. The WKT must say enough for Create to find the same code
        // again, for named, plain EPSG and local systems alike.
        const std::string wkt = factory.ConvertCoordinateSystemCodeToWkt(code);
        ASSERT_FALSE(wkt.empty());
        auto cs = factory.Create(wkt);
        ASSERT_TRUE(cs);
        EXPECT_EQ(cs->GetCode(), code);
        EXPECT_TRUE(cs->IsSame(*factory.CreateFromCode(code)));
        EXPECT_TRUE(factory.IsValid(wkt));
        // IsValid takes a code as well as WKT.
        EXPECT_TRUE(factory.IsValid(code));
    }
}

TEST(TzCoordinateSystemTest, UnknownWktKeepsItsPropertiesWithoutACode)
{
    TzCoordinateSystemFactory factory;
    // A transverse Mercator with a central meridian of 7.7 and a scale of 0.9991, which no system
    // in the dictionary matches. Name, kind and unit must then come from the text itself.
    const std::string wkt =
        "PROJCS[\"Odd Mercator\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
        "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",7.7],PARAMETER[\"scale_factor\",0.9991],"
        "PARAMETER[\"false_easting\",123456],PARAMETER[\"false_northing\",0],UNIT[\"foot\",0.3048]]";
    auto cs = factory.Create(wkt);
    ASSERT_TRUE(cs);
    EXPECT_EQ(cs->GetCode(), "");
    EXPECT_EQ(cs->GetDescription(), "Odd Mercator");
    EXPECT_EQ(cs->GetKind(), TzCoordinateSystem::Kind::Projected);
    EXPECT_EQ(cs->GetUnitCode(), 4);
    EXPECT_DOUBLE_EQ(cs->GetUnitScale(), 0.3048);
    // WKT like this names no area of use, so the extent is left open down to the lowest double.
    EXPECT_EQ(cs->GetMinX(), -DBL_MAX);
    EXPECT_FALSE(cs->IsSame(*factory.CreateFromCode("UTM84-32N")));
    // Two objects made from the same text are the same system, though neither has a code to
    // compare.
    EXPECT_TRUE(cs->IsSame(*factory.Create(wkt)));

    // The last text is well-formed WKT, but of a vertical system, which is refused like the broken
    // ones. IsValid gives false where Create throws.
    for (const char* bad : {"", "GEOGCS[", "not a wkt", "VERT_CS[\"h\",VERT_DATUM[\"d\",2005],UNIT[\"metre\",1]]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(factory.Create(bad), TzCoordinateSystemException);
        EXPECT_FALSE(factory.IsValid(bad));
    }
}

TEST(TzCoordinateSystemTest, LocalSystemsConvertOnlyAmongThemselves)
{
    TzCoordinateSystemFactory factory;
    auto m = factory.CreateFromCode("XY-M");
    auto ft = factory.CreateFromCode("XY-IFT");
    auto ll = factory.CreateFromCode("LL84");
    // A local plane has no place on the earth, so there is no transform in either direction. That
    // is reported by a null result and not by an exception.
    EXPECT_FALSE(factory.GetTransform(*m, *ll));
    EXPECT_FALSE(factory.GetTransform(*ll, *m));
    auto t = factory.GetTransform(*m, *ft);
    ASSERT_TRUE(t);
    // A foot is 0.3048 m, so 3.048 m is 10 ft and -0.3048 m is -1 ft.
    double x = 3.048, y = -0.3048;
    t->Transform(x, y);
    EXPECT_DOUBLE_EQ(x, 10.0);
    EXPECT_DOUBLE_EQ(y, -1.0);
}

TEST(TzCoordinateSystemTest, FailedPointIsLeftUnchangedAndReported)
{
    TzCoordinateSystemFactory factory;
    auto t = factory.GetTransform(*factory.CreateFromCode("LL84"), *factory.CreateFromCode("UTM84-32N"));
    ASSERT_TRUE(t);
    // Latitude 95 lies beyond the pole, so the point can't be converted.
    double x = 9.0, y = 95.0;
    EXPECT_THROW(t->Transform(x, y), TzCoordinateSystemException);
    EXPECT_EQ(x, 9.0);
    EXPECT_EQ(y, 95.0);
    // The failure leaves nothing behind for the next point, on this thread
    // (the transform's own) and on another.
    for (int thread = 0; thread < 2; ++thread) {
        // Sends a bad point and then a good one through the same transform. 9 E is the central
        // meridian of zone 32, so the easting is 500000 at any latitude.
        auto run = [&] {
            double bx = 9.0, by = 95.0;
            EXPECT_THROW(t->Transform(bx, by), TzCoordinateSystemException);
            double gx = 9.0, gy = 48.0;
            EXPECT_NO_THROW(t->Transform(gx, gy));
            EXPECT_NEAR(gx, 500000.0, 1e-6);
        };
        // The second thread is joined at once, so the two runs follow each other: this tests
        // another thread's use of the transform, not use at the same time.
        if (thread == 0)
            run();
        else
            std::thread(run).join();
    }

    // A batch stops at the first failure: before it transformed, from it on unchanged.
    std::vector<double> xy;
    // 600 points as x, y pairs, of which only number 400 can't be converted.
    for (int i = 0; i < 600; ++i) {
        xy.push_back(9.0);
        xy.push_back(i == 400 ? 95.0 : 48.0);
    }
    const std::vector<double> original = xy;
    // The stride is in bytes, 16 from one x to the next. The result is the number of points
    // converted, which is also the index of the one that failed.
    const size_t done = t->Transform(&xy[0], &xy[1], 2 * sizeof(double), 600);
    EXPECT_EQ(done, 400u);
    EXPECT_NEAR(xy[2 * 399], 500000.0, 1e-6);
    // Points 401 to 599 are valid, yet they too must keep their input, as the batch doesn't go on
    // after a failure.
    for (size_t i = 400; i < 600; ++i) {
        EXPECT_EQ(xy[2 * i], original[2 * i]);
        EXPECT_EQ(xy[2 * i + 1], original[2 * i + 1]);
    }
}

TEST(TzCoordinateSystemTest, UnitChangeOfACloneLeavesTheOriginalAlone)
{
    TzCoordinateSystemFactory factory;
    auto utm = factory.CreateFromCode("UTM84-32N");
    auto feet = utm->Clone();
    // Unit code 4 is the foot of 0.3048 m.
    feet->SetUnitCode(4);
    EXPECT_EQ(utm->GetUnitCode(), 1);
    EXPECT_EQ(feet->GetUnitCode(), 4);
    EXPECT_DOUBLE_EQ(feet->GetUnitScale(), 0.3048);
    // The extent changes with the unit: its value in feet times 0.3048 is the extent in metres
    // again.
    EXPECT_NEAR(feet->GetMaxY() * 0.3048, utm->GetMaxY(), 1e-3);
    EXPECT_FALSE(feet->IsSame(*utm));

    auto ll = factory.CreateFromCode("LL84");
    double xm = 9.0, ym = 48.0, xf = 9.0, yf = 48.0;
    factory.GetTransform(*ll, *utm)->Transform(xm, ym);
    // The same point goes into both systems, so a transform must use the unit of the system it is
    // given and not the one its code had at first.
    factory.GetTransform(*ll, *feet)->Transform(xf, yf);
    EXPECT_NEAR(xf * 0.3048, xm, 1e-6);
    EXPECT_NEAR(yf * 0.3048, ym, 1e-6);

    // A geographic system refuses a change from degrees to metres.
    EXPECT_THROW(ll->Clone()->SetUnitCode(1), TzCoordinateSystemException);
    // Code 5 is refused even for a projected system. Both calls work on clones, so utm and ll stay
    // as they were.
    EXPECT_THROW(utm->Clone()->SetUnitCode(5), TzCoordinateSystemException);
}

TEST(TzCoordinateSystemTest, CatalogueListsEachCategoryOnceWithItsSystems)
{
    TzCoordinateSystemFactory factory;
    auto catalog = factory.GetCatalog();
    ASSERT_TRUE(catalog);
    const std::vector<std::string> categories = catalog->EnumerateCategories();
    ASSERT_GT(categories.size(), 10u);
    // The set drops repeats, so equal sizes mean that no category is listed twice.
    EXPECT_EQ(std::set<std::string>(categories.begin(), categories.end()).size(), categories.size());

    bool sawXY = false;
    for (const auto& item : catalog->EnumerateCoordinateSystems("Arbitrary X-Y Coordinates")) {
        // FindProperty gives a pointer, so these checks must stop the test before the values are
        // read through it.
        ASSERT_TRUE(item.FindProperty("Code"));
        ASSERT_TRUE(item.FindProperty("Projection"));
        ASSERT_TRUE(item.FindProperty("Description"));
        EXPECT_EQ(*item.FindProperty("Projection"), "NERTH");
        // Once true it stays true, and the other entries can't set it back.
        sawXY = sawXY || *item.FindProperty("Code") == "XY-M";
    }
    EXPECT_TRUE(sawXY);
    bool sawLL84 = false;
    for (const auto& item : catalog->EnumerateCoordinateSystems("World"))
        if (*item.FindProperty("Code") == "LL84")
            sawLL84 = *item.FindProperty("Projection") == "LL";
    EXPECT_TRUE(sawLL84);
    // An unknown category gives an empty list, not an exception.
    EXPECT_TRUE(catalog->EnumerateCoordinateSystems("No such category").empty());
}

TEST(TzCoordinateSystemTest, FormatConverterMapsEpsgAndEngineCodes)
{
    // The factory is a temporary that is gone after this statement, so the converter must work
    // without it.
    auto converter = TzCoordinateSystemFactory().GetCatalog()->GetCodeFormatConverter();
    ASSERT_TRUE(converter);
    // The numbers name the formats, 1 for EPSG and 0 for the engine's codes: the first is the one
    // converted from, the last the one converted to. A code without a counterpart gives an empty
    // string, while text that is no number, or an unknown format, throws.
    EXPECT_EQ(converter->ConvertCode(1, "4326", 0), "LL84");
    EXPECT_EQ(converter->ConvertCode(1, "32632", 0), "UTM84-32N");
    EXPECT_EQ(converter->ConvertCode(1, "26919", 0), "UTM83-19");
    EXPECT_EQ(converter->ConvertCode(1, "31467", 0), "EPSG:31467");
    EXPECT_EQ(converter->ConvertCode(0, "UTM84-32N", 1), "32632");
    EXPECT_EQ(converter->ConvertCode(0, "XY-M", 1), "");
    EXPECT_EQ(converter->ConvertCode(1, "999999", 0), "");
    EXPECT_THROW(converter->ConvertCode(1, "43a6", 0), TzCoordinateSystemException);
    EXPECT_THROW(converter->ConvertCode(1, "", 0), TzCoordinateSystemException);
    EXPECT_THROW(converter->ConvertCode(2, "4326", 0), TzCoordinateSystemException);
}

namespace {

// Writes text as a dictionary file of its own and parses it.
struct DictionaryFile {
    std::string path;
    explicit DictionaryFile(const std::string& text)
    {
        char name[] = "/tmp/tz-dictionary-XXXXXX";
        const int fd = mkstemp(name);
        // mkstemp fills in the X's in place, so the name is copied only now.
        path = name;
        // The stream takes over the descriptor, and fclose closes both. Binary mode keeps line
        // ends such as "\r\n" as they were given.
        FILE* f = fdopen(fd, "wb");
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    // The file exists as long as this object, which must therefore still be in scope when a
    // dictionary is read from its path.
    ~DictionaryFile() { std::remove(path.c_str()); }
};

// Thirteen fields with tabs between them: code, EPSG number, projection, projection code, unit
// code, unit name, unit scale, west, south, east, north, categories separated by a bar, and
// description.
const char* const GoodLine = "EPSG:32632\t32632\tTM\t3\t1\tMeter\t1\t6\t0\t12\t84\tUTM|Europe\tWGS 84 / UTM zone 32N";

} // namespace

TEST(TzCoordinateSystemTest, DictionaryLinesAreReadFieldByField)
{
    // Puts several forms into one text: a comment line, a line ending in "\r\n", an empty line,
    // and a last line with no line end and an empty category field.
    const DictionaryFile file(std::string("# code\tepsg\n") + GoodLine + "\r\n\n" +
                              "LL84\t4326\tLL\t1\t1001\tDegree\t0.017453292519943278\t-180\t-90\t180\t90\t\tWGS 84");
    const TzCoordinateSystemDictionary dictionary(file.path);
    const TzDictionaryEntry* utm = dictionary.FindCode("epsg:32632");
    ASSERT_NE(utm, nullptr);
    EXPECT_EQ(utm->epsg, 32632);
    EXPECT_EQ(utm->projection, "TM");
    EXPECT_EQ(utm->projectionCode, 3);
    EXPECT_EQ(utm->unitName, "Meter");
    EXPECT_EQ(utm->east, 12.0);
    EXPECT_EQ(utm->categories, (std::vector<std::string>{"UTM", "Europe"}));
    // Must come without the "\r" that ends its line.
    EXPECT_EQ(utm->description, "WGS 84 / UTM zone 32N");
    const TzDictionaryEntry* ll = dictionary.FindEpsg(4326);
    ASSERT_NE(ll, nullptr);
    EXPECT_EQ(ll->unitScale, 0.017453292519943278);
    EXPECT_EQ(ll->west, -180.0);
    EXPECT_TRUE(ll->categories.empty());
    // Sorted by name: the line itself has UTM before Europe.
    EXPECT_EQ(dictionary.Categories(), (std::vector<std::string>{"Europe", "UTM"}));
}

TEST(TzCoordinateSystemTest, AMalformedDictionaryLineIsReportedWithItsNumber)
{
    const std::string good = GoodLine;
    // Changes the first match in a copy of the good line. The tabs in the pattern tie it to one
    // field: "\t1\t6\t" is the unit scale followed by west. A pattern that isn't found makes
    // replace throw.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        return line.replace(line.find(from), from.size(), to);
    };
    const std::vector<std::string> bad = {
        good + "\textra",                 // a field too many
        good.substr(0, good.rfind('\t')), // a field too few
        replaced("EPSG:32632\t", "\t"),   // no code
        replaced("\t32632\t", "\t32632x\t"),
        replaced("\t32632\t", "\t-5\t"),
        replaced("\t32632\t", "\t99999999999\t"), // beyond an int
        replaced("\t1\t6\t", "\t0\t6\t"),         // unit scale not positive
        replaced("\t1\t6\t", "\t1,5\t6\t"),       // not the "C" form
        replaced("\t6\t0\t", "\tnan\t0\t"),
        replaced("\t6\t0\t", "\t\t0\t"),
        replaced("\t6\t0\t", "\t1e999\t0\t"),
    };
    for (const std::string& line : bad) {
        // The bad line comes after a comment and a good line, so the reported number 3 shows that
        // comment lines are counted too.
        const DictionaryFile file("# header\nLL84\t4326\tLL\t1\t1001\tDegree\t1\t0\t0\t1\t1\t\tx\n" + line + "\n");
        try {
            TzCoordinateSystemDictionary dictionary(file.path);
            // Reached only if the parser took the bad line without throwing.
            ADD_FAILURE() << "accepted: " << line;
        } catch (const TzCoordinateSystemException& e) {
            EXPECT_EQ(e.GetExceptionMessage(), "The coordinate-system dictionary is malformed") << line;
            EXPECT_EQ(e.GetDetails(), file.path + ", line 3") << line;
        }
    }
    // A code given twice.
    const DictionaryFile twice(good + "\n" + good + "\n");
    EXPECT_THROW(TzCoordinateSystemDictionary{twice.path}, TzCoordinateSystemException);
}

TEST(TzCoordinateSystemTest, DictionaryCodesDifferingInCaseAreTheirOwnSystems)
{
    // The description repeats the code, so a test can tell which of several similar entries was
    // found.
    const auto line = [](const std::string& code, int epsg, const std::string& categories) {
        return code + "\t" + std::to_string(epsg) + "\tTM\t3\t1\tMeter\t1\t6\t0\t12\t84\t" + categories + "\t" + code;
    };
    const DictionaryFile file(line("Utm-A", 32601, "UTM") + "\n" + line("UTM-A", 32602, "Europe|UTM") + "\n" +
                              line("utm-a", 32601, "UTM") + "\n");
    const TzCoordinateSystemDictionary dictionary(file.path);
    // An exact code first, else the first in the file ignoring letter case.
    EXPECT_EQ(dictionary.FindCode("UTM-A")->epsg, 32602);
    EXPECT_EQ(dictionary.FindCode("utm-a")->description, "utm-a");
    // No entry is spelled this way, so the first line of the file that matches without regard to
    // case wins.
    EXPECT_EQ(dictionary.FindCode("uTm-A")->description, "Utm-A");
    EXPECT_EQ(dictionary.FindCode("UTM-B"), nullptr);
    // An EPSG number given twice finds its first system.
    EXPECT_EQ(dictionary.FindEpsg(32601)->code, "Utm-A");
    // The systems come in the order of the file, including the second one, which names UTM only
    // after Europe.
    const auto* utm = dictionary.SystemsOf("UTM");
    ASSERT_NE(utm, nullptr);
    ASSERT_EQ(utm->size(), 3u);
    EXPECT_EQ((*utm)[0]->code, "Utm-A");
    EXPECT_EQ((*utm)[2]->code, "utm-a");
    // An unknown category gives null here, whereas the catalogue gives an empty list.
    EXPECT_EQ(dictionary.SystemsOf("Asia"), nullptr);

    // A code given twice is refused at its second line, its case variants
    // between them notwithstanding.
    const DictionaryFile twice(line("UTM-A", 1, "") + "\n" + line("utm-a", 2, "") + "\n# note\n" +
                               line("UTM-A", 3, "") + "\n");
    try {
        TzCoordinateSystemDictionary dictionary(twice.path);
        ADD_FAILURE() << "a code given twice was accepted";
    } catch (const TzCoordinateSystemException& e) {
        EXPECT_EQ(e.GetDetails(), twice.path + ", line 4");
    }
}

// A context prepared on one thread serves the next thread that needs one,
// and only that one: two threads never share it.
TEST(TzCoordinateSystemTest, APreparedProjContextServesOneOtherThread)
{
    tezora::TzProjContext::PrepareSpare();
    PJ_CONTEXT* contexts[2] = {};
    bool made[2] = {};
    // Creates a system in the thread's context to show that it works. Each thread writes only its
    // own array slots, and they are read after the joins, so no lock is needed.
    auto use = [&](int i) {
        contexts[i] = tezora::TzProjContext::ForThisThread();
        tezora::TzPjPtr crs(proj_create(contexts[i], "EPSG:32632"));
        made[i] = crs && proj_get_type(crs.get()) == PJ_TYPE_PROJECTED_CRS;
    };
    std::thread first(use, 0);
    std::thread second(use, 1);
    first.join();
    second.join();
    EXPECT_TRUE(made[0]);
    EXPECT_TRUE(made[1]);
    // Whichever thread took the prepared context, the other must have got a different one.
    EXPECT_NE(contexts[0], contexts[1]);

    // A second preparation leaves the waiting one as it is.
    tezora::TzProjContext::PrepareSpare();
    tezora::TzProjContext::PrepareSpare();
    PJ_CONTEXT* later = nullptr;
    // made[0] is still true from above, so this thread sets it afresh. The join at the end of the
    // statement comes before the check reads it.
    std::thread([&] {
        later = tezora::TzProjContext::ForThisThread();
        tezora::TzPjPtr crs(proj_create(later, "EPSG:4326"));
        made[0] = crs != nullptr;
    }).join();
    EXPECT_TRUE(made[0]);
}
