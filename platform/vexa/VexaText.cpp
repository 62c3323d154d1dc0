#include "VexaText.h"

#include "VexaDateTime.h"
#include "VexaExpression.h"
#include "VexaFilter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace vexatext {

namespace {

std::wstring Widen(char const* s)
{
    return std::wstring(s, s + std::char_traits<char>::length(s));
}

// In quote characters, embedded ones doubled.
std::wstring Quoted(std::wstring const& text, wchar_t quote)
{
    std::wstring out(1, quote);
    for (wchar_t c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

bool IsWordStart(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
}

bool IsWordChar(wchar_t c)
{
    return IsWordStart(c) || (c >= L'0' && c <= L'9');
}

// Shortest text (fewest significant digits) that reads back to the same
// double; plain notation for exponents from -5 to 16, else scientific.
// std::to_chars, not printf: the C library's locale (which a Qt program
// takes from the environment) must not turn the point into a comma.
std::string ShortestDouble(double value)
{
    char buf[400];
    auto const sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string const text(buf, sci.ptr);
    size_t const e = text.find('e');
    // Infinities and NaN have no exponent (and no shorter form).
    if (e == std::string::npos)
        return text;
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    int precision = 0;
    for (size_t i = 0; i < e; ++i)
        precision += text[i] >= '0' && text[i] <= '9';
    if (exponent < -5 || exponent >= 17)
        return text;
    auto const fixed =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::max(0, precision - 1 - exponent));
    return std::string(buf, fixed.ptr);
}

// The fewest significant digits (as printf's "%.*g") that read back to the
// same float.
std::string ShortestFloat(float value)
{
    char buf[64];
    std::to_chars_result r{};
    for (int precision = 1; precision <= 9; ++precision) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, precision);
        float back = 0.0f;
        std::from_chars(buf, r.ptr, back);
        if (back == value)
            break;
    }
    return std::string(buf, r.ptr);
}

// Seconds of a time as the fewest decimals that read back to the same
// float, always in plain notation ("10", not the "1e+01" of the shortest
// general form, which no time literal may hold).
std::string SecondsText(float value)
{
    char buf[64];
    std::to_chars_result r{};
    for (int decimals = 0; decimals <= 9; ++decimals) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, decimals);
        float back = 0.0f;
        std::from_chars(buf, r.ptr, back);
        if (back == value)
            break;
    }
    return std::string(buf, r.ptr);
}

std::wstring MarkReal(std::string text)
{
    if (text.find_first_of(".eEni") == std::string::npos)
        text += ".0";
    return Widen(text.c_str());
}

} // namespace

bool IsKeyword(std::wstring const& word)
{
    static wchar_t const* const keywords[] = {L"AND",
                                              L"OR",
                                              L"NOT",
                                              L"IN",
                                              L"IS",
                                              L"LIKE",
                                              L"NULL",
                                              L"TRUE",
                                              L"FALSE",
                                              L"AS",
                                              L"DATE",
                                              L"TIME",
                                              L"TIMESTAMP",
                                              L"BEYOND",
                                              L"WITHINDISTANCE",
                                              L"CONTAINS",
                                              L"CROSSES",
                                              L"DISJOINT",
                                              L"EQUALS",
                                              L"INTERSECTS",
                                              L"OVERLAPS",
                                              L"TOUCHES",
                                              L"WITHIN",
                                              L"COVEREDBY",
                                              L"INSIDE",
                                              L"ENVELOPEINTERSECTS"};
    std::wstring upper(word);
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    for (wchar_t const* k : keywords)
        if (upper == k)
            return true;
    return false;
}

std::wstring IdentifierPart(std::wstring const& part)
{
    bool bare = !part.empty() && IsWordStart(part[0]) && !IsKeyword(part);
    for (wchar_t c : part)
        bare = bare && IsWordChar(c);
    return bare ? part : Quoted(part, L'"');
}

std::wstring StringLiteral(std::wstring const& text)
{
    return Quoted(text, L'\'');
}

std::wstring Real(double value)
{
    // Infinities and NaN have no literal; write an expression that yields them.
    if (std::isnan(value))
        return L"(0.0 / 0.0)";
    if (std::isinf(value))
        return value > 0 ? L"(1.0 / 0.0)" : L"(-1.0 / 0.0)";
    return MarkReal(ShortestDouble(value));
}

std::wstring Single(float value)
{
    if (std::isnan(value) || std::isinf(value))
        return Real(value);
    return MarkReal(ShortestFloat(value));
}

bool ParseReal(std::string text, double& value)
{
    // from_chars takes no leading '+'.
    if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-')
        text.erase(0, 1);
    double v = 0.0;
    auto const r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ptr != text.data() + text.size())
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Too small to hold is zero (as strtod gives); too large is refused.
        if (text.find("e-") == std::string::npos && text.find("E-") == std::string::npos)
            return false;
        v = text[0] == '-' ? -0.0 : 0.0;
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = v;
    return std::isfinite(v);
}

bool ParseReal(std::wstring const& text, double& value)
{
    std::string narrow;
    for (wchar_t c : text) {
        if (c < 0 || c > 127)
            return false;
        narrow += static_cast<char>(c);
    }
    return ParseReal(narrow, value);
}

std::wstring Integer(int64_t value)
{
    return std::to_wstring(value);
}

std::wstring Ordinate(double value)
{
    return Widen(ShortestDouble(value).c_str());
}

std::wstring DateTime(VexaDateTime const& dt)
{
    bool const hasDate = dt.year != -1;
    bool const hasTime = dt.hour != -1;
    char date[40] = "";
    char time[64] = "";
    if (hasDate)
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", dt.year, dt.month, dt.day);
    if (hasTime) {
        std::string const seconds = dt.seconds >= 0 ? SecondsText(dt.seconds) : std::string();
        if (seconds.empty())
            std::snprintf(time, sizeof time, "%02d:%02d", dt.hour, dt.minute);
        else
            std::snprintf(time, sizeof time, "%02d:%02d:%s%s", dt.hour, dt.minute, dt.seconds < 10 ? "0" : "",
                          seconds.c_str());
    }
    if (hasDate && hasTime)
        return L"TIMESTAMP '" + Widen(date) + L" " + Widen(time) + L"'";
    if (hasDate)
        return L"DATE '" + Widen(date) + L"'";
    if (hasTime)
        return L"TIME '" + Widen(time) + L"'";
    return L"NULL";
}

std::wstring Operand(VexaExpression* child, int minimum)
{
    std::wstring text = child->ToString();
    if (child->GetTextPrecedence() < minimum)
        return L"(" + text + L")";
    return text;
}

std::wstring Operand(VexaFilter* child, int minimum)
{
    std::wstring text = child->ToString();
    if (child->GetTextPrecedence() < minimum)
        return L"(" + text + L")";
    return text;
}

std::wstring Lower(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool SameName(std::wstring const& a, wchar_t const* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return i == a.size() && !b[i];
}

wchar_t const* FindNamed(NamedTexts const& items, wchar_t const* name)
{
    if (!name)
        return nullptr;
    for (auto const& item : items)
        if (SameName(item.first, name))
            return item.second.c_str();
    return nullptr;
}

void SetNamed(NamedTexts& items, wchar_t const* name, wchar_t const* value)
{
    for (auto& item : items)
        if (SameName(item.first, name)) {
            item.second = value ? value : L"";
            return;
        }
    items.emplace_back(name, value ? value : L"");
}

} // namespace vexatext
