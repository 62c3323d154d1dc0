/*
 * Checks the filter builders by taking the built filter trees apart again, and checks which tables
 * a parsed filter can be applied to. Filter objects are reference counted: what a builder, Parse
 * or a getter hands out is wrapped in a Ref, which releases it at the end of the scope, while
 * pointers from dynamic_cast are only borrowed from such a Ref. The applicability cases all go
 * through one helper that parses the text, lets the parser walk the filter and then compares what
 * it collected with a table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ColumnDef.h"
#include "Enumerators.h"
#include "GeometryBuffer.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaByteArray.h"
#include "VexaComparisonCondition.h"
#include "VexaException.h"
#include "VexaFilter.h"
#include "VexaFilterBuilders.h"
#include "VexaFilterParser.h"
#include "VexaGeometryValue.h"
#include "VexaIdentifier.h"
#include "VexaInCondition.h"
#include "VexaInt64Value.h"
#include "VexaSpatialCondition.h"
#include "VexaValueExpressionCollection.h"

using namespace zyl;

namespace {

// Takes over the one reference it is given, without adding another, and releases it on
// destruction. Copying is disabled because two copies would release the same reference twice. Null
// is allowed. Use it only for a pointer that comes with a reference of its own, not for the result
// of a cast.
template <class T>
struct Ref {
    T* p;
    explicit Ref(T* o) : p(o) {}
    Ref(const Ref&) = delete;
    ~Ref()
    {
        if (p)
            p->Release();
    }
};

// A source of ids that can be read through once; after the last id, next returns false and leaves
// the item untouched.
class Ids : public IEnumeration<int64_t> {
public:
    explicit Ids(std::vector<int64_t> v) : m_v(std::move(v)) {}
    bool next(int64_t& item) override
    {
        if (m_i >= m_v.size())
            return false;
        item = m_v[m_i++];
        return true;
    }

private:
    std::vector<int64_t> m_v;
    size_t m_i = 0;
};

class Messages : public IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const& m) override
    {
        // Stores the text as a string of its own, so the list does not depend on how long the
        // caller's pointer stays valid.
        list.push_back(m);
        return false; // ignored: every mismatch is still reported
    }
    std::vector<std::wstring> list;
};

// Builds a table whose columns keep the order of the list, so a[2] is the third pair given. The
// tests use this to compare column addresses.
vexa::TableDef Table(const wchar_t* name, std::vector<std::pair<const wchar_t*, vexa::ColumnDef::DataType>> cols)
{
    std::vector<vexa::ColumnDef> defs(cols.size());
    for (size_t i = 0; i < cols.size(); ++i)
        defs[i].Initialize(cols[i].first, cols[i].second, 0, vexa::Value(), nullptr);
    vexa::TableDef t;
    t.Initialize(L"", name, defs.data(), static_cast<int>(defs.size()), -1, -1, 0);
    return t;
}

// The order matters: Process has to collect the filter's identifiers before the parser can compare
// them with the table. The caller's messages are replaced, not extended, so after each call they
// describe that call alone and are empty when nothing was reported.
bool Applicable(const wchar_t* filterText, const vexa::TableDef& table, std::vector<std::wstring>& messages)
{
    Ref<VexaFilter> f(VexaFilter::Parse(filterText));
    VexaFilterParser parser;
    f.p->Process(&parser);
    Messages sink;
    bool ok = parser.IsFilterApplicable(table, sink);
    messages = sink.list;
    return ok;
}

} // namespace

TEST(VexaFilterBuilders, IdRangeIsHalfOpen)
{
    Ref<VexaFilter> f(CreateVexaIdRangeFilter(L"FeatId", 10, 20));
    // The cast gives a second view of the object that f already owns, so it gets no Ref of its
    // own.
    auto* op = dynamic_cast<VexaBinaryLogicalOperator*>(f.p);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetOperation(), VexaBinaryLogicalOperations_And);
    Ref<VexaFilter> l(op->GetLeftOperand()), r(op->GetRightOperand());
    auto* c1 = dynamic_cast<VexaComparisonCondition*>(l.p);
    auto* c2 = dynamic_cast<VexaComparisonCondition*>(r.p);
    ASSERT_TRUE(c1 && c2);
    // The range 10 to 20 becomes FeatId >= 10 AND FeatId < 20. It covers 10 to 19, so adjoining
    // ranges share no id.
    EXPECT_EQ(c1->GetOperation(), VexaComparisonOperations_GreaterThanOrEqualTo);
    EXPECT_EQ(c2->GetOperation(), VexaComparisonOperations_LessThan);
    Ref<VexaExpression> i1(c1->GetLeftExpression()), i2(c2->GetLeftExpression());
    // Compares addresses, not names. Both getters return the same object, and each Ref gives back
    // its own reference to it.
    EXPECT_EQ(i1.p, i2.p); // one identifier serves both
    Ref<VexaExpression> v1(c1->GetRightExpression()), v2(c2->GetRightExpression());
    EXPECT_EQ(dynamic_cast<VexaInt64Value*>(v1.p)->GetInt64(), 10);
    EXPECT_EQ(dynamic_cast<VexaInt64Value*>(v2.p)->GetInt64(), 20);
    // The text form reads back into the same filter.
    std::wstring text = f.p->ToString();
    Ref<VexaFilter> back(VexaFilter::Parse(text.c_str()));
    EXPECT_EQ(back.p->ToString(), text);
}

TEST(VexaFilterBuilders, IdListKeepsOrderAndDuplicatesAndEmptyGivesNull)
{
    // Without ids there is no filter at all, rather than an IN with an empty list, so a caller has
    // to handle null.
    Ids none({});
    EXPECT_EQ(CreateVexaIdInFilter(L"FeatId", none), nullptr);
    Ids ids({5, 3, 5});
    Ref<VexaFilter> f(CreateVexaIdInFilter(L"FeatId", ids));
    auto* in = dynamic_cast<VexaInCondition*>(f.p);
    ASSERT_NE(in, nullptr);
    Ref<VexaValueExpressionCollection> values(in->GetValues());
    // Stops the test here if the count is wrong, since the loop below asks for items 0 to 2.
    ASSERT_EQ(values.p->GetCount(), 3);
    std::vector<int64_t> got;
    for (int i = 0; i < 3; ++i) {
        Ref<VexaValueExpression> v(values.p->GetItem(i));
        got.push_back(dynamic_cast<VexaInt64Value*>(v.p)->GetInt64());
    }
    // The second 5 stays and nothing is sorted: the list holds the ids as the source gave them.
    EXPECT_EQ(got, (std::vector<int64_t>{5, 3, 5}));
    Ref<VexaIdentifier> id(in->GetPropertyName());
    EXPECT_STREQ(id.p->GetName(), L"FeatId");
}

TEST(VexaFilterBuilders, ExtentFilterCarriesTheBoxRing)
{
    Ref<VexaFilter> f(CreateVexaSpatialExtentFilter(L"Geometry", BBox2d(Vec2d(1, 2), Vec2d(3, 4)),
                                                    VexaSpatialOperations_EnvelopeIntersects));
    auto* s = dynamic_cast<VexaSpatialCondition*>(f.p);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetOperation(), VexaSpatialOperations_EnvelopeIntersects);
    Ref<VexaExpression> g(s->GetGeometry());
    Ref<VexaByteArray> bytes(dynamic_cast<VexaGeometryValue*>(g.p)->GetGeometry());
    // The size is 16 bytes for four 32-bit integers plus 80 for ten doubles. It is asserted first
    // because the copies below read exactly that many bytes.
    ASSERT_EQ(bytes.p->GetCount(), 96);
    int32_t head[4];
    double ring[10];
    std::memcpy(head, bytes.p->GetData(), 16);
    std::memcpy(ring, bytes.p->GetData() + 16, 80);
    EXPECT_EQ(std::vector<int32_t>(head, head + 4), (std::vector<int32_t>{3, 0, 1, 5}));
    // Five x, y pairs run from the lower corner (1, 2) through (3, 2), (3, 4) and (1, 4) back to
    // (1, 2), so the ring is closed by repeating its first point.
    EXPECT_EQ(std::vector<double>(ring, ring + 10), (std::vector<double>{1, 2, 3, 2, 3, 4, 1, 4, 1, 2}));
    // The same polygon as the geometry filter of the box's buffer.
    GeometryBuffer box(BBox2d(Vec2d(1, 2), Vec2d(3, 4)));
    Ref<VexaFilter> same(CreateVexaSpatialGeometryFilter(L"Geometry", box, VexaSpatialOperations_EnvelopeIntersects));
    EXPECT_EQ(same.p->ToString(), f.p->ToString());
}

TEST(VexaFilterBuilders, GeometryFilterCarriesTheVgfOfTheBuffer)
{
    // Uses a line with Z and different heights at its two ends, so a lost or misplaced third
    // coordinate would show when the bytes are read back.
    GeometryBuffer line(8, VexaDimensionality_Z, false);
    line.SetGeometryType(VexaGeometryType_LineString);
    line.MoveTo(Vec3d(0, 0, 1));
    line.LineTo(Vec3d(3, 4, 2));
    Ref<VexaFilter> f(CreateVexaSpatialGeometryFilter(L"Geom", line, VexaSpatialOperations_Intersects));
    auto* s = dynamic_cast<VexaSpatialCondition*>(f.p);
    ASSERT_NE(s, nullptr);
    Ref<VexaExpression> g(s->GetGeometry());
    Ref<VexaByteArray> bytes(dynamic_cast<VexaGeometryValue*>(g.p)->GetGeometry());
    GeometryBuffer back;
    ASSERT_TRUE(back.LoadFromVgf(bytes.p->GetData(), bytes.p->GetCount()));
    // Index 1 is the end of the line, the point that LineTo added.
    EXPECT_EQ(back.GetPoint(1), Vec3d(3, 4, 2));
}

TEST(VexaFilterBuilders, PropertyIntersection)
{
    using DT = vexa::ColumnDef;
    vexa::TableDef a = Table(L"A", {{L"id", DT::Int64}, {L"Name", DT::String}, {L"geom", DT::Geometry}});
    vexa::TableDef b = Table(L"B", {{L"id", DT::Int64}, {L"name", DT::String}, {L"geom", DT::Geometry}});
    std::vector<const vexa::ColumnDef*> out;
    // Names are matched with their case, so Name and name are not common to both tables and only
    // geom and id remain.
    VexaPropertyIntersection(out, {&a, &b});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_STREQ(out[0]->Name(), L"geom");
    EXPECT_STREQ(out[1]->Name(), L"id");
    // The result borrows the columns, so the first table has to outlive it.
    EXPECT_EQ(out[0], &a[2]); // pointers into the first table
    out.clear();
    // A single table gives all its columns. They come sorted without regard to case: Name follows
    // id, although its capital letter would put it first in a plain character comparison.
    VexaPropertyIntersection(out, {&a});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_STREQ(out[0]->Name(), L"geom");
    EXPECT_STREQ(out[1]->Name(), L"id");
    EXPECT_STREQ(out[2]->Name(), L"Name");
    // The same name with a different type is not a common column, so the result is empty.
    vexa::TableDef c = Table(L"C", {{L"Name", DT::Int32}});
    vexa::TableDef d = Table(L"D", {{L"Name", DT::String}});
    out.clear();
    VexaPropertyIntersection(out, {&c, &d});
    EXPECT_TRUE(out.empty());
    out.push_back(nullptr);
    VexaPropertyIntersection(out, {});
    EXPECT_EQ(out.size(), 1u); // what was there stays
}

TEST(VexaFilterParser, ApplicabilityCases)
{
    using DT = vexa::ColumnDef;
    vexa::TableDef roads = Table(L"Roads", {{L"Width", DT::Double}});
    vexa::TableDef rivers = Table(L"Rivers", {{L"Width", DT::Double}});
    vexa::TableDef t = Table(L"T", {{L"Width", DT::Double}});
    std::vector<std::wstring> m;
    // A filter that names no property suits any table.
    EXPECT_TRUE(Applicable(L"1 = 1", rivers, m));
    EXPECT_TRUE(m.empty());
    EXPECT_TRUE(Applicable(L"Roads.Width > 3", roads, m));
    // Rivers has a Width column too, but the single class named in the filter is not this table's,
    // and that alone makes it fail.
    EXPECT_FALSE(Applicable(L"Roads.Width > 3", rivers, m));
    EXPECT_EQ(m, (std::vector<std::wstring>{L"Rivers: class names do not match with: Roads"}));
    // One missing property is enough for a refusal, and only the missing one is reported; Width is
    // found.
    EXPECT_FALSE(Applicable(L"Width > 3 AND Lanes = 2", t, m));
    EXPECT_EQ(m, (std::vector<std::wstring>{L"T: property not found: Lanes"}));
    // Properties are collected from below OR, NOT, IS NULL and IN alike. The messages come in
    // alphabetical order, not in the order of the text, which starts with Zeta.
    EXPECT_FALSE(Applicable(L"Zeta = 1 OR NOT (Alpha IS NULL) OR Beta IN (1, 2)", t, m));
    EXPECT_EQ(m, (std::vector<std::wstring>{L"T: property not found: Alpha", L"T: property not found: Beta",
                                            L"T: property not found: Zeta"}));
    // Two class scopes: only the properties are checked.
    vexa::TableDef xy = Table(L"Q", {{L"X", DT::Int32}, {L"Y", DT::Int32}});
    EXPECT_TRUE(Applicable(L"A.X = 1 OR B.Y = 2", xy, m));
    // An identifier inside a function call is not collected.
    EXPECT_TRUE(Applicable(L"Upper(Name) = 'X'", t, m));
    EXPECT_TRUE(m.empty());
    // The property of a spatial condition is checked like the others, and this table has only
    // Width.
    EXPECT_FALSE(Applicable(L"Shape INTERSECTS GeomFromText('POINT (1 2)')", t, m));
    EXPECT_EQ(m, (std::vector<std::wstring>{L"T: property not found: Shape"}));
}
