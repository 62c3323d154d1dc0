/*
 * Checks a JSON parser, the writer of doubles and the escaping of strings against expected events,
 * texts and byte positions. The parser is driven in two ways: ParseJsonString and ParseJsonStream
 * call a JsonRecorder, while FeedRaw hands single bytes to the raw parser, whose callback Collect
 * stores values through the context pointer. A raw parser is created from a config, fed until a
 * byte is refused or the text is over, asked to end, and destroyed. The writer's tests close the
 * circle by parsing what was written and comparing it with the start value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "IJsonDeserializer.h"
#include "JSON_parser.h"
#include "JsonText.h"

using namespace zyl;

namespace {

// Writes every event as one short text.
class JsonRecorder : public IJsonDeserializer {
public:
    // Not emptied between parses, so a recorder used twice holds the events of both.
    std::vector<std::string> events;
    void BeginObject() override { events.push_back("{"); }
    void EndObject() override { events.push_back("}"); }
    void BeginArray() override { events.push_back("["); }
    void EndArray() override { events.push_back("]"); }
    void ProcessInteger(int64_t v) override { events.push_back("i:" + std::to_string(v)); }
    // Written by FormatDouble, so the expected texts follow its format: 1e3 is recorded as
    // "f:1000" and 2E-2 as "f:0.02".
    void ProcessFloat(double v) override
    {
        // Enough for seventeen digits with sign, point and exponent, at most 24 characters, and
        // the NUL.
        char buf[32];
        FormatDouble(buf, v);
        events.push_back(std::string("f:") + buf);
    }
    void ProcessNull() override { events.push_back("null"); }
    void ProcessBool(bool v) override { events.push_back(v ? "true" : "false"); }
    // Takes the text up to its first NUL. Strings with a NUL inside are therefore tested through
    // Collect, which has the length.
    void ProcessString(const char* t) override { events.push_back(std::string("s:") + t); }
    void ProcessKey(const char* k) override { events.push_back(std::string("k:") + k); }
};

// For texts that must be accepted. A refused text fails the test but still returns the events seen
// up to there.
std::vector<std::string> Events(const std::string& text)
{
    JsonRecorder r;
    EXPECT_EQ(0, ParseJsonString(text.c_str(), &r)) << text;
    return r.events;
}

// Feeds text to a raw parser; the index of the refused byte, or -1 when every
// byte was taken, or -2 when the end was refused.
struct RawRun {
    // Kind of the value and its text. The text stays empty for brackets, true, false and null, and
    // for a float that was not asked for as text.
    std::vector<std::pair<int, std::string>> values;
    long refused = -1;
};

// Copies by length, so NULs inside a string survive. A float has text here just when floatsAsText
// is set, hence the extra test of the pointer. Returning 1 lets the parser go on.
int Collect(void* ctx, int kind, const JSON_parser_value* value)
{
    auto* run = static_cast<RawRun*>(ctx);
    std::string text;
    if (value && (kind == JSON_T_STRING || kind == JSON_T_KEY || (kind == JSON_T_FLOAT && value->text)))
        text.assign(value->text, value->length);
    else if (value && kind == JSON_T_INTEGER)
        text = std::to_string(value->integer);
    run->values.emplace_back(kind, text);
    return 1;
}

RawRun FeedRaw(const std::string& text, int depth = 127, bool comments = false, bool floatsAsText = false)
{
    RawRun run;
    JSON_parser_config config;
    // Has to come first: it sets the fields to their defaults and would wipe the values assigned
    // below.
    JSON_parser_config_init(&config);
    config.callback = Collect;
    config.context = &run;
    config.depth = depth;
    config.allowComments = comments;
    config.floatsAsText = floatsAsText;
    JSON_parser p = JSON_parser_create(&config);
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast keeps bytes from 0x80 up positive where char is signed, so UTF-8 text is not
        // taken for negative values.
        if (!JSON_parser_char(p, static_cast<unsigned char>(text[i]))) {
            run.refused = static_cast<long>(i);
            JSON_parser_destroy(p);
            return run;
        }
    }
    // Asked just when the bytes were all taken, so -2 cannot hide an earlier position.
    if (!JSON_parser_end(p))
        run.refused = -2;
    JSON_parser_destroy(p);
    return run;
}

// Nested(2) is "[[]]". The n-th opening bracket has the index n - 1, which the checks of the
// nesting limit rely on.
std::string Nested(int levels)
{
    return std::string(levels, '[') + std::string(levels, ']');
}

} // namespace

TEST(JsonParser, ConfigInitGivesDepth127AndNothingElse)
{
    JSON_parser_config config;
    // Fills the struct with ones first, so a field that the init function forgets shows up as
    // something other than its default.
    std::memset(&config, 0xff, sizeof config);
    JSON_parser_config_init(&config);
    EXPECT_EQ(nullptr, config.callback);
    EXPECT_EQ(nullptr, config.context);
    EXPECT_EQ(127, config.depth);
    EXPECT_EQ(0, config.allowComments);
    EXPECT_EQ(0, config.floatsAsText);
}

TEST(JsonParser, ValidTextsGiveTheirEventsInDocumentOrder)
{
    struct Case {
        const char* text;
        std::vector<std::string> events;
    };
    // A number with a point or an exponent is a float even if its value is whole, and -0 is the
    // integer 0. ParseJsonString accepts block comments, which the raw parser does by request
    // alone.
    const std::vector<Case> cases = {
        {"{\"a\":1}", {"{", "k:a", "i:1", "}"}},
        {"[]", {"[", "]"}},
        {"{}", {"{", "}"}},
        {" [ true , false , null ] ", {"[", "true", "false", "null", "]"}},
        {"[-0, 0, 12, -3.5, 1e3, 2E-2, 1.25e+2]",
         {"[", "i:0", "i:0", "i:12", "f:-3.5", "f:1000", "f:0.02", "f:125", "]"}},
        {"[\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"]", {"[", "s:a\"b\\c/d\b\f\n\r\t", "]"}},
        {"[\"\\u00e9\\u20AC\"]", {"[", "s:\xC3\xA9\xE2\x82\xAC", "]"}},
        {"{\"k\":{\"n\":[1,{\"x\":\"y\"}]},\"z\":[]}",
         {"{", "k:k", "{", "k:n", "[", "i:1", "{", "k:x", "s:y", "}", "]", "}", "k:z", "[", "]", "}"}},
        {"[\"\xC3\xBC raw UTF-8\"]", {"[", "s:\xC3\xBC raw UTF-8", "]"}},
        {"/* lead */ [1 /* mid */, 2/**/] /* tail */", {"[", "i:1", "i:2", "]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.events, Events(c.text)) << c.text;
}

