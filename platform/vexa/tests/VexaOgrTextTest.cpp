// The printed form of non-spatial filters is OGR SQL: OGR takes it as an
// attribute filter and selects what the filter means.

#include "VexaException.h"
#include "VexaFilter.h"
#include "VexaGdal.h"
#include "VexaPtr.h"

#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>

namespace {

// Each filter text is parsed by VexaFilter, printed back with ToString, and the printed text, not
// the input, is set as the attribute filter of an in-memory OGR layer. The number of features it
// selects must equal the count listed beside the text. Unset fields in the rows make the handling
// of nulls show in those counts.
std::string Utf8(std::wstring const& s)
{
    std::string out;
    for (wchar_t c : s) {
        out += static_cast<char>(c); // the corpus is ASCII
    }
    return out;
}

struct MemoryLayer {
    // Owns the layer as well: the plain pointer below is valid only while this dataset lives.
    std::unique_ptr<GDALDataset> ds;
    OGRLayer* layer = nullptr;

    MemoryLayer()
    {
        // Must come first, since the driver is looked up by name among the registered ones.
        vexa::RegisterGdalDrivers();
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("Memory");
        ds.reset(driver->Create("mem", 0, 0, 0, GDT_Unknown, nullptr));
        layer = ds->CreateLayer("T", nullptr, wkbPoint, nullptr);
        OGRFieldDefn a("A", OFTInteger);
        OGRFieldDefn b("B", OFTReal);
        OGRFieldDefn s("S", OFTString);
        OGRFieldDefn m("my col", OFTString);
        layer->CreateField(&a);
        layer->CreateField(&b);
        layer->CreateField(&s);
        layer->CreateField(&m);
        // (A, B, S, my col): (1, 0.5, 'x1', 'it''s'), (2, 2.5, 'y', unset), (3, unset, unset, 'z')
        struct {
            int a;
            double b;
            char const* s;
            char const* m;
        } const rows[] = {{1, 0.5, "x1", "it's"}, {2, 2.5, "y", nullptr}, {3, -1, nullptr, "z"}};
        for (auto const& r : rows) {
            OGRFeature f(layer->GetLayerDefn());
            f.SetField("A", r.a);
            // A negative b or a null pointer leaves the field unset, so row 3 has neither B nor S.
            if (r.b >= 0)
                f.SetField("B", r.b);
            if (r.s)
                f.SetField("S", r.s);
            if (r.m)
                f.SetField("my col", r.m);
            EXPECT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
        }
    }

    // The number of features the filter text selects, -1 when OGR refuses it.
    int Count(std::wstring const& text)
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        // Replaces the filter of the previous call, which lets one layer serve all cases.
        OGRErr const e = layer->SetAttributeFilter(Utf8(text).c_str());
        CPLPopErrorHandler();
        if (e != OGRERR_NONE)
            return -1;
        return static_cast<int>(layer->GetFeatureCount(TRUE));
    }
};

} // namespace

TEST(VexaOgrText, PrintedFiltersAreOgrAttributeFilters)
{
    // Counts follow from the three rows. "A<>1 and B < 2.5" selects none: row 2 has exactly 2.5
    // and row 3 has no B. The pair with "S = 'y'" checks grouping: without parentheses AND binds
    // tighter and rows 1 and 2 match, with them only row 2.
    static struct {
        wchar_t const* text;
        int selected;
    } const cases[] = {
        {L"A = 1", 1},
        {L"A<>1 and B < 2.5", 0},
        {L"A != 1 or B < 1", 3},
        {L"not A = 1", 2},
        {L"B IS NULL", 1},
        {L"B is not null", 2},
        {L"B NULL", 1},
        {L"A IN (1, 3, 7)", 2},
        {L"A NOT IN (1)", 2},
        {L"S LIKE 'x%'", 1},
        {L"S NOT LIKE 'x%'", 2}, // OGR counts the unset S as not like
        {L"\"my col\" = 'it''s'", 1},
        {L"A + B * 2 - 1 = 1", 1},
        {L"-(A + 1) < -3", 1},
        {L"A - -5 = 7", 1},
        {L"B = 2.5", 1},
        {L"B > 1e-3", 2},
        {L"A = 1 OR A = 2 AND S = 'y'", 2},
        {L"(A = 1 OR A = 2) AND S = 'y'", 1},
        {L"A = 1 AND (A = 2 OR S = 'x1')", 1},
        {L"A >= 2 AND A <= 3", 2},
    };
    MemoryLayer mem;
    for (auto const& c : cases) {
        VexaPtr<VexaFilter> f(VexaFilter::Parse(c.text));
        std::wstring const printed = f->ToString();
        // A refused text counts as -1, which no case expects, so it fails here too.
        EXPECT_EQ(mem.Count(printed), c.selected) << Utf8(printed);
    }
}
