#include "JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "IJsonDeserializer.h"
#include "Log.h"

namespace zyl {

namespace {

struct ParserDeleter {
    void operator()(JSON_parser_struct* parser) const { JSON_parser_destroy(parser); }
};
using ParserPtr = std::unique_ptr<JSON_parser_struct, ParserDeleter>;

ParserPtr MakeParser(IJsonDeserializer* reader)
{
    JSON_parser_config config;
    JSON_parser_config_init(&config);
    config.callback = JsonDeserializerCallback;
    config.context = reader;
    config.depth = -1;
    config.allowComments = 1;
    config.floatsAsText = 0;
    return ParserPtr(JSON_parser_create(&config));
}

} // namespace

int JsonDeserializerCallback(void* context, int kind, const JSON_parser_value* value)
{
    IJsonDeserializer* reader = static_cast<IJsonDeserializer*>(context);
    if (!reader)
        return 1;
    switch (kind) {
    case JSON_T_OBJECT_BEGIN: reader->BeginObject(); break;
    case JSON_T_OBJECT_END: reader->EndObject(); break;
    case JSON_T_ARRAY_BEGIN: reader->BeginArray(); break;
    case JSON_T_ARRAY_END: reader->EndArray(); break;
    case JSON_T_INTEGER: reader->ProcessInteger(value->integer); break;
    case JSON_T_FLOAT: reader->ProcessFloat(value->real); break;
    case JSON_T_NULL: reader->ProcessNull(); break;
    case JSON_T_TRUE: reader->ProcessBool(true); break;
    case JSON_T_FALSE: reader->ProcessBool(false); break;
    case JSON_T_STRING: reader->ProcessString(value->text); break;
    case JSON_T_KEY: reader->ProcessKey(value->text); break;
    default: break;
    }
    return 1;
}

int ParseJsonString(const char* text, IJsonDeserializer* reader, size_t* errorAt)
{
    ParserPtr parser = MakeParser(reader);
    if (!text)
        text = "";
    size_t i = 0;
    for (; text[i]; ++i) {
        if (!JSON_parser_char(parser.get(), static_cast<unsigned char>(text[i]))) {
            parser.reset();
            std::fprintf(stderr, "JSON_parser_char: syntax error, byte %zu\n", i);
            std::fprintf(stderr, "%s\n", text);
            std::fprintf(stderr, "%s^\n", std::string(i, ' ').c_str());
            if (errorAt)
                *errorAt = i;
            return 1;
        }
    }
    if (!JSON_parser_end(parser.get())) {
        parser.reset();
        std::fprintf(stderr, "JSON_parser_end: syntax error\n");
        if (errorAt)
            *errorAt = i;
        return 1;
    }
    return 0;
}

int ParseJsonStream(FILE* stream, IJsonDeserializer* reader, size_t* errorAt)
{
    ParserPtr parser = MakeParser(reader);
    std::vector<unsigned char> block(65536);
    size_t index = 0;
    size_t got;
    while (stream && (got = std::fread(block.data(), 1, block.size(), stream)) > 0) {
        for (size_t k = 0; k < got; ++k, ++index) {
            if (!JSON_parser_char(parser.get(), block[k])) {
                std::fprintf(stderr, "JSON_parser_char: syntax error, byte %zu\n", index);
                if (errorAt)
                    *errorAt = index;
                return 1;
            }
        }
    }
    if (!JSON_parser_end(parser.get())) {
        ZYL_LOG_ERROR(L"JSON_parser_end: syntax error");
        if (errorAt)
            *errorAt = index;
        return 1;
    }
    return 0;
}

namespace {

// "%.17g" of a value whose magnitude a lies in [1e-4, 1e17), exactly as
// printf writes it, from integer arithmetic: a = m * 2^e, so the seventeen
// digits are m * 10^s / 2^-e (or m * 2^e * 10^s) rounded to the nearest,
// ties to even, with s = 16 - X for the decimal exponent X of a. In this
// range "%g" always writes the fixed form. Zero characters written when
// the value is outside the range (the caller then takes to_chars).
int FormatSeventeenFixed(char* buffer, double value)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-4 && a < 1e17))
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(a, &exponent); // a = fraction * 2^exponent, fraction in [0.5, 1)
    const uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int e = exponent - 53;
    static const uint64_t kPowers[] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull,
                                       10000000000000000000ull};
    const uint64_t low = kPowers[16], high = kPowers[17];
    // The decimal exponent estimated from the binary one (log10(2) below
    // 0.30103), then put right by the digits it gives.
    int x = static_cast<int>(std::floor((exponent - 1) * 0.30102999566398120));
    unsigned __int128 digits = 0;
    bool exact = true, odd = false, above = false, half = false;
    for (int tries = 0; tries < 4; ++tries) {
        const int s = 16 - x; // from -0 to 20 in this range
        if (s < 0 || s > 20)
            return 0;
        unsigned __int128 q = static_cast<unsigned __int128>(m);
        q *= s <= 19 ? kPowers[s] : kPowers[19];
        if (s == 20)
            q *= 10;
        if (e >= 0) {
            digits = q << e;
            exact = true;
        } else {
            const int shift = -e;
            if (shift >= 127)
                return 0;
            digits = q >> shift;
            const unsigned __int128 rest = q - (digits << shift);
            const unsigned __int128 middle = static_cast<unsigned __int128>(1) << (shift - 1);
            exact = rest == 0;
            above = rest > middle;
            half = rest == middle;
        }
        if (digits < low) {
            --x;
            continue;
        }
        if (digits >= high) {
            ++x;
            continue;
        }
        odd = (digits & 1) != 0;
        break;
    }
    if (digits < low || digits >= high)
        return 0;
    if (!exact && (above || (half && odd)))
        ++digits;
    if (digits == high) { // 99999999999999999.5 and the like: one more digit
        digits = low;
        ++x;
    }
    if (x >= 17)
        return 0;
    char text[17];
    uint64_t n = static_cast<uint64_t>(digits);
    for (int i = 16; i >= 0; --i) {
        text[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    char* out = buffer;
    if (std::signbit(value))
        *out++ = '-';
    int last = 16; // the last digit kept: trailing zeros of the fraction go
    if (x >= 0) {
        for (int i = 0; i <= x; ++i)
            *out++ = text[i];
        while (last > x && text[last] == '0')
            --last;
        if (last > x) {
            *out++ = '.';
            for (int i = x + 1; i <= last; ++i)
                *out++ = text[i];
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > x; --i)
            *out++ = '0';
        while (text[last] == '0')
            --last;
        for (int i = 0; i <= last; ++i)
            *out++ = text[i];
    }
    *out = '\0';
    return static_cast<int>(out - buffer);
}

} // namespace