TEST(JsonParser, IntegerIsReportedWhenTheClosingBraceIsRead)
{
    RawRun run;
    JSON_parser_config config;
    JSON_parser_config_init(&config);
    config.callback = Collect;
    config.context = &run;
    JSON_parser p = JSON_parser_create(&config);
    for (char c : std::string("{\"key\":1"))
        ASSERT_EQ(1, JSON_parser_char(p, c));
    // The digit has been taken but not reported, as more digits could follow. The brace ends the
    // number, so it yields two events at once, the integer and then the object's end.
    ASSERT_EQ(2u, run.values.size()); // object begin, key
    ASSERT_EQ(1, JSON_parser_char(p, '}'));
    ASSERT_EQ(4u, run.values.size());
    EXPECT_EQ(JSON_T_INTEGER, run.values[2].first);
    EXPECT_EQ("1", run.values[2].second);
    EXPECT_EQ(JSON_T_OBJECT_END, run.values[3].first);
    EXPECT_EQ(1, JSON_parser_end(p));
    JSON_parser_destroy(p);
}

TEST(JsonParser, IntegersAre64BitEndToEnd)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. It would come back as ...992 if
    // integers passed through one. The other two are the ends of the 64-bit range.
    EXPECT_EQ(
        (std::vector<std::string>{"[", "i:9007199254740993", "i:-9223372036854775808", "i:9223372036854775807", "]"}),
        Events("[9007199254740993,-9223372036854775808,9223372036854775807]"));
    // Beyond 64 bits the value stays a number, as a real.
    EXPECT_EQ((std::vector<std::string>{"[", "f:9.2233720368547758e+18", "]"}), Events("[9223372036854775808]"));
}

