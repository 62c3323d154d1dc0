#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

// Locale-independent number texts of the wrapper (always the "C" forms,
// whatever the process locale says).
namespace vexa {
namespace numtext {

// White space and digits as the "C" locale classifies them.
inline bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

inline bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Steps over a '+' or '-' at p; true for '-'.
inline bool TakeSign(wchar_t const*& p)
{
    if (*p != L'+' && *p != L'-')
        return false;
    return *p++ == L'-';
}

// Appends the unsigned decimal number at p (digits, an optional fraction,
// an optional exponent) to run as ASCII and steps p past it; false, with
// both unchanged, when there is no digit before the exponent.
bool TakeRealDigits(wchar_t const*& p, std::string& run);

// Leading decimal integer after white space and an optional sign; false
// (and 0) when the text has none. Values beyond 64 bits saturate.
bool ParseLeadingInt(wchar_t const* text, int64_t& out);

// Leading decimal floating-point number (digits, optional fraction,
// optional exponent) after white space and an optional sign; false (and
// 0.0) when the text has none.
bool ParseLeadingReal(wchar_t const* text, double& out);

// "%lld" and "%.16g" into buf (NUL-terminated); return the length.
size_t FormatInt(int64_t v, wchar_t* buf, size_t size);
size_t FormatReal(double v, wchar_t* buf, size_t size);

} // namespace numtext
} // namespace vexa
