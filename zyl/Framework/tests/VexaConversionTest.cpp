/*
 * Checks the conversions between Vexa values and Qt values in both directions. The first tests
 * call the converters on values built in memory. The RowConversion tests go through a real
 * database file: the fixture builds it from the project's schema plus a class ConversionTest, and
 * the tests write a variant into its one record, store it and read it back. The last test uses the
 * same database to look up tile set types by class name.
 */
#include "Utils/TileSetTypeMapper.h"
#include "Utils/VexaConversion.h"

#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "DatabaseObject.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TableDef.h"
#include "TestPaths.h"
#include "Value.h"
#include "VexaBooleanValue.h"
#include "VexaDoubleValue.h"
#include "VexaInt32Value.h"
#include "VexaInt64Value.h"
#include "VexaPtr.h"
#include "VexaStringValue.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace DT {
using T = vexa::ColumnDef::DataType;
}

TEST(VexaDateConversion, SecondsAndFractions)
{
    // The expected second and msec for a float count of seconds. 59.9996f has to give 59 and 999;
    // rounding would make 1000 ms, which no QTime can hold. The float nearest to 7.001 lies
    // slightly below it, so its fraction is about 0.99993 ms and is cut to 0.
    struct Case {
        float seconds;
        int second, msec;
    };
    // Truncation, not rounding.
    const Case cases[] = {{12.5f, 12, 500}, {59.9996f, 59, 999}, {0.f, 0, 0}, {30.25f, 30, 250}, {7.001f, 7, 0}};
    for (const Case& c : cases) {
        const QDateTime dt = zyl::vexa2qtDateTime(VexaDateTime(2011, 3, 4, 10, 20, c.seconds));
        EXPECT_EQ(dt.date(), QDate(2011, 3, 4));
        EXPECT_EQ(dt.time().hour(), 10);
        EXPECT_EQ(dt.time().minute(), 20);
        EXPECT_EQ(dt.time().second(), c.second) << c.seconds;
        EXPECT_EQ(dt.time().msec(), c.msec) << c.seconds;
        // The fields are taken as local time with no zone shift, so hour 10 stays 10.
        EXPECT_EQ(dt.timeSpec(), Qt::LocalTime);
    }
    // The way back joins seconds and milliseconds in one float: 30 s and 250 ms become 30.25. The
    // tolerance allows a few float steps at that size.
    const VexaDateTime back = zyl::qt2vexaDateTime(QDateTime(QDate(2011, 3, 4), QTime(10, 20, 30, 250)));
    EXPECT_EQ(back.year, 2011);
    EXPECT_EQ(back.month, 3);
    EXPECT_EQ(back.day, 4);
    EXPECT_EQ(back.hour, 10);
    EXPECT_EQ(back.minute, 20);
    EXPECT_NEAR(back.seconds, 30.25f, 1e-5f);

    // A QDate has no time of day, so the time fields must come out as 0.
    const VexaDateTime midnight = zyl::qt2vexaDate(QDate(2011, 3, 4));
    EXPECT_EQ(midnight.year, 2011);
    EXPECT_EQ(midnight.month, 3);
    EXPECT_EQ(midnight.day, 4);
    EXPECT_EQ(midnight.hour, 0);
    EXPECT_EQ(midnight.minute, 0);
    EXPECT_EQ(midnight.seconds, 0.f);
    // QDate(-1, -1, -1) is itself an invalid date, so this expects an invalid result and not some
    // day before year 1.
    EXPECT_EQ(zyl::vexa2qtDate(VexaDateTime(-1, -1, -1)), QDate(-1, -1, -1));
    EXPECT_FALSE(zyl::vexa2qtDate(VexaDateTime()).isValid());
}