TEST(JsonParser, MalformedTextIsRefusedAtItsPosition)
{
    struct Case {
        const char* text;
        long refusedAt; // -2: refused at the end
    };
    // A text must have an array or object outermost, so "1" fails at its first byte. Positions are
    // those of the first byte that cannot continue the text: in "[01]" the digit after the zero,
    // in "[1,]" the bracket after the comma. Texts that merely stop too early fail at the end.
    const std::vector<Case> cases = {
        {"1", 0},         {"\"s\"", 0},     {"   ", -2},       {"", -2},          {"[1,]", 3},  {"[01]", 2},
        {"{\"a\" 1}", 5}, {"[tru]", 4},     {"[\"a\tb\"]", 3}, {"[1.]", 3},       {"[-]", 2},   {"{\"a\":1,}", 7},
        {"[1 2]", 3},     {"[\"\\x\"]", 3}, {"[]]", 2},        {"[}", 1},         {"{]", 1},    {"{\"a\":1]", 6},
        {"[1]x", 3},      {"[1][2]", 3},    {"[\x01]", 1},     {"[1e]", 3},       {"[.5]", 1},  {"[+1]", 1},
        {"{1:2}", 1},     {"[\"abc", -2},   {"[1", -2},        {"[\xC3\xBC]", 1}, {"[nul]", 4}, {"[\"\\u12G4\"]", 6},
    };
    for (const Case& c : cases) {
        JsonRecorder r;
        // A value that no case expects, so a position that was not written is noticed.
        size_t at = 12345;
        // The parser prints its error to stderr. Capturing keeps the test output readable.
        testing::internal::CaptureStderr();
        int rc = ParseJsonString(c.text, &r, &at);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(1, rc) << c.text;
        // A refusal at the end is reported as the length of the text, one past its last byte, and
        // 0 for the empty text.
        size_t expected = c.refusedAt == -2 ? std::strlen(c.text) : static_cast<size_t>(c.refusedAt);
        EXPECT_EQ(expected, at) << c.text;
    }
}

TEST(JsonParser, SyntaxErrorEchoesTextWithCaretUnderTheRefusedByte)
{
    JsonRecorder r;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, ParseJsonString("x", &r));
    EXPECT_EQ("JSON_parser_char: syntax error, byte 0\nx\n^\n", testing::internal::GetCapturedStderr());

    // The caret stands behind as many spaces as the byte index, here three. An error at the end,
    // as in the last check, has no byte to point at and prints one line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, ParseJsonString("[1,,2]", &r));
    EXPECT_EQ("JSON_parser_char: syntax error, byte 3\n[1,,2]\n   ^\n", testing::internal::GetCapturedStderr());

    testing::internal::CaptureStderr();
    EXPECT_EQ(1, ParseJsonString("[1", &r));
    EXPECT_EQ("JSON_parser_end: syntax error\n", testing::internal::GetCapturedStderr());
}

TEST(JsonParser, CommentsNeedTheSwitchAndMustBeBlockComments)
{
    // Without the switch the "/" itself is refused, at index 1. With it the "/" is taken and the
    // byte after it decides, hence index 2 below.
    EXPECT_EQ(1, FeedRaw("[/* c */1]", 127, false).refused);
    EXPECT_EQ(-1, FeedRaw("[/* c */1]", 127, true).refused);
    EXPECT_EQ(-1, FeedRaw("[1/* a ** b */]", 127, true).refused);
    EXPECT_EQ(2, FeedRaw("[/x]", 127, true).refused);    // a "/" that opens no comment
    EXPECT_EQ(2, FeedRaw("[//x\n]", 127, true).refused); // line comments are not JSON
    EXPECT_EQ(-2, FeedRaw("[] /* open", 127, true).refused);
    // A comment ends a number, which is reported before the comment.
    RawRun run = FeedRaw("[12/*x*/]", 127, true);
    EXPECT_EQ(-1, run.refused);
    ASSERT_EQ(3u, run.values.size());
    EXPECT_EQ("12", run.values[1].second);
}

TEST(JsonParser, SurrogatePairsBecomeOneFourByteSequence)
{
    // The two escapes name one character beyond the 16-bit range. It must come out as one UTF-8
    // sequence of four bytes, not as two of three bytes.
    RawRun run = FeedRaw("[\"\\ud83d\\ude00\"]");
    ASSERT_EQ(-1, run.refused);
    ASSERT_EQ(3u, run.values.size());
    EXPECT_EQ("\xF0\x9F\x98\x80", run.values[1].second);

    // A lone low half is known at its last hex digit, index 7. After a high half, ending at index
    // 7, the parser insists on a backslash at 8, a "u" at 9 and then a low half, which is known to
    // be wrong at its last digit, index 13.
    EXPECT_EQ(7, FeedRaw("[\"\\udc00\"]").refused);         // lone low surrogate
    EXPECT_EQ(8, FeedRaw("[\"\\ud83dx\"]").refused);        // high then a plain byte
    EXPECT_EQ(8, FeedRaw("[\"\\ud83d\"]").refused);         // high then the closing quote
    EXPECT_EQ(9, FeedRaw("[\"\\ud83d\\n\"]").refused);      // high then another escape
    EXPECT_EQ(13, FeedRaw("[\"\\ud83d\\u0041\"]").refused); // high then a non-surrogate
}