int FormatDouble(char* buffer, double value)
{
    // A whole number below 1e17 has at most seventeen digits, which "%.17g"
    // writes all, without a point or an exponent: the digits of the integer
    // (many coordinates of projected systems are whole metres).
    if (const double a = std::fabs(value); a >= 1 && a < 1e17 && value == std::trunc(value)) {
        char* const end = std::to_chars(buffer, buffer + 31, static_cast<int64_t>(value)).ptr;
        *end = '\0';
        return static_cast<int>(end - buffer);
    }
    // Most other values (coordinates, heights) take the integer path; the
    // others to_chars with a precision, which is printf's "%.17g" in the
    // "C" locale.
    if (const int n = FormatSeventeenFixed(buffer, value); n > 0)
        return n;
    auto [end, ec] = std::to_chars(buffer, buffer + 31, value, std::chars_format::general, 17);
    if (ec != std::errc())
        end = buffer;
    *end = '\0';
    return static_cast<int>(end - buffer);
}

int FormatJsonNumber(char* buffer, double value)
{
    if (std::isfinite(value))
        return FormatDouble(buffer, value);
    const char* text = std::isnan(value) ? "\"NaN\"" : value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    const size_t length = std::strlen(text);
    std::memcpy(buffer, text, length);
    return static_cast<int>(length);
}

size_t AppendJsonNumber(std::string& out, double value)
{
    const size_t begin = out.size();
    char buffer[32];
    out.append(buffer, static_cast<size_t>(FormatJsonNumber(buffer, value)));
    return begin;
}

void AppendJsonEscaped(std::string& out, const char* text)
{
    if (!text)
        return;
    for (const char* p = text; *p; ++p) {
        // A run of characters that stand as they are, in one append.
        const char* run = p;
        while (*p && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
            ++p;
        out.append(run, static_cast<size_t>(p - run));
        if (!*p)
            break;
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '\b': out += "\\b"; break;
        default:
            if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

} // namespace zyl
