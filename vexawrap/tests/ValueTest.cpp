/*
 * Checks vexa::Value, a 16-byte variant of null, undefined, boolean, 64-bit integer, real, text
 * and blob, through its public interface. Small helpers build undefined values, blobs and borrowed
 * texts, and turn a text result into a std::wstring that can be compared and printed. The
 * conversion and mixed-kind ordering rules are tables run in a loop, with the case name traced so
 * that a failure names its row. The arithmetic test reuses one result value from step to step, so
 * what it holds before a call matters wherever a call is expected to leave it alone.
 */
#include "Value.h"
#include "ProcessLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using vexa::Value;

namespace {

// Building a std::wstring from a null pointer is undefined behaviour, so a value without a text
// becomes a visible marker instead.
std::wstring Str(Value const& v)
{
    wchar_t const* s = v.AsString();
    return s ? std::wstring(s) : std::wstring(L"<null>");
}

// A default Value is null, which is a different state; only Invalidate leads to undefined here.
Value Undef()
{
    Value v;
    v.Invalidate();
    return v;
}

// The length comes from strlen, so the closing zero is not part of the blob: Blob("12") holds two
// bytes.
Value Blob(char const* bytes)
{
    return Value(bytes, static_cast<int>(std::strlen(bytes)));
}

// With the flag false the value keeps the caller's pointer, so the text must outlive it; the
// callers pass string literals, which live as long as the program.
Value Borrowed(wchar_t const* text)
{
    Value v;
    v.Reset(text, false);
    return v;
}

} // namespace

TEST(ValueTest, DefaultIsNullAndValidInvalidateMakesUndefined)
{
    Value v;
    EXPECT_TRUE(v.IsNull());
    EXPECT_TRUE(v.IsValid());
    EXPECT_EQ(v.Type(), Value::TypeNull);
    v.Invalidate();
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(v.Type(), Value::TypeUndef);
    // Pins the size, so a new member that makes every value larger fails here.
    EXPECT_EQ(sizeof(Value), 16u);
}

TEST(ValueTest, ConstructorsPickTheirTypes)
{
    EXPECT_EQ(Value(int64_t(5)).Type(), Value::TypeInt);
    EXPECT_EQ(Value(-3).AsInt(), -3);
    EXPECT_EQ(Value(true).Type(), Value::TypeBool);
    EXPECT_EQ(Value(2.5).Type(), Value::TypeDouble);
    EXPECT_EQ(Value(L"x").Type(), Value::TypeString);
    // A null pointer gives a null value, not an empty text or blob, and the length 4 beside it is
    // ignored.
    EXPECT_TRUE(Value(static_cast<wchar_t const*>(nullptr)).IsNull());
    EXPECT_TRUE(Value(static_cast<void const*>(nullptr), 4).IsNull());
    Value b("abc", 3);
    EXPECT_EQ(b.Type(), Value::TypeBlob);
    EXPECT_EQ(b.BlobLen(), 3);
    EXPECT_EQ(std::memcmp(b.AsBlob(), "abc", 3), 0);
}

TEST(ValueTest, BorrowedTextKeepsThePointerAndCopyOwnsIt)
{
    wchar_t const text[] = L"borrowed";
    Value v;
    v.Reset(text, false);
    // Borrowed content has type codes of its own, 13 for text and 14 for a blob, apart from
    // TypeString and TypeBlob for owned content.
    EXPECT_EQ(v.Type(), 13);
    // Compares addresses, not characters: the value must hand back the very pointer it was given.
    EXPECT_EQ(v.AsString(), text);

    Value copy;
    copy.CopyFrom(v);
    EXPECT_EQ(copy.Type(), Value::TypeString);
    EXPECT_NE(copy.AsString(), text);
    EXPECT_STREQ(copy.AsString(), L"borrowed");

    unsigned char bytes[] = {1, 2, 3};
    Value blob;
    blob.Reset(bytes, 3, false);
    EXPECT_EQ(blob.Type(), 14);
    EXPECT_EQ(blob.AsBlob(), bytes);
    EXPECT_EQ(blob.BlobLen(), 3);
    Value blobCopy(blob);
    EXPECT_EQ(blobCopy.Type(), Value::TypeBlob);
    EXPECT_NE(blobCopy.AsBlob(), bytes);
    EXPECT_EQ(blobCopy.BlobLen(), 3);
    // Equality looks at the bytes and not at who owns them.
    EXPECT_EQ(blobCopy, blob);
}