TEST(JsonParser, EscapedNulIsKeptAndCounted)
{
    RawRun run = FeedRaw("[\"a\\u0000b\"]");
    ASSERT_EQ(-1, run.refused);
    // The length 3 is needed here too, as the plain constructor would stop at the NUL and compare
    // "a" alone.
    EXPECT_EQ(std::string("a\0b", 3), run.values[1].second);
}

TEST(JsonParser, LongTokensAreHandedOverWhole)
{
    std::string longText(5000, 'x');
    // Marks both ends, so a text that loses or repeats a part at the start or end does not compare
    // equal.
    longText[0] = 'A';
    longText[4999] = 'Z';
    EXPECT_EQ((std::vector<std::string>{"[", "s:" + longText, "]"}), Events("[\"" + longText + "\"]"));

    std::string longKey(10000, 'k');
    EXPECT_EQ((std::vector<std::string>{"{", "k:" + longKey, "i:7", "}"}), Events("{\"" + longKey + "\":7}"));

    // 8002 characters, far more than a double can tell apart, so the number is asked for as text
    // and must arrive unshortened.
    std::string digits = "0." + std::string(8000, '3');
    RawRun run = FeedRaw("[" + digits + "]", 127, false, true);
    ASSERT_EQ(-1, run.refused);
    EXPECT_EQ(JSON_T_FLOAT, run.values[1].first);
    EXPECT_EQ(digits, run.values[1].second);
}

TEST(JsonParser, NestingLimitCountsTheOutermostLevel)
{
    JsonRecorder r;
    EXPECT_EQ(0, ParseJsonString(Nested(200).c_str(), &r)); // no limit
    // One start and one end for each of the 200 levels.
    EXPECT_EQ(400u, r.events.size());

    // With a limit of 127 up to 126 containers may be open. The 127th bracket has index 126.
    EXPECT_EQ(-1, FeedRaw(Nested(126), 127).refused);
    EXPECT_EQ(126, FeedRaw(Nested(127), 127).refused); // the 127th "[" is refused
    EXPECT_EQ(-1, FeedRaw(Nested(299), 300).refused);  // a limit above the inline stack
    EXPECT_EQ(299, FeedRaw(Nested(300), 300).refused);
    EXPECT_EQ(0, FeedRaw("[]", 0).refused);           // depth 0 counts as 1: nothing may open
    EXPECT_EQ(-1, FeedRaw(Nested(1000), -1).refused); // negative: no limit
}

// A container's start is reported only once it has passed the nesting limit:
// with depth N a callback never sees more than N - 1 open containers.
TEST(JsonParser, RefusedContainerStartIsNotReported)
{
    for (int depth : {1, 2, 5, 127, 300}) {
        RawRun run = FeedRaw(Nested(depth), depth);
        EXPECT_EQ(depth - 1, run.refused) << depth;
        int open = 0, most = 0;
        for (const auto& v : run.values) {
            // Adds 1 for each start. Ends need not be subtracted, because the run stops at an
            // opening bracket before the first closing one.
            open += v.first == JSON_T_ARRAY_BEGIN;
            most = std::max(most, open);
        }
        EXPECT_EQ(depth - 1, most) << depth;
        EXPECT_EQ(static_cast<size_t>(depth - 1), run.values.size()) << depth;
    }
}

// A closing bracket that does not match the open container is refused before
// anything is reported for it.
TEST(JsonParser, MismatchedCloseIsNotReported)
{
    struct Case {
        const char* text;
        long refused;
        std::vector<int> kinds;
    };
    // The number in "{\"a\":1]" is still reported, since the bracket ends it before the mismatch
    // is found. The bracket itself gives no event.
    const Case cases[] = {
        {"[}", 1, {JSON_T_ARRAY_BEGIN}},
        {"{]", 1, {JSON_T_OBJECT_BEGIN}},
        {"{\"a\":1]", 6, {JSON_T_OBJECT_BEGIN, JSON_T_KEY, JSON_T_INTEGER}},
        {"[[1}", 3, {JSON_T_ARRAY_BEGIN, JSON_T_ARRAY_BEGIN, JSON_T_INTEGER}},
        {"[{}}", 3, {JSON_T_ARRAY_BEGIN, JSON_T_OBJECT_BEGIN, JSON_T_OBJECT_END}},
    };
    for (const auto& c : cases) {
        RawRun run = FeedRaw(c.text);
        EXPECT_EQ(c.refused, run.refused) << c.text;
        std::vector<int> kinds;
        for (const auto& v : run.values)
            kinds.push_back(v.first);
        EXPECT_EQ(c.kinds, kinds) << c.text;
    }
}

