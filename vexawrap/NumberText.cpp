/*
 * Converts between wide text and numbers without consulting the locale. Both parsers skip white
 * space, take one sign and read the number that follows, ignoring the text after it, so "12abc"
 * gives 12. The formatters write ASCII into a local buffer and leave truncation and the terminator
 * to Widen.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vexa {
namespace numtext {

namespace {

size_t Widen(char const* src, size_t n, wchar_t* buf, size_t size)
{
    // With size 0 there is no room even for the terminator, and size - 1 below would wrap to a
    // huge value.
    if (size == 0)
        return 0;
    // A text that does not fit is cut: "12345" with size 4 becomes "123", and the result is 3, the
    // length written.
    size_t len = n < size - 1 ? n : size - 1;
    for (size_t i = 0; i < len; ++i)
        buf[i] = static_cast<wchar_t>(static_cast<unsigned char>(src[i]));
    buf[len] = 0;
    return len;
}

wchar_t const* SkipSpace(wchar_t const* p)
{
    while (IsSpace(*p))
        ++p;
    return p;
}

} // namespace

bool ParseLeadingInt(wchar_t const* text, int64_t& out)
{
    out = 0;
    if (!text)
        return false;
    wchar_t const* p = SkipSpace(text);
    bool const negative = TakeSign(p);
    // White space is skipped only before the sign, so "- 5" has no number.
    if (!IsDigit(*p))
        return false;
    // Accumulate as a negative number so that the most negative value fits.
    int64_t const lowest = std::numeric_limits<int64_t>::min();
    int64_t acc = 0;
    bool saturated = false;
    for (; IsDigit(*p); ++p) {
        int digit = static_cast<int>(*p - L'0');
        if (saturated)
            continue;
        // Tests whether acc * 10 - digit would pass the lowest value before computing it, since
        // signed overflow is undefined. With acc at -922337203685477580, a digit 8 still fits and
        // gives exactly the lowest value, while a digit 9 saturates.
        if (acc < (lowest + digit) / 10) {
            saturated = true;
            continue;
        }
        acc = acc * 10 - digit;
    }
    if (saturated)
        out = negative ? lowest : std::numeric_limits<int64_t>::max();
    else if (negative)
        out = acc;
    else
        out = acc == lowest ? std::numeric_limits<int64_t>::max() : -acc;
    return true;
}

bool TakeRealDigits(wchar_t const*& p, std::string& run)
{
    // Works on copies of the position and the text, so that a failure leaves the caller's p and
    // run as they were.
    wchar_t const* q = p;
    std::string digitsRun;
    size_t digits = 0;
    while (IsDigit(*q)) {
        digitsRun.push_back(static_cast<char>(*q++));
        ++digits;
    }
    if (*q == L'.') {
        digitsRun.push_back('.');
        ++q;
        while (IsDigit(*q)) {
            digitsRun.push_back(static_cast<char>(*q++));
            ++digits;
        }
    }
    // Digits on either side of the point will do: "5." and ".5" pass, a lone "." does not.
    if (digits == 0)
        return false;
    if (*q == L'e' || *q == L'E') {
        wchar_t const* e = q + 1;
        std::string exp = "e";
        if (*e == L'+' || *e == L'-')
            exp.push_back(static_cast<char>(*e++));
        // An "e" without digits after it is not part of the number: "2e+" yields "2" and leaves p
        // at the "e".
        if (IsDigit(*e)) {
            while (IsDigit(*e))
                exp.push_back(static_cast<char>(*e++));
            digitsRun += exp;
            q = e;
        }
    }
    run += digitsRun;
    p = q;
    return true;
}

bool ParseLeadingReal(wchar_t const* text, double& out)
{
    out = 0.0;
    if (!text)
        return false;
    wchar_t const* p = SkipSpace(text);
    bool const negative = TakeSign(p);
    std::string run;
    if (!TakeRealDigits(p, run))
        return false;
    double v = 0.0;
    auto res = std::from_chars(run.data(), run.data() + run.size(), v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves v alone on range errors: give what strtod gives.
        bool tiny = run.find('e') != std::string::npos && run.find("e-") != std::string::npos;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    // The sign was taken off before the digits were collected, so it is applied here; "-0" gives
    // negative zero.
    out = negative ? -v : v;
    return true;
}

size_t FormatInt(int64_t v, wchar_t* buf, size_t size)
{
    char tmp[32];
    auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
    return Widen(tmp, static_cast<size_t>(res.ptr - tmp), buf, size);
}

size_t FormatReal(double v, wchar_t* buf, size_t size)
{
    char tmp[64];
    // to_chars with a precision formats as printf("%.16g") in the "C" locale.
    auto res = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::general, 16);
    return Widen(tmp, static_cast<size_t>(res.ptr - tmp), buf, size);
}

} // namespace numtext
} // namespace vexa
