#include "PropertyBag.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "CLocaleScope.h"
#include "StringUtils.h"

namespace zyl {

namespace {

// printf's %g with the exponent widened to three digits ("1.5e+006"), the
// form stored texts have always had.
std::wstring formatReal(double v, int digits)
{
    wchar_t buf[64];
    {
        CLocaleScope cLocale;
        std::swprintf(buf, sizeof buf / sizeof buf[0], L"%.*g", digits, v);
    }
    std::wstring s(buf);
    const size_t e = s.find(L'e');
    if (e != std::wstring::npos && e + 1 < s.size()) {
        const size_t digitsAt = e + 2; // after the sign
        const size_t expDigits = s.size() - digitsAt;
        if (expDigits < 3)
            s.insert(digitsAt, 3 - expDigits, L'0');
    }
    return s;
}

std::wstring formatDouble(double v)
{
    return formatReal(v, 17);
}

std::wstring formatFloat(float v)
{
    return formatReal(v, 9);
}

std::wstring formatInt(long long v)
{
    wchar_t buf[32];
    std::swprintf(buf, sizeof buf / sizeof buf[0], L"%lld", v);
    return buf;
}

// Lowest 8 bits of a fraction of 255, truncated toward zero; exact for every
// finite value (a NaN gives 0).
unsigned char fractionToByte(float f)
{
    const double t = std::trunc(static_cast<double>(f) * 255.0);
    if (!std::isfinite(t))
        return 0;
    double m = std::fmod(t, 256.0);
    if (m < 0)
        m += 256.0;
    return static_cast<unsigned char>(m);
}

// Calls sink with each piece of text between line feeds, the last piece
// included even when it is empty. Stops when sink returns false.
template <typename Sink>
void forEachLine(const std::wstring& text, Sink&& sink)
{
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            sink(text.substr(start));
            return;
        }
        if (!sink(text.substr(start, end - start)))
            return;
        start = end + 1;
    }
}

bool decodeMap(const std::wstring& text, PropertyBag::Map& map)
{
    map.clear();
    bool ok = true;
    forEachLine(text, [&](const std::wstring& line) {
        if (line.empty())
            return true;
        const size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) {
            ok = false;
            return false;
        }
        map[line.substr(0, eq)] = PropertyBag::Unescape(line.substr(eq + 1));
        return true;
    });
    if (!ok)
        map.clear();
    return ok;
}

} // namespace

PropertyBag::PropertyBag() = default;
PropertyBag::PropertyBag(const PropertyBag& other) = default;
PropertyBag& PropertyBag::operator=(const PropertyBag& other) = default;
PropertyBag::~PropertyBag() = default;

uint64_t PropertyBag::Size() const
{
    return m_values.size();
}

bool PropertyBag::IsEmpty() const
{
    return m_values.empty();
}

bool PropertyBag::Contains(const wchar_t* key) const
{
    return key && m_values.count(key) != 0;
}

void PropertyBag::GetKeys(IEnumerate<const wchar_t*>& sink) const
{
    for (const auto& entry : m_values)
        if (!sink(entry.first.c_str()))
            return;
}

const wchar_t* PropertyBag::GetValue(const wchar_t* key) const
{
    if (!key)
        return nullptr;
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : it->second.c_str();
}

// ---- SetValue

void PropertyBag::SetValue(const wchar_t* key, bool value)
{
    SetValue(key, std::wstring(value ? L"true" : L"false"));
}

void PropertyBag::SetValue(const wchar_t* key, int value)
{
    SetValue(key, formatInt(value));
}

void PropertyBag::SetValue(const wchar_t* key, int64_t value)
{
    SetValue(key, formatInt(static_cast<long long>(value)));
}

void PropertyBag::SetValue(const wchar_t* key, float value)
{
    SetValue(key, formatFloat(value));
}

void PropertyBag::SetValue(const wchar_t* key, double value)
{
    SetValue(key, formatDouble(value));
}

void PropertyBag::SetValue(const wchar_t* key, const std::wstring& value)
{
    if (key)
        m_values[key] = value;
}

void PropertyBag::SetValue(const wchar_t* key, const wchar_t* value)
{
    SetValue(key, std::wstring(value ? value : L""));
}

void PropertyBag::SetValue(const wchar_t* key, const Vec<2, double>& value)
{
    SetValue(key, L"(" + formatDouble(value.x) + L", " + formatDouble(value.y) + L")");
}

void PropertyBag::SetValue(const wchar_t* key, const Vec<3, double>& value)
{
    SetValue(key, L"(" + formatDouble(value.x) + L", " + formatDouble(value.y) + L", " + formatDouble(value.z) + L")");
}