TEST(ValueTest, ResetWithOwnTextIsSafe)
{
    Value v(L"self");
    // The argument points into the buffer being replaced, so this passes only if the text is
    // copied before the old buffer is released. The blob below is the same case.
    v.Reset(v.AsString(), true);
    EXPECT_STREQ(v.AsString(), L"self");
    Value b("xy", 2);
    b.Reset(b.AsBlob(), b.BlobLen(), true);
    EXPECT_EQ(b.BlobLen(), 2);
    EXPECT_EQ(std::memcmp(b.AsBlob(), "xy", 2), 0);
    v = v;
    EXPECT_STREQ(v.AsString(), L"self");
}

// One row per kind of the conversion table.
struct ConversionCase {
    char const* name;
    // Makes the value when the row runs, so it arrives fresh and copying the rows into the vector
    // copies no Value.
    std::function<Value()> make;
    bool asBool;
    int64_t asInt;
    double asReal;
    wchar_t const* asString; // nullptr: a null pointer
};

// Texts convert by their leading number after white space: L"\t-1.5e2x" gives the real -150, while
// the integer stops at the point and gives -1. An exponent without digits is dropped, so L"7e" is
// 7. As a condition L"TRUE" holds, but neither L"yes" nor a text that starts with a non-zero
// number does.
TEST(ValueTest, ConversionTable)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Reals are cut toward zero as integers, so -2.7 gives -2, and 0.1 is true although its
    // integer is 0. NaN and 1e300 have no 64-bit integer and give the smallest one.
    std::vector<ConversionCase> cases = {
        {"undefined", [] { return Undef(); }, false, 0, 0.0, nullptr},
        {"null", [] { return Value(); }, false, 0, 0.0, nullptr},
        {"true", [] { return Value(true); }, true, 1, 1.0, L"true"},
        {"false", [] { return Value(false); }, false, 0, 0.0, L"false"},
        {"int -1", [] { return Value(-1); }, true, -1, -1.0, L"-1"},
        {"int 0", [] { return Value(0); }, false, 0, 0.0, L"0"},
        {"int min", [] { return Value(std::numeric_limits<int64_t>::min()); }, true,
         std::numeric_limits<int64_t>::min(), -9223372036854775808.0, L"-9223372036854775808"},
        // Non-zero reals are true (a real condition must not always fail).
        {"real 2.5", [] { return Value(2.5); }, true, 2, 2.5, L"2.5"},
        {"real 0", [] { return Value(0.0); }, false, 0, 0.0, L"0"},
        {"real -2.7", [] { return Value(-2.7); }, true, -2, -2.7, L"-2.7"},
        {"real 0.1", [] { return Value(0.1); }, true, 0, 0.1, L"0.1"},
        {"real 1e300", [] { return Value(1e300); }, true, std::numeric_limits<int64_t>::min(), 1e300, L"1e+300"},
        {"real nan", [nan] { return Value(nan); }, false, std::numeric_limits<int64_t>::min(), nan, L"nan"},
        {"text TRUE", [] { return Value(L"TRUE"); }, true, 0, 0.0, L"TRUE"},
        {"text yes", [] { return Value(L"yes"); }, false, 0, 0.0, L"yes"},
        {"text 42abc", [] { return Value(L"  42abc"); }, false, 42, 42.0, L"  42abc"},
        {"text abc", [] { return Value(L"abc"); }, false, 0, 0.0, L"abc"},
        {"text -1.5e2x", [] { return Value(L"\t-1.5e2x"); }, false, -1, -150.0, L"\t-1.5e2x"},
        {"text .5", [] { return Value(L".5"); }, false, 0, 0.5, L".5"},
        {"text 7e", [] { return Value(L"7e"); }, false, 7, 7.0, L"7e"},
        {"blob", [] { return Blob("12"); }, false, 0, 0.0, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Value v = c.make();
        EXPECT_EQ(v.AsBool(), c.asBool);
        EXPECT_EQ(static_cast<bool>(v), c.asBool);
        EXPECT_EQ(v.AsInt(), c.asInt);
        // NaN is unequal even to itself, so EXPECT_DOUBLE_EQ would fail on the right answer.
        if (std::isnan(c.asReal))
            EXPECT_TRUE(std::isnan(v.AsReal()));
        else
            EXPECT_DOUBLE_EQ(v.AsReal(), c.asReal);
        // Asks AsString directly when a null pointer is expected, since Str would hide it behind
        // its marker.
        if (c.asString)
            EXPECT_EQ(Str(v), std::wstring(c.asString));
        else
            EXPECT_EQ(v.AsString(), nullptr);
    }
}

