/*
 * Pins down, with exact expected values, the arithmetic, memory layout, growth, ordering and
 * serialization of the core's value types and containers. Each test builds its own objects, so the
 * tests share no state and can run in any order. The enumerator tests go through two helpers that
 * show the two directions of iteration: produce pushes items into a sink that can ask it to stop,
 * and drain pulls items from a source until it has no more. A change to a layout, a growth step or
 * a sort order shows up here as a changed number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/text_wiarchive.hpp>
#include <boost/archive/text_woarchive.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/vector.hpp>

#include "BBox.h"
#include "Color4B.h"
#include "DynamicBuffer.h"
#include "Enumerators.h"
#include "IDataArray.h"
#include "Mat.h"
#include "ObjectInfo.h"
#include "Vec.h"

using namespace zyl;
using Vec2i = Vec<2, int>;

namespace {

// A producer that honours its sink's request to stop.
template <typename T>
int produce(const std::vector<T>& items, IEnumerate<T>& sink)
{
    // Counts the item before the sink sees it, so the item on which the sink says stop is
    // included: a sink that refuses the first of {1, 2, 3} gives 1, and an empty list gives 0.
    int delivered = 0;
    for (const T& item : items) {
        ++delivered;
        if (!sink(item))
            break;
    }
    return delivered;
}

// Leaves the source at its end, so a second drain gives nothing unless the source is restarted
// first. T must be default constructible, because next fills an existing item.
template <typename T>
std::vector<T> drain(IEnumeration<T>& source)
{
    std::vector<T> out;
    T item{};
    while (source.next(item))
        out.push_back(item);
    return out;
}

} // namespace

TEST(Vec, ArithmeticAndAccess)
{
    Vec3d a(1, 2, 3);
    const Vec3d b(4, 5, 6);
    EXPECT_EQ(a + b, Vec3d(5, 7, 9));
    EXPECT_EQ(b - a, Vec3d(3, 3, 3));
    EXPECT_EQ(a * 2.0, Vec3d(2, 4, 6));
    EXPECT_EQ(b / 2.0, Vec3d(2, 2.5, 3));
    a += b;
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a[2], 9);
    a[1] = -1;
    EXPECT_EQ(a.y, -1);
    EXPECT_EQ(Vec2d(), Vec2d(0.0, 0.0));
    EXPECT_EQ(Vec2d(3.0), Vec2d(3.0, 3.0));
    // Works component by component, so the result need not be either argument: the minimum of (1,
    // 5) and (3, 2) is (1, 2).
    EXPECT_EQ(vmin(Vec2i(1, 5), Vec2i(3, 2)), Vec2i(1, 2));
    EXPECT_EQ(vmax(Vec2i(1, 5), Vec2i(3, 2)), Vec2i(3, 5));
    // Rounds toward minus infinity, not toward zero: -1.5 becomes -2, where a cast to int would
    // give -1.
    EXPECT_EQ(vfloor(Vec2f(1.5f, -1.5f)), Vec2f(1.0f, -2.0f));
}

// Four floats fill 16 bytes and must also start on a 16-byte boundary, while three doubles stay
// packed with no padding. Storage that holds Vec4f has to respect that alignment.
TEST(Vec, FourFloatsAreOneAlignedUnit)
{
    EXPECT_EQ(sizeof(Vec4f), 16u);
    EXPECT_EQ(alignof(Vec4f), 16u);
    EXPECT_EQ(sizeof(Vec3d), 3 * sizeof(double));
    Vec4f v(1, 2, 3, 4);
    EXPECT_EQ(v.w, 4.0f);
    EXPECT_EQ(v[3], 4.0f);
}

// Takes the same points through the text, XML and binary formats and expects equal values back.
// The tiny 1e-7f and the near-maximum 3.4e38f would show a text form that writes too few digits.
TEST(Vec, FloatPairSerializesThroughBoostArchives)
{
    const std::vector<Vec2f> points = {Vec2f(0.25f, -1.5f), Vec2f(1e-7f, 3.4e38f)};

    std::wstringstream text;
    {
        // The inner block destroys the output archive before the stream is read. An archive may
        // finish its output in its destructor; the XML one writes its closing tag there.
        boost::archive::text_woarchive out(text);
        out << points;
    }
    std::vector<Vec2f> fromText;
    {
        boost::archive::text_wiarchive in(text);
        in >> fromText;
    }
    EXPECT_EQ(fromText, points);

    std::wstringstream xml;
    {
        boost::archive::xml_woarchive out(xml);
        // XML archives need a name for each stored item, hence the name-value pair, and loading
        // uses the same name.
        out << boost::serialization::make_nvp("points", points);
    }
    std::vector<Vec2f> fromXml;
    {
        boost::archive::xml_wiarchive in(xml);
        in >> boost::serialization::make_nvp("points", fromXml);
    }
    EXPECT_EQ(fromXml, points);

    std::stringstream binary;
    {
        boost::archive::binary_oarchive out(binary);
        out << points;
    }
    std::vector<Vec2f> fromBinary;
    {
        boost::archive::binary_iarchive in(binary);
        in >> fromBinary;
    }
    EXPECT_EQ(fromBinary, points);
}

TEST(BBox, DefaultIsEmptyAndGrows)
{
    BBox2d box;
    // The empty box is inverted: min holds the largest double and max the most negative one. The
    // first point is therefore below min and above max on both axes and sets both corners, with no
    // special case.
    EXPECT_EQ(box.min, Vec2d(1.7976931348623157e308, 1.7976931348623157e308));
    EXPECT_EQ(box.max, Vec2d(-1.7976931348623157e308, -1.7976931348623157e308));
    EXPECT_TRUE(box.isEmpty());
    box.grow(Vec2d(3, -4));
    EXPECT_EQ(box.min, Vec2d(3, -4));
    EXPECT_EQ(box.max, Vec2d(3, -4));
    EXPECT_FALSE(box.isEmpty());
    // Each side grows on its own: min becomes (min(3, -1), min(-4, 0)) = (-1, -4) and max becomes
    // (max(3, 0), max(-4, 10)) = (3, 10).
    box.grow(BBox2d(Vec2d(-1, 0), Vec2d(0, 10)));
    EXPECT_EQ(box.min, Vec2d(-1, -4));
    EXPECT_EQ(box.max, Vec2d(3, 10));

    // The integer box needs an inverted start too; if it began at zero, min would stay at (0, 0)
    // after growing by (5, 6).
    BBox<2, int> tiles;
    tiles.grow(Vec2i(5, 6));
    EXPECT_EQ(tiles.min, tiles.max);
}

TEST(Mat, DiagonalConstructionAndRows)
{
    // A single number fills the diagonal only and leaves the rest zero, so 1.0 gives the identity.
    const Mat4d identity(1.0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(identity[r][c], r == c ? 1.0 : 0.0);
    Mat3d m(2.0);
    m[0][2] = 7;
    // Row by row storage: element [0][2] is the third value.
    EXPECT_EQ(reinterpret_cast<const double*>(&m)[2], 7.0);
    // A copy has its own elements: changing one in the copy makes the two matrices differ.
    Mat3d copy = m;
    EXPECT_EQ(copy, m);
    copy[1][1] = 0;
    EXPECT_NE(copy, m);
}

TEST(Color4B, BytesComparisonAndFloatConversion)
{
    const Color4B c(10, 20, 30, 255);
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.a, 255);
    // One value fills all four channels, alpha included. The extra parentheses keep the macro from
    // splitting the braces-free argument list at its commas.
    EXPECT_EQ(Color4B(7), (Color4B(7, 7, 7, 7)));
    EXPECT_NE(c, (Color4B(10, 20, 30, 254)));
    EXPECT_TRUE(Color4B().isNone());
    EXPECT_EQ(Color4B(), Color4B::None());

    // The argument is the value that maps to 1.0, so each channel is divided by it: 255 / 255 = 1
    // and 10 / 255 for red.
    const Vec4f v = c.toVec4f(255.0f);
    EXPECT_FLOAT_EQ(v.w, 1.0f);
    EXPECT_FLOAT_EQ(v.x, 10.0f / 255.0f);
    // Truncation toward zero.
    EXPECT_EQ(Color4B::fromVec4f(Vec4f(0.999f, 0.5f, 0.0f, 1.0f), 255.0f), (Color4B(254, 127, 0, 255)));
    // With a scale of 1 the floats hold the byte values themselves. A float represents 0 to 255
    // exactly, so truncation loses nothing and the round trip is exact.
    EXPECT_EQ(Color4B::fromVec4f(c.toVec4f(1.0f), 1.0f), c);
}

TEST(DynamicBuffer, GrowsGeometrically)
{
    // A capacity of zero allocates nothing, so data() is null until the first element arrives.
    DynamicBuffer<float> buf(0);
    EXPECT_EQ(buf.capacity(), 0u);
    EXPECT_EQ(buf.data(), nullptr);
    std::vector<uint64_t> capacities;
    for (int i = 0; i < 5; ++i) {
        buf.push_back(static_cast<float>(i));
        capacities.push_back(buf.capacity());
    }
    // A full buffer doubles, starting from 1: the third element moves the capacity from 2 to 4,
    // the fourth still fits, and the fifth makes it 8.
    EXPECT_EQ(capacities, (std::vector<uint64_t>{1, 2, 4, 4, 8}));
    EXPECT_EQ(buf.size(), 5u);
    // Asking for less than the present capacity changes nothing; reserve never shrinks here.
    buf.reserve(3);
    EXPECT_EQ(buf.capacity(), 8u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buf.data()) % 16, 0u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buf[i], static_cast<float>(i));

    buf.reserve(20); // larger than twice the capacity
    // Doubling 8 gives only 16, too few for 20, so the requested count is taken as it is.
    EXPECT_EQ(buf.capacity(), 20u);
}

TEST(DynamicBuffer, ResizePushBackAppendClear)
{
    DynamicBuffer<int> buf(4);
    EXPECT_EQ(buf.capacity(), 4u);
    // The second argument is a repeat count: this adds three nines.
    buf.push_back(9, 3);
    EXPECT_EQ(buf.size(), 3u);
    // Only the new places get the fill value: indices 0 to 2 keep their nines and 3 to 5 become
    // -1.
    buf.resize(6, -1);
    EXPECT_EQ(buf[2], 9);
    EXPECT_EQ(buf[5], -1);
    // Remembers address and capacity to show that shrinking keeps the same block, so pointers to
    // the remaining elements stay usable.
    const int* storage = buf.data();
    const uint64_t capacity = buf.capacity();
    buf.resize(2);
    EXPECT_EQ(buf.size(), 2u);
    EXPECT_EQ(buf.capacity(), capacity);
    EXPECT_EQ(buf.data(), storage);

    int more[] = {1, 2, 3};
    buf.append(IDataArray<int>(more, 3));
    EXPECT_EQ(std::vector<int>(buf.begin(), buf.end()), (std::vector<int>{9, 9, 1, 2, 3}));

    // Appending the buffer to itself copies the old contents even when the
    // storage moves.
    buf.append(buf.view());
    EXPECT_EQ(std::vector<int>(buf.begin(), buf.end()), (std::vector<int>{9, 9, 1, 2, 3, 9, 9, 1, 2, 3}));
    // The value comes from the buffer that is about to grow, so it has to survive a move of the
    // storage. Ten elements plus twenty copies make 30, and index 29 is the last.
    buf.push_back(buf[0], 20);
    EXPECT_EQ(buf[29], 9);

    buf.clear();
    EXPECT_EQ(buf.size(), 0u);
    // Clearing drops the elements but keeps the storage for reuse.
    EXPECT_GT(buf.capacity(), 0u);
}

TEST(DynamicBuffer, CopiesAreDeepAndSharedOwnershipWorks)
{
    auto shared = std::make_shared<DynamicBuffer<Vec3d>>(0);
    shared->push_back(Vec3d(1, 2, 3));
    DynamicBuffer<Vec3d> copy = *shared;
    copy[0].x = 7;
    EXPECT_EQ((*shared)[0].x, 1);
    std::unique_ptr<DynamicBuffer<Vec3d>> moved(new DynamicBuffer<Vec3d>(std::move(copy)));
    // Reads the moved-from buffer on purpose: a move must leave it empty, with its element now in
    // the new buffer.
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ((*moved)[0].x, 7);
}

TEST(ObjectInfo, ValidityAndParts)
{
    // The class comes first, then the feature. Class 0 is valid but -1 is not, and feature 0 is
    // not.
    EXPECT_FALSE(ObjectInfo(5, 0).valid());
    EXPECT_TRUE(ObjectInfo(0, 1).valid());
    EXPECT_FALSE(ObjectInfo(-1, 7).valid());
    EXPECT_FALSE(ObjectInfo().valid());
    EXPECT_EQ(ObjectInfo().featureID(), InvalidFeatureID());
    EXPECT_EQ(ObjectInfo().classID(), InvalidClassID());
    EXPECT_EQ(ObjectInfo::Undef(), ObjectInfo());
    EXPECT_EQ(InvalidLayerID(), -1);

    // A material hint does not make the object a part, yet it counts in equality. The parent
    // feature is the same class and feature without it.
    ObjectInfo hinted(3, 42);
    hinted.setMaterialHint(static_cast<ObjectInfo::MaterialHint>(2));
    EXPECT_FALSE(hinted.isFeaturePart());
    EXPECT_EQ(hinted.getParentFeature(), ObjectInfo(3, 42));
    EXPECT_NE(hinted, ObjectInfo(3, 42));

    ObjectInfo part(3, 42);
    // Part 0 is a real part, so an unset part cannot be represented by zero.
    part.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(0), 4);
    EXPECT_TRUE(part.isFeaturePart());
    EXPECT_EQ(part.facadeIndex(), 4);
    part.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(1), 0);
    EXPECT_TRUE(part.isFeaturePart());

    ObjectInfo fromPair(std::make_pair(short(2), int64_t(9)));
    EXPECT_EQ(fromPair.classFeatureID(), (std::make_pair(short(2), int64_t(9))));
    fromPair.setClassFeatureID(std::make_pair(short(4), int64_t(5)));
    EXPECT_EQ(fromPair, ObjectInfo(4, 5));
}

TEST(ObjectInfo, OrderingAndPacking)
{
    // The class decides before the feature: 2 sorts before 3 although 100 is greater than 1.
    EXPECT_TRUE(ObjectInfo(2, 100) < ObjectInfo(3, 1));
    EXPECT_FALSE(ObjectInfo(3, 1) < ObjectInfo(2, 100));
    ObjectInfo a(2, 5), b(2, 5);
    b.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(-1), 0); // compared as signed
    EXPECT_TRUE(b < a);
    b = a;
    // With class, feature and part equal, the hint decides, and an unset hint sorts before hint 1.
    b.setMaterialHint(static_cast<ObjectInfo::MaterialHint>(1));
    EXPECT_TRUE(a < b);

    ObjectInfo p(1, 1);
    p.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(0x0102), 0x0304);
    p.setMaterialHint(static_cast<ObjectInfo::MaterialHint>(0x0506));
    // The part takes the lowest 16 bits, the index the next 16 and the hint the 16 above. Every
    // byte differs, so swapped fields or byte order would show.
    EXPECT_EQ(p.packedParts(), 0x050603040102ULL);
}

TEST(Enumerators, SinksIntoContainers)
{
    std::vector<int> v;
    EnumerateIntoPushBackContainer<int, std::vector<int>> pushBack(v);
    EXPECT_EQ(produce<int>({3, 1, 2}, pushBack), 3);
    EXPECT_EQ(v, (std::vector<int>{3, 1, 2}));

    std::set<int> s;
    EnumerateIntoInsertContainer<int, std::set<int>> insert(s);
    produce<int>({3, 1, 3}, insert);
    EXPECT_EQ(s, (std::set<int>{1, 3}));

    std::vector<std::wstring> ws;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> wsink(ws);
    // A null string is stored as an empty one instead of being dropped, so the positions of the
    // other items hold.
    produce<const wchar_t*>({L"a", nullptr, L"b"}, wsink);
    EXPECT_EQ(ws, (std::vector<std::wstring>{L"a", L"", L"b"}));

    std::set<std::wstring> wset;
    EnumerateIntoStdWStringInsertContainer<std::set<std::wstring>> wsetSink(wset);
    produce<const wchar_t*>({L"b", L"a", L"b"}, wsetSink);
    EXPECT_EQ(wset.size(), 2u);

    long count = 0;
    EnumerateCounterImpl<int, long> counter(count);
    produce<int>({1, 2, 3, 4}, counter);
    EXPECT_EQ(count, 4);
}

TEST(Enumerators, EmptyCheckerStopsAtFirstItem)
{
    bool isEmpty = true;
    EnumerateEmptyCheckerImpl<int> checker(isEmpty);
    // The checker needs only one item to know the answer, so it refuses more at once and the
    // producer stops after 1 of 3.
    EXPECT_EQ(produce<int>({1, 2, 3}, checker), 1);
    EXPECT_FALSE(isEmpty);

    bool stillEmpty = true;
    EnumerateEmptyCheckerImpl<int> none(stillEmpty);
    produce<int>({}, none);
    EXPECT_TRUE(stillEmpty);
}

TEST(Enumerators, FeedFromContainerAndObject)
{
    const std::list<int> items = {4, 5, 6};
    FeedFromContainer<int, std::list<int>> feed(items);
    // Asking whether the feed is empty consumes nothing: the drain that follows still begins with
    // 4.
    EXPECT_FALSE(feed.empty());
    EXPECT_EQ(drain<int>(feed), (std::vector<int>{4, 5, 6}));
    int item = 0;
    EXPECT_FALSE(feed.next(item));
    // An exhausted feed keeps answering false until it is restarted, and then gives the whole
    // sequence again.
    EXPECT_TRUE(feed.restart());
    EXPECT_EQ(drain<int>(feed), (std::vector<int>{4, 5, 6}));

    const std::vector<int> nothing;
    FeedFromContainer<int, std::vector<int>> emptyFeed(nothing);
    EXPECT_TRUE(emptyFeed.empty());
    EXPECT_TRUE(drain<int>(emptyFeed).empty());

    const Vec2d one(1, 2);
    FeedFromObject<Vec2d> single(one);
    EXPECT_FALSE(single.empty());
    EXPECT_EQ(drain<Vec2d>(single), std::vector<Vec2d>{one});
    Vec2d out;
    EXPECT_FALSE(single.next(out));
    single.restart();
    EXPECT_EQ(drain<Vec2d>(single).size(), 1u);
}

TEST(IDataArray, ViewWritesThroughConstReference)
{
    std::vector<Vec2d> points = {Vec2d(1, 1), Vec2d(2, 2)};
    // The view's constness covers the view, not its elements: the loop writes into the vector's
    // own storage, so 2 + 10 = 12 appears in points.
    const IDataArray<Vec2d> view(points.data(), points.size());
    for (auto& p : view)
        p.x += 10;
    EXPECT_EQ(points[1].x, 12);
    EXPECT_EQ(view.size(), 2u);
}