TEST(VexaValueConversion, VariantTypeOfEachColumnType)
{
    // The key is a plain int so that 42, which is none of the types listed here, can be tried as
    // well. Narrow types widen: Byte and Int16 become Int, Single becomes Double. Large objects
    // and geometry have no variant type and give Invalid.
    const std::pair<int, QVariant::Type> cases[] = {
        {DT::T::Boolean, QVariant::Bool},      {DT::T::Byte, QVariant::Int},
        {DT::T::DateTime, QVariant::DateTime}, {DT::T::Decimal, QVariant::Double},
        {DT::T::Double, QVariant::Double},     {DT::T::Int16, QVariant::Int},
        {DT::T::Int32, QVariant::Int},         {DT::T::Int64, QVariant::LongLong},
        {DT::T::Single, QVariant::Double},     {DT::T::String, QVariant::String},
        {DT::T::BLOB, QVariant::Invalid},      {DT::T::CLOB, QVariant::Invalid},
        {DT::T::Geometry, QVariant::Invalid},  {42, QVariant::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zyl::vexa2qtVariantType(c.first), c.second) << c.first;
}

TEST(VexaValueConversion, TypedValuesAsATable)
{
    // 2^33 + 5 is 8589934597; cut to 32 bits it would be 5, so a narrowing step on the way shows
    // up at once.
    const qlonglong big = (qlonglong(1) << 33) + 5;
    struct Case {
        const char* what;
        vexa::Value value;
        // The column type passed along with the value, which steers the conversion: the date-time
        // case holds text and becomes a QDateTime because of it, and the BLOB case holds readable
        // text and still gives an invalid variant.
        int type;
        // The Int32 and Byte cases expect a LongLong, although vexa2qtVariantType names Int for
        // those columns. Code that compares the two types has to allow for this.
        QVariant expected;
    };
    // Null (after Reset) and undefined (default constructed) are two separate inputs in the cases;
    // both must give an invalid variant, whatever the column type.
    vexa::Value null;
    null.Reset(); // the null value
    const Case cases[] = {
        {"64-bit value above 2^31", vexa::Value(int64_t(big)), DT::T::Int64, QVariant(big)},
        {"32-bit integer", vexa::Value(-7), DT::T::Int32, QVariant(qlonglong(-7))},
        {"byte", vexa::Value(200), DT::T::Byte, QVariant(qlonglong(200))},
        {"boolean", vexa::Value(true), DT::T::Boolean, QVariant(true)},
        {"double", vexa::Value(2.5), DT::T::Double, QVariant(2.5)},
        {"single", vexa::Value(0.25), DT::T::Single, QVariant(0.25)},
        {"string", vexa::Value(L"Stra\u00dfe"), DT::T::String,
         QVariant(QString::fromUtf8("Stra\xc3\x9f"
                                    "e"))},
        {"date-time with seconds and fraction", vexa::Value(L"2011-03-04T10:20:30.250"), DT::T::DateTime,
         QVariant(QDateTime(QDate(2011, 3, 4), QTime(10, 20, 30, 250)))},
        {"null value", null, DT::T::Int32, QVariant()},
        {"undefined value", vexa::Value(), DT::T::String, QVariant()},
        {"type 10 (large object)", vexa::Value(L"text"), DT::T::BLOB, QVariant()},
        {"type 11", vexa::Value(3), DT::T::CLOB, QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant actual = zyl::vexa2qtTypedVariant(c.value, c.type);
        // The type is compared on its own because QVariant equality converts between numeric
        // types: an Int 5 equals a LongLong 5.
        EXPECT_EQ(actual.type(), c.expected.type()) << c.what;
        EXPECT_EQ(actual, c.expected) << c.what;
    }
}

TEST(VexaValueConversion, UntypedValuesByTheirOwnType)
{
    vexa::Value null;
    null.Reset();
    // Text set through Reset with false is a second way for a value to hold a string; it has to
    // convert just like the text given to the constructor.
    vexa::Value borrowed;
    borrowed.Reset(L"lent", false);
    // The low 32 bits of 2^40 are all zero, so a value cut to 32 bits would read as 0.
    const qlonglong big = qlonglong(1) << 40;
    EXPECT_EQ(zyl::vexa2qtVariant(vexa::Value(true)), QVariant(true));
    EXPECT_EQ(zyl::vexa2qtVariant(vexa::Value(int64_t(big))), QVariant(big));
    EXPECT_EQ(zyl::vexa2qtVariant(vexa::Value(int64_t(big))).type(), QVariant::LongLong);
    EXPECT_EQ(zyl::vexa2qtVariant(vexa::Value(1.5)), QVariant(1.5));
    EXPECT_EQ(zyl::vexa2qtVariant(vexa::Value(L"own")), QVariant(QStringLiteral("own")));
    EXPECT_EQ(zyl::vexa2qtVariant(borrowed), QVariant(QStringLiteral("lent")));
    EXPECT_FALSE(zyl::vexa2qtVariant(null).isValid());
    EXPECT_FALSE(zyl::vexa2qtVariant(vexa::Value()).isValid());
    // A byte value has no variant counterpart here, so the result is invalid and not a QByteArray.
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_FALSE(zyl::vexa2qtVariant(vexa::Value(bytes, 3)).isValid());
}

// The casts check which class of data value is made, which the number alone would not show.
TEST(VexaValueConversion, VariantsToDataValues)
{
    // 2^35 + 1 would be 1 if it were cut to 32 bits.
    const qlonglong big = (qlonglong(1) << 35) + 1;
    {
        VexaPtr<VexaDataValue> v(zyl::qt2vexaDataValue(QVariant(big)));
        auto* i64 = dynamic_cast<VexaInt64Value*>(v.get());
        ASSERT_NE(i64, nullptr);
        EXPECT_EQ(i64->GetInt64(), big);
    }
    {
        // This variant holds an int, so the 32-bit class is expected here and the 64-bit one above
        // for a qlonglong.
        VexaPtr<VexaDataValue> v(zyl::qt2vexaDataValue(QVariant(-12)));
        auto* i32 = dynamic_cast<VexaInt32Value*>(v.get());
        ASSERT_NE(i32, nullptr);
        EXPECT_EQ(i32->GetInt32(), -12);
    }
    {
        VexaPtr<VexaDataValue> v(zyl::qt2vexaDataValue(QVariant(true)));
        auto* b = dynamic_cast<VexaBooleanValue*>(v.get());
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->GetBoolean());
    }
    {
        VexaPtr<VexaDataValue> v(zyl::qt2vexaDataValue(QVariant(0.5)));
        auto* d = dynamic_cast<VexaDoubleValue*>(v.get());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetDouble(), 0.5);
    }
    {
        // A date without a time becomes a string value in ISO form, not a date-time value.
        VexaPtr<VexaDataValue> v(zyl::qt2vexaDataValue(QVariant(QDate(2011, 3, 4))));
        auto* s = dynamic_cast<VexaStringValue*>(v.get());
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->GetString(), L"2011-03-04");
    }
}