TEST(ValueTest, NumberTextsIgnoreTheProcessLocale)
{
    // German writes the decimal separator as a comma: a conversion that followed the process
    // locale would print L"2,5" and stop reading L"3.25" at the point.
    ProcessLocale german;
    if (!german.ok())
        GTEST_SKIP() << "German locale not installed";
    EXPECT_STREQ(Value(2.5).AsString(), L"2.5");
    EXPECT_DOUBLE_EQ(Value(L"3.25").AsReal(), 3.25);
}

TEST(ValueTest, CachedTextIsBuiltOnceAndDroppedOnChange)
{
    Value v(5);
    wchar_t const* first = v.AsString();
    // The same pointer twice shows that the second call did not build a new text.
    EXPECT_EQ(v.AsString(), first);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // Changes the number in place; a text kept from before would still read 5.
    Value::Neg(v);
    EXPECT_STREQ(v.AsString(), L"-5");
    Value copy(v);
    EXPECT_STREQ(copy.AsString(), L"-5");
    // The copy has its own buffer, so changing or destroying one value cannot pull the text from
    // under the other.
    EXPECT_NE(copy.AsString(), v.AsString());
    v.Reset(1.5f);
    EXPECT_STREQ(v.AsString(), L"1.5");
}

TEST(ValueTest, OrderingWithinOneKind)
{
    EXPECT_TRUE(Value(false) < Value(true));
    EXPECT_TRUE(Value(-3) < Value(2));
    EXPECT_TRUE(Value(1.5) < Value(2.0));
    EXPECT_TRUE(Value(L"B") < Value(L"a"));    // code points, case matters
    EXPECT_TRUE(Value(L"ab") < Value(L"abc")); // shorter prefix first
    EXPECT_TRUE(Value(L"\u00e9") < Value(L"\U0001F600"));
    // For blobs the length decides before the content: one byte "b" comes before two bytes "ab",
    // where a text comparison would say the opposite.
    EXPECT_TRUE(Blob("b") < Blob("ab")); // shorter blob first
    EXPECT_TRUE(Blob("ab") < Blob("ac"));
    EXPECT_TRUE(Value() == Value());
    EXPECT_TRUE(Undef() == Undef());
    EXPECT_TRUE(Value(L"x") == Borrowed(L"x"));
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Between two reals NaN is in neither order; against an integer it sorts last, as the next
    // test shows.
    EXPECT_FALSE(Value(nan) < Value(1.0));
    EXPECT_FALSE(Value(1.0) < Value(nan));
}

