#include "VexaText.h"

#include "VexaDateTime.h"
#include "VexaExpression.h"
#include "VexaFilter.h"

#include <algorithm>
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
std::string ShortestDouble(double value)
{
    char buf[64];
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    int const exponent = std::atoi(std::strchr(buf, 'e') + 1);
    if (exponent >= -5 && exponent < 17)
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, precision - 1 - exponent), value);
    else
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    return buf;
}

std::wstring MarkReal(std::string text)
{
    if (text.find_first_of(".eEni") == std::string::npos)
        text += ".0";
    return Widen(text.c_str());
}

}  // namespace

bool IsKeyword(std::wstring const& word)
{
    static wchar_t const* const keywords[] = {
        L"AND", L"OR", L"NOT", L"IN", L"IS", L"LIKE", L"NULL", L"TRUE", L"FALSE", L"AS",
        L"DATE", L"TIME", L"TIMESTAMP", L"BEYOND", L"WITHINDISTANCE", L"CONTAINS",
        L"CROSSES", L"DISJOINT", L"EQUALS", L"INTERSECTS", L"OVERLAPS", L"TOUCHES",
        L"WITHIN", L"COVEREDBY", L"INSIDE", L"ENVELOPEINTERSECTS"};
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

std::wstring Identifier(std::wstring const& text)
{
    std::wstring out;
    size_t start = 0;
    for (;;) {
        size_t const dot = text.find(L'.', start);
        out += IdentifierPart(text.substr(start, dot == std::wstring::npos ? dot : dot - start));
        if (dot == std::wstring::npos)
            return out;
        out += L'.';
        start = dot + 1;
    }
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
    char buf[40];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value)
            break;
    }
    return MarkReal(buf);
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
        char seconds[40] = "";
        if (dt.seconds >= 0) {
            for (int precision = 1; precision <= 9; ++precision) {
                std::snprintf(seconds, sizeof seconds, "%.*g", precision,
                              static_cast<double>(dt.seconds));
                if (std::strtof(seconds, nullptr) == dt.seconds)
                    break;
            }
        }
        if (seconds[0] == 0)
            std::snprintf(time, sizeof time, "%02d:%02d", dt.hour, dt.minute);
        else
            std::snprintf(time, sizeof time, "%02d:%02d:%s%s", dt.hour, dt.minute,
                          dt.seconds < 10 ? "0" : "", seconds);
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

}  // namespace vexatext