namespace {

// A model made from the project's schema with one class more, whose
// columns have each scalar type, and one record in it.
class RowConversion : public ::testing::Test {
protected:
    // Writes the extended schema, creates the database from it, then inserts one record and reads
    // it into object. The ASSERTs stop at the first step that fails, as each later step needs the
    // one before.
    void SetUp() override
    {
        const std::string templatePath = folder.file("schema.pvschema");
        {
            // Both streams close at the end of this block, so the template is completely written
            // before Create reads it.
            std::ifstream in(plenvia_test::SourceDir() + "/resources/CityModelSchema.pvschema");
            std::ofstream out(templatePath);
            // The leading line break keeps the new class on a line of its own even if the schema
            // does not end with one.
            out << in.rdbuf() << "\nclass ConversionTest 0\n  column FeatId Int64\n  column Big Int64\n"
                << "  column Count Int32\n  column Stamp DateTime\n  column Flag Boolean\n  column Ratio Double\n"
                << "  column Label String\n  column Data BLOB\nend\n";
        }
        db = std::make_shared<zyl::Database>();
        std::wstring error;
        ASSERT_TRUE(db->Create(zyl::A2W_SLOW(folder.file("city.sqlite")), nullptr, zyl::A2W_SLOW(templatePath), &error))
            << zyl::W2A_SLOW(error);
        // A plain pointer into the schema reached through db; the fixture does not own it.
        table = db->Schema()[L"ConversionTest"];
        ASSERT_NE(table, nullptr);
        object = std::make_unique<zyl::DatabaseObject>(db, L"ConversionTest");
        ASSERT_TRUE(object->isValid());
        // Nothing is set between clear and insert, so the columns other than the identity start
        // out null, as NullColumnsKeepTheColumnsType expects. The insert fills id, and the read
        // makes that record the current one for later updates.
        object->clear();
        ASSERT_TRUE(object->insert(&id));
        ASSERT_TRUE(object->queryAndRead(id));
    }
    void TearDown() override
    {
        // The record object goes before the fixture lets go of the database it was made with.
        object.reset();
        db.reset();
    }

    // The name must be a column of ConversionTest, because the lookup result is dereferenced
    // unchecked.
    const vexa::ColumnDef& column(const wchar_t* name) const { return *(*table)[name]; }
    // Writes the variant, stores the record and reads it back afresh.
    QVariant roundTrip(const wchar_t* name, const QVariant& value)
    {
        // EXPECT is used here because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(zyl::qt2vexaRowValue(*object, column(name), value));
        EXPECT_TRUE(object->update());
        // A second object reads the record, so the result comes from the database and not from
        // what object still has in memory.
        zyl::DatabaseObject again(db, L"ConversionTest");
        EXPECT_TRUE(again.queryAndRead(id));
        return zyl::vexa2qtRowValue(again, column(name));
    }

    // As the first member it is destroyed last, after db, whose file lies in it.
    plenviatest::ScratchFolder folder{"vexa-conversion"};
    std::shared_ptr<zyl::Database> db;
    const vexa::TableDef* table = nullptr;
    std::unique_ptr<zyl::DatabaseObject> object;
    int64_t id = 0;
};

} // namespace