// Numbers and booleans compare by value, so true is below 2. A number beside a text comes out as
// their texts compare: 10 is below L"9" because '1' sorts before '9'. Blobs sort above numbers and
// texts. Undefined is above null, but neither below nor above an integer.
TEST(ValueTest, DuckTypeLessTable)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* name;
        Value a;
        Value b;
        bool less;
    };
    std::vector<Case> cases;
    cases.push_back({"undef < null", Undef(), Value(), false});
    cases.push_back({"undef < int", Undef(), Value(1), false});
    cases.push_back({"undef < text", Undef(), Value(L"a"), false});
    cases.push_back({"undef < blob", Undef(), Blob("a"), false});
    cases.push_back({"null < undef", Value(), Undef(), true});
    cases.push_back({"null < int", Value(), Value(1), true});
    cases.push_back({"null < text", Value(), Value(L"a"), true});
    cases.push_back({"null < blob", Value(), Blob("a"), true});
    cases.push_back({"int < null", Value(1), Value(), false});
    cases.push_back({"int < undef", Value(1), Undef(), false});
    cases.push_back({"int 10 < text 9", Value(10), Value(L"9"), true});
    cases.push_back({"real < blob", Value(1.0), Blob("a"), true});
    cases.push_back({"bool < int", Value(true), Value(2), true});
    cases.push_back({"int < bool", Value(0), Value(true), true});
    cases.push_back({"int < real", Value(1), Value(1.5), true});
    cases.push_back({"real < int", Value(1.5), Value(1), false});
    cases.push_back({"int < nan", Value(1), Value(nan), true});
    cases.push_back({"nan < int", Value(nan), Value(1), false});
    cases.push_back({"text 9 < int 10", Value(L"9"), Value(10), false});
    cases.push_back({"text 1 < int 2", Value(L"1"), Value(2), true});
    cases.push_back({"text < null", Value(L"a"), Value(), false});
    cases.push_back({"text < blob", Value(L"a"), Blob("a"), true});
    cases.push_back({"blob < int", Blob("a"), Value(1), false});
    cases.push_back({"blob < text", Blob("a"), Value(L"a"), false});
    cases.push_back({"blob < null", Blob("a"), Value(), false});
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a < c.b, c.less);
    }
    // The resulting order: null first, undefined only above null.
    EXPECT_TRUE(Value() < Undef());
    EXPECT_FALSE(Undef() < Value());
}

TEST(ValueTest, ComparisonOperatorsDeriveFromLess)
{
    Value a(1), b(2);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b >= a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == Value(1));
    EXPECT_TRUE(a == Value(1.0)); // numeric across kinds
    EXPECT_TRUE(a >= Value(1));
}