TEST(JsonParser, StreamParsesAcrossBlocksAndReportsTheGlobalIndex)
{
    std::string text = "[";
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i) + ",";
    text += "\"end\"]";
    ASSERT_GT(text.size(), 65536u * 1);

    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    // Back to the start, as the parser reads from where the stream stands.
    std::rewind(f);
    JsonRecorder r;
    EXPECT_EQ(0, ParseJsonStream(f, &r));
    // The two brackets, 20000 integers and the string. The integer n has the index n + 1, so 19999
    // is event 20000.
    ASSERT_EQ(20003u, r.events.size());
    EXPECT_EQ("i:19999", r.events[20000]);
    std::fclose(f);

    std::string bad = text;
    // Lies past the first 65536 bytes, so a count that began again with each block would give
    // another number. The byte is a digit inside 13518, where a colon cannot stand.
    size_t badAt = 70000;
    bad[badAt] = ':';
    f = std::tmpfile();
    std::fwrite(bad.data(), 1, bad.size(), f);
    std::rewind(f);
    size_t at = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, ParseJsonStream(f, &r, &at));
    // A stream is not echoed: the message has the byte index but no text and no caret.
    EXPECT_EQ("JSON_parser_char: syntax error, byte 70000\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(badAt, at);
    std::fclose(f);
}

TEST(JsonParser, AfterAnErrorEveryByteIsRefused)
{
    JSON_parser p = JSON_parser_create(nullptr);
    EXPECT_EQ(0, JSON_parser_char(p, 'x'));
    // "[" would be a valid first byte. It is refused because of the "x" before it, and so is the
    // end, so a caller may check late without taking broken text for good.
    EXPECT_EQ(0, JSON_parser_char(p, '['));
    EXPECT_EQ(0, JSON_parser_end(p));
    JSON_parser_destroy(p);
    JSON_parser_destroy(nullptr);
}

TEST(FormatDouble, WritesSeventeenSignificantDigits)
{
    char buf[32];
    // The result is the number of characters without the NUL: "0." and seventeen digits make 19.
    EXPECT_EQ(19, FormatDouble(buf, 0.1));
    EXPECT_STREQ("0.10000000000000001", buf);
    FormatDouble(buf, 2000.0);
    EXPECT_STREQ("2000", buf);
    FormatDouble(buf, 1000.5);
    EXPECT_STREQ("1000.5", buf);
    FormatDouble(buf, 1e300);
    EXPECT_STREQ("1.0000000000000001e+300", buf);
}

namespace {

// What the writer wrote before it had a path of its own for the usual
// magnitudes: to_chars with seventeen digits, printf's "%.17g".
std::string SeventeenDigits(double v)
{
    // One byte is held back from to_chars, which writes no NUL, so that the terminator below fits.
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::general, 17);
    *end = '\0';
    char printed[40];
    std::snprintf(printed, sizeof printed, "%.17g", v);
    // Makes sure the two library functions agree, so the reference does not rest on one of them.
    EXPECT_STREQ(buf, printed) << "to_chars and printf disagree";
    return buf;
}

} // namespace

