#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "VgfByteCursor.h"
#include "VgfFormat.h"

namespace {

struct Refused {
    vgf::ByteCursor::Fault fault;
};

class Cursor final : public vgf::ByteCursor {
public:
    Cursor(std::vector<uint8_t> const& bytes) : ByteCursor(bytes.data(), bytes.size()) {}

private:
    [[noreturn]] void Raise(Fault fault) const override { throw Refused{fault}; }
};

std::vector<uint8_t> Int(int32_t v)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &v, 4);
    return out;
}

vgf::ByteCursor::Fault FaultOf(std::vector<uint8_t> const& bytes, void (*read)(Cursor&))
{
    Cursor c(bytes);
    try {
        read(c);
    } catch (Refused const& r) {
        return r.fault;
    }
    ADD_FAILURE() << "the read was not refused";
    return vgf::ByteCursor::Fault::Malformed;
}

} // namespace

TEST(VgfByteCursor, ReadsLittleAndBigEndianItems)
{
    std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    Cursor c(bytes);
    EXPECT_EQ(c.U32(), 0x04030201u);
    EXPECT_EQ(c.F64(), 1.0);
    EXPECT_EQ(c.F64(false), 1.0);
    EXPECT_EQ(c.Left(), 0u);
}

TEST(VgfByteCursor, RefusesEveryReadBeyondTheBytesWithItsFault)
{
    using Fault = vgf::ByteCursor::Fault;
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        void (*read)(Cursor&);
        Fault fault;
    };
    std::vector<uint8_t> twoItems = Int(2);
    twoItems.resize(4 + 15); // room for one 8-byte item and a bit
    Case const cases[] = {
        {"an integer from three bytes", {1, 2, 3}, [](Cursor& c) { c.I32(); }, Fault::End},
        {"a double from seven bytes", {1, 2, 3, 4, 5, 6, 7}, [](Cursor& c) { c.F64(); }, Fault::End},
        {"a negative count", Int(-1), [](Cursor& c) { c.SignedCount(0); }, Fault::NegativeCount},
        {"a count beyond the rest", twoItems, [](Cursor& c) { c.SignedCount(8); }, Fault::CountBeyondEnd},
        {"doubles beyond the rest",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         [](Cursor& c) {
             std::vector<double> out;
             c.Doubles(2, out);
         },
         Fault::PositionsBeyondEnd},
        {"nothing from a null pointer", {}, [](Cursor& c) { c.Byte(); }, Fault::End},
    };
    for (Case const& test : cases)
        EXPECT_EQ(FaultOf(test.bytes, test.read), test.fault) << test.name;
}

TEST(VgfFormat, MembersOrdinatesAndStraightTypes)
{
    EXPECT_EQ(vgf::MemberType(VexaGeometryType_MultiPoint), VexaGeometryType_Point);
    EXPECT_EQ(vgf::MemberType(VexaGeometryType_MultiPolygon), VexaGeometryType_Polygon);
    EXPECT_EQ(vgf::MemberType(VexaGeometryType_MultiCurvePolygon), VexaGeometryType_CurvePolygon);
    EXPECT_EQ(vgf::MemberType(VexaGeometryType_MultiGeometry), VexaGeometryType_None);
    EXPECT_TRUE(vgf::IsMulti(VexaGeometryType_MultiGeometry));
    EXPECT_TRUE(vgf::IsMulti(VexaGeometryType_MultiCurveString));
    EXPECT_FALSE(vgf::IsMulti(VexaGeometryType_CurvePolygon));
    EXPECT_FALSE(vgf::IsMulti(8));
    EXPECT_EQ(vgf::Ordinates(VexaDimensionality_XY), 2);
    EXPECT_EQ(vgf::Ordinates(VexaDimensionality_Z), 3);
    EXPECT_EQ(vgf::Ordinates(VexaDimensionality_M), 3);
    EXPECT_EQ(vgf::Ordinates(VexaDimensionality_Z | VexaDimensionality_M), 4);
    EXPECT_EQ(vgf::StraightType(VexaGeometryType_MultiCurveString), VexaGeometryType_MultiLineString);
    EXPECT_EQ(vgf::StraightType(VexaGeometryType_Point), VexaGeometryType_Point);
}