// Two integers give an integer; a real or a text among the operands makes the result real.
TEST(ValueTest, Arithmetic)
{
    Value r;
    Value::Add(r, Value(2), Value(3));
    EXPECT_EQ(r.Type(), Value::TypeInt);
    EXPECT_EQ(r.AsInt(), 5);

    Value::Add(r, Value(2), Value(0.5));
    EXPECT_EQ(r.Type(), Value::TypeDouble);
    EXPECT_DOUBLE_EQ(r.AsReal(), 2.5);

    Value::Add(r, Value(L"1.5"), Borrowed(L"2"));
    EXPECT_EQ(r.Type(), Value::TypeDouble);
    EXPECT_DOUBLE_EQ(r.AsReal(), 3.5);

    // Two texts holding numbers compute with the numbers.
    Value::Add(r, Value(L"1.5"), Value(L"2"));
    EXPECT_DOUBLE_EQ(r.AsReal(), 3.5);
    // Texts without numbers leave the result alone.
    r.Reset(int64_t(77));
    // The preset 77 makes an untouched result visible: L"x" holds no number, so nothing is
    // written, even though the other operand is fine.
    Value::Add(r, Value(L"x"), Value(L"2"));
    EXPECT_EQ(r.AsInt(), 77);
    // Two booleans are not added up to 2 either; the 77 is still there.
    Value::Add(r, Value(true), Value(true));
    EXPECT_EQ(r.AsInt(), 77);

    // Integer division cuts toward zero: 7 / -2 is -3, not -4.
    Value::Div(r, Value(7), Value(-2));
    EXPECT_EQ(r.Type(), Value::TypeInt);
    EXPECT_EQ(r.AsInt(), -3);
    Value::Div(r, Value(1.0), Value(0));
    EXPECT_TRUE(std::isinf(r.AsReal()) && r.AsReal() > 0);
    Value::Sub(r, Value(10), Value(4));
    EXPECT_EQ(r.AsInt(), 6);
    Value::Mul(r, Value(3.0), Value(L"2"));
    EXPECT_DOUBLE_EQ(r.AsReal(), 6.0);

    int64_t const maxI = std::numeric_limits<int64_t>::max();
    int64_t const minI = std::numeric_limits<int64_t>::min();
    Value::Add(r, Value(maxI), Value(1));
    EXPECT_EQ(r.AsInt(), minI); // two's-complement wrap-around
    // The true quotient is one more than the largest 64-bit integer, and in C++ this division is
    // undefined behaviour, so it needs a path of its own; the expected result is the wrapped
    // value.
    Value::Div(r, Value(minI), Value(-1));
    EXPECT_EQ(r.AsInt(), minI);
    Value::Div(r, Value(5), Value(0)); // no crash: the real quotient
    EXPECT_TRUE(std::isinf(r.AsReal()));
}

TEST(ValueTest, ArithmeticResultMayAliasAnOperand)
{
    Value a(L"4");
    Value b(L"0.5");
    // The result is also the left operand, then below the right one: both operands must be read
    // before the result is written.
    Value::Mul(a, a, b);
    EXPECT_DOUBLE_EQ(a.AsReal(), 2.0);
    Value c(3);
    Value::Sub(c, Value(10), c);
    EXPECT_EQ(c.AsInt(), 7);
}

TEST(ValueTest, Negation)
{
    Value v(5);
    Value::Neg(v);
    EXPECT_EQ(v.AsInt(), -5);
    // The smallest integer has no positive counterpart in 64 bits, so its negation wraps back to
    // itself.
    v.Reset(std::numeric_limits<int64_t>::min());
    Value::Neg(v);
    EXPECT_EQ(v.AsInt(), std::numeric_limits<int64_t>::min());
    v.Reset(0.0);
    Value::Neg(v);
    // -0.0 == 0.0 holds, so only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(v.AsReal()));
    v.Reset(true);
    Value::Neg(v);
    EXPECT_EQ(v.Type(), Value::TypeDouble);
    EXPECT_DOUBLE_EQ(v.AsReal(), -1.0);
    v.Reset(L"2.5", true);
    Value::Neg(v);
    EXPECT_DOUBLE_EQ(v.AsReal(), -2.5);
    // A null counts as 0.0, so its negation is the real -0.0.
    Value n;
    Value::Neg(n);
    EXPECT_EQ(n.Type(), Value::TypeDouble);
    EXPECT_EQ(n.AsReal(), 0.0);
    EXPECT_TRUE(std::signbit(n.AsReal()));
}

TEST(ValueTest, BlobLengthAndNonBlobs)
{
    EXPECT_EQ(Value(L"abc").BlobLen(), 0);
    EXPECT_EQ(Value().BlobLen(), 0);
    EXPECT_EQ(Undef().BlobLen(), 0);
    EXPECT_EQ(Value(L"abc").AsBlob(), nullptr);
    // An empty blob stays a blob. Its length is 0 like that of a non-blob, so the type and the
    // non-null pointer are what tell the two apart.
    Value empty("", 0);
    EXPECT_EQ(empty.Type(), Value::TypeBlob);
    EXPECT_EQ(empty.BlobLen(), 0);
    EXPECT_NE(empty.AsBlob(), nullptr);
}