void PropertyBag::SetValue(const wchar_t* key, const Color4B& value)
{
    SetValue(key, StringUtils::Color2String(value));
}

void PropertyBag::SetValue(const wchar_t* key, const IDataArray<std::wstring const>& value)
{
    SetValue(key, Encode(value));
}

void PropertyBag::SetValue(const wchar_t* key, const Map& value)
{
    SetValue(key, Encode(value));
}

// ---- GetValue

bool PropertyBag::GetValue(const wchar_t* key, bool& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    if (std::wcscmp(text, L"true") == 0) {
        value = true;
        return true;
    }
    if (std::wcscmp(text, L"false") == 0) {
        value = false;
        return true;
    }
    return false;
}

bool PropertyBag::GetValue(const wchar_t* key, int& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    int v = 0;
    CLocaleScope cLocale;
    if (std::swscanf(text, L"%d", &v) != 1)
        return false;
    value = v;
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, int64_t& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    long long v = 0;
    CLocaleScope cLocale;
    if (std::swscanf(text, L"%lld", &v) != 1)
        return false;
    value = static_cast<int64_t>(v);
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, float& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    float v = 0;
    CLocaleScope cLocale;
    if (std::swscanf(text, L"%f", &v) != 1)
        return false;
    value = v;
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, double& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    double v = 0;
    CLocaleScope cLocale;
    if (std::swscanf(text, L"%lf", &v) != 1)
        return false;
    value = v;
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, std::wstring& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    // The stored string, embedded NULs included.
    value = m_values.find(key)->second;
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, Vec<2, double>& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    double x = 0, y = 0;
    CLocaleScope cLocale;
    if (std::swscanf(text, L"(%lf, %lf)", &x, &y) != 2)
        return false;
    value = Vec<2, double>(x, y);
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, Vec<3, double>& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    double x = 0, y = 0, z = 0;
    CLocaleScope cLocale;
    if (std::swscanf(text, L"(%lf, %lf, %lf)", &x, &y, &z) != 3)
        return false;
    value = Vec<3, double>(x, y, z);
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, Color4B& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    if (StringUtils::String2Color(value, text))
        return true;
    float r = 0, g = 0, b = 0, a = 0;
    CLocaleScope cLocale;
    if (std::swscanf(text, L"(%f, %f, %f, %f)", &r, &g, &b, &a) != 4)
        return false;
    value = Color4B(fractionToByte(r), fractionToByte(g), fractionToByte(b), fractionToByte(a));
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, IEnumerate<const wchar_t*>& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    Decode(text, value);
    return true;
}

bool PropertyBag::GetValue(const wchar_t* key, Map& value) const
{
    const wchar_t* text = GetValue(key);
    if (!text)
        return false;
    return decodeMap(text, value);
}

// ---- Text forms

std::wstring PropertyBag::Encode(const PropertyBag& bag)
{
    return Encode(bag.m_values);
}

std::wstring PropertyBag::Encode(const Map& map)
{
    std::wstring out;
    bool first = true;
    for (const auto& entry : map) {
        if (!first)
            out += L'\n';
        first = false;
        out += entry.first;
        out += L'=';
        out += Escape(entry.second);
    }
    return out;
}

bool PropertyBag::Decode(const std::wstring& text, PropertyBag& bag)
{
    return decodeMap(text, bag.m_values);
}

bool PropertyBag::Decode(const std::wstring& text, Map& map)
{
    return decodeMap(text, map);
}

std::wstring PropertyBag::Encode(const IDataArray<std::wstring const>& list)
{
    std::wstring out;
    for (uint64_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += L'\n';
        out += Escape(list[i]);
    }
    return out;
}

bool PropertyBag::Decode(const std::wstring& text, IEnumerate<const wchar_t*>& sink)
{
    forEachLine(text, [&](const std::wstring& line) {
        const std::wstring element = Unescape(line);
        return sink(element.c_str());
    });
    return true;
}

std::wstring PropertyBag::Escape(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t* p = text.c_str(); *p; ++p) {
        switch (*p) {
        case L'\n': out += L"#>"; break;
        case L'#': out += L"##"; break;
        case L'>': out += L">>"; break;
        default: out += *p; break;
        }
    }
    return out;
}

std::wstring PropertyBag::Unescape(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t* p = text.c_str(); *p; ++p) {
        if (p[0] == L'#' && p[1] == L'>') {
            out += L'\n';
            ++p;
        } else if (p[0] == L'#' && p[1] == L'#') {
            out += L'#';
            ++p;
        } else if (p[0] == L'>' && p[1] == L'>') {
            out += L'>';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace zyl