// The text of every double is printf's "%.17g": random values of every
// magnitude the fast path takes and beyond its ends, the neighbours of the
// powers of ten (where the number of integer digits changes), values that
// round up to the next power, and values exactly halfway between two
// seventeen-digit texts (ties go to the even digit).
TEST(FormatDouble, EveryValueIsWrittenAsPrintfWritesIt)
{
    std::vector<double> values = {1e-4,
                                  1e17,
                                  0.1,
                                  2000.0,
                                  1000.5,
                                  515357.09999999998,
                                  3870012.0,
                                  99999999999999999.0,
                                  0.99999999999999994,
                                  9.9999999999999995e-5,
                                  1e15 + 0.25,
                                  1e15 + 0.75,
                                  123456789012345.625,
                                  4503599627370495.5,
                                  9007199254740991.0,
                                  9007199254740993.0,
                                  1.0,
                                  1.5,
                                  2.0,
                                  507650.0,
                                  5400020.0,
                                  99999999999999984.0,
                                  1e16 + 2.0,
                                  0.5,
                                  0.25,
                                  1.0 / 3.0};
    // Steps through the four nearest doubles on either side of each power from 1e-6 to 1e18.
    for (int k = -6; k <= 18; ++k) {
        double p = std::pow(10.0, k);
        double below = p, above = p;
        for (int step = 0; step < 4; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, HUGE_VAL);
            values.insert(values.end(), {p, below, above});
        }
    }
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20261230);
    for (int i = 0; i < 400000; ++i) {
        // Mantissa bits at random, the exponent from 1e-6 to 1e18.
        const uint64_t bits = (random() & ((uint64_t(1) << 52) - 1)) | (uint64_t(1003 + random() % 58) << 52);
        // Copying the bytes reads the bit pattern as a double without breaking the aliasing rules.
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        // Values of few digits, as coordinates come, whole ones among them.
        values.push_back(static_cast<double>(random() % 100000000) / 100.0 + 500000.0);
        values.push_back(static_cast<double>(random() % 10000000));
        // A random 53-bit whole number is divided by 2^0 to 2^52 and cut to a whole number, which
        // gives integers of many lengths that a double holds exactly.
        values.push_back(std::trunc(std::ldexp(static_cast<double>(random() >> 11), -int(random() % 53))));
    }
    // Fixed before the loop, because the loop appends to the same vector and would not end if it
    // asked for the size anew.
    const size_t count = values.size();
    for (size_t i = 0; i < count; ++i)
        values.push_back(-values[i]);
    int wrong = 0;
    for (double v : values) {
        char buf[32];
        const int n = FormatDouble(buf, v);
        const std::string want = SeventeenDigits(v);
        // Both the text and the returned length must match, as a caller may append by length.
        if (want != buf || n != static_cast<int>(want.size())) {
            ADD_FAILURE() << "wrote " << buf << " for " << want;
            // Stops at the eleventh wrong value, so that a broken writer does not flood the log
            // with millions of lines.
            if (++wrong > 10)
                break;
        }
    }
}

TEST(FormatDouble, RealsSurviveARoundTripInAnyLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text behind the pointer.
    std::string saved = old ? old : "C";
    // German writes a decimal comma, which would break JSON if the writer or the parser followed
    // the locale. If the locale is missing the call returns null and changes nothing.
    bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const double values[] = {0.1,       -1.0 / 3.0, 123456789.123456789, 5e-324, 1.7976931348623157e308, -2.5e-10,
                             6378137.0, 0.0};
    for (double v : values) {
        char buf[32];
        FormatDouble(buf, v);
        EXPECT_EQ(nullptr, std::strchr(buf, ',')) << buf;
        std::string text = std::string("[") + buf + "]";
        // NaN equals nothing, itself included, so the comparison fails if neither callback was
        // run.
        double back = std::numeric_limits<double>::quiet_NaN();
        // Takes integers too, because a whole value loses its point: 6378137.0 is written as
        // "6378137" and read back as an integer.
        struct One : JsonRecorder {
            double* out;
            void ProcessFloat(double x) override { *out = x; }
            void ProcessInteger(int64_t x) override { *out = static_cast<double>(x); }
        } reader;
        reader.out = &back;
        ASSERT_EQ(0, ParseJsonString(text.c_str(), &reader)) << text;
        EXPECT_EQ(v, back) << text;
    }
    // The locale belongs to the whole process, so the tests that run later would see the change.
    std::setlocale(LC_ALL, saved.c_str());
    // Comes last, so the round trip has been checked in the current locale before the test is
    // marked as skipped.
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed; checked in the current locale only";
}

TEST(AppendJsonEscaped, EscapedTextReadsBackUnchanged)
{
    const std::string texts[] = {"plain",         "quote \" inside",     "back\\slash", "new\nline\r\ttab",
                                 "ctrl \x01\x1f", "\xC3\xBC\xE2\x82\xAC"};
    for (const std::string& t : texts) {
        std::string json = "[\"";
        // Appends the escaped text without quotes, which is why the test writes them around it.
        // The parser refuses raw control characters in a string, so reading the text back also
        // shows that they were escaped.
        AppendJsonEscaped(json, t.c_str());
        json += "\"]";
        EXPECT_EQ((std::vector<std::string>{"[", "s:" + t, "]"}), Events(json)) << json;
    }
}