TEST_F(RowConversion, NullColumnsKeepTheColumnsType)
{
    // A null cell is still a valid variant: isNull is true, but the type is that of the column.
    // The BLOB column below differs, as its variant is invalid.
    const std::pair<const wchar_t*, QVariant::Type> cases[] = {
        {L"Big", QVariant::LongLong}, {L"Count", QVariant::Int},    {L"Stamp", QVariant::DateTime},
        {L"Flag", QVariant::Bool},    {L"Ratio", QVariant::Double}, {L"Label", QVariant::String},
    };
    for (const auto& c : cases) {
        const QVariant v = zyl::vexa2qtRowValue(*object, column(c.first));
        EXPECT_TRUE(v.isNull()) << zyl::W2A_SLOW(c.first);
        EXPECT_EQ(v.type(), c.second) << zyl::W2A_SLOW(c.first);
    }
    EXPECT_FALSE(zyl::vexa2qtRowValue(*object, column(L"Data")).isValid());
}

TEST_F(RowConversion, ValuesSurviveAWriteAndARead)
{
    // 2^40 + 3 would come back as 3 if it were cut to 32 bits.
    const qlonglong big = (qlonglong(1) << 40) + 3;
    // Written and read are kept apart because a variant may come back as another type: a QDate
    // written to Stamp is read as a QDateTime at midnight.
    struct Case {
        const char* what;
        const wchar_t* column;
        QVariant written;
        QVariant read;
    };
    const QDateTime stamp(QDate(2011, 3, 4), QTime(10, 20, 30, 250));
    const Case cases[] = {
        {"a 64-bit value above 2^31 keeps its bits", L"Big", QVariant(big), QVariant(big)},
        {"a negative 64-bit value", L"Big", QVariant(-big), QVariant(-big)},
        {"a 32-bit value", L"Count", QVariant(-123456), QVariant(-123456)},
        {"a date-time keeps its time of day", L"Stamp", QVariant(stamp), QVariant(stamp)},
        {"a date is stored as midnight", L"Stamp", QVariant(QDate(2012, 7, 8)),
         QVariant(QDateTime(QDate(2012, 7, 8), QTime(0, 0)))},
        {"a boolean", L"Flag", QVariant(true), QVariant(true)},
        {"a double", L"Ratio", QVariant(0.125), QVariant(0.125)},
        {"a string", L"Label", QVariant(QString::fromUtf8("Z\xc3\xbcrich")),
         QVariant(QString::fromUtf8("Z\xc3\xbcrich"))},
    };
    for (const Case& c : cases) {
        const QVariant read = roundTrip(c.column, c.written);
        EXPECT_EQ(read.type(), c.read.type()) << c.what;
        EXPECT_EQ(read, c.read) << c.what;
    }
    // A value read and written back unchanged is the same value.
    const QVariant before = roundTrip(L"Big", QVariant(big));
    // The variant just read is used as input, so the read side must yield a type the write side
    // takes.
    EXPECT_EQ(roundTrip(L"Big", before), QVariant(big));
    const QVariant stampBefore = roundTrip(L"Stamp", QVariant(stamp));
    EXPECT_EQ(roundTrip(L"Stamp", stampBefore), QVariant(stamp));
}

TEST_F(RowConversion, NullAndUnconvertedWrites)
{
    // The 5 gives the null write below something to clear; the column starts out null, so without
    // it the check would prove nothing.
    roundTrip(L"Count", QVariant(5));
    EXPECT_TRUE(roundTrip(L"Count", QVariant()).isNull());
    // A null variant that names a type counts as null too and is not stored as an empty string.
    EXPECT_TRUE(roundTrip(L"Label", QVariant(QVariant::String)).isNull());
    // A large-object column takes nothing.
    EXPECT_FALSE(zyl::qt2vexaRowValue(*object, column(L"Data"), QVariant(QStringLiteral("bytes"))));
    // The refused write has left the record in memory as it was.
    EXPECT_TRUE(object->isNull(L"Data"));
}

TEST_F(RowConversion, TileSetTypeOfAClassByName)
{
    EXPECT_EQ(int(zyl::TileSetTypeMapper::GetTileSetType(db, L"Buildings")), 1);
    EXPECT_EQ(int(zyl::TileSetTypeMapper::GetTileSetType(db, L"Transportation")), 4096);
    // An existing class without a tile set type and a class that does not exist both give 0, so
    // the result cannot tell the two apart.
    EXPECT_EQ(int(zyl::TileSetTypeMapper::GetTileSetType(db, L"ConversionTest")), 0);
    EXPECT_EQ(int(zyl::TileSetTypeMapper::GetTileSetType(db, L"NoSuchClass")), 0);
}
