#include "DateTimeText.h"
#include "NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace vexa {

namespace {

using numtext::IsDigit;
using numtext::IsSpace;

// "%06.3f" in the "C" locale.
std::string FormatSeconds(float seconds)
{
    char tmp[64];
    auto res = std::to_chars(tmp, tmp + sizeof tmp, static_cast<double>(seconds), std::chars_format::fixed, 3);
    std::string s(tmp, res.ptr);
    bool negative = !s.empty() && s[0] == '-';
    std::string digits = negative ? s.substr(1) : s;
    size_t width = negative ? 5 : 6;
    while (digits.size() < width)
        digits.insert(digits.begin(), '0');
    return negative ? "-" + digits : digits;
}

// A small scanf over "%d", "%f", literal characters and blanks (any run of
// white space), counting the fields converted, as the C function does.
class Scanner {
public:
    explicit Scanner(wchar_t const* text) : m_p(text) {}

    int Scan(char const* format, int* ints[], float* real)
    {
        int fields = 0;
        int nextInt = 0;
        for (char const* f = format; *f; ++f) {
            if (*f == '%') {
                ++f;
                SkipSpace();
                if (*f == 'd') {
                    long long v;
                    if (!ReadInt(v))
                        return fields;
                    *ints[nextInt++] = static_cast<int>(v);
                } else {
                    double v;
                    if (!ReadReal(v))
                        return fields;
                    *real = static_cast<float>(v);
                }
                ++fields;
            } else if (*f == ' ') {
                SkipSpace();
            } else {
                if (*m_p != static_cast<wchar_t>(*f))
                    return fields;
                ++m_p;
            }
        }
        return fields;
    }

private:
    void SkipSpace()
    {
        while (IsSpace(*m_p))
            ++m_p;
    }

    bool ReadInt(long long& v)
    {
        wchar_t const* p = m_p;
        bool const negative = numtext::TakeSign(p);
        if (!IsDigit(*p))
            return false;
        long long acc = 0;
        for (; IsDigit(*p); ++p)
            if (acc < 100000000000LL)
                acc = acc * 10 + (*p - L'0');
        v = negative ? -acc : acc;
        m_p = p;
        return true;
    }

    bool ReadReal(double& v)
    {
        wchar_t const* p = m_p;
        std::string run;
        if (numtext::TakeSign(p))
            run.push_back('-');
        if (!numtext::TakeRealDigits(p, run))
            return false;
        double d = 0.0;
        std::from_chars(run.data(), run.data() + run.size(), d);
        v = d;
        m_p = p;
        return true;
    }

    wchar_t const* m_p;
};

} // namespace

bool DateTimeFieldsToText(DateTimeFields const& dt, wchar_t* buf)
{
    bool hasDate = dt.year != -1;
    bool hasTime = dt.hour != -1;
    if (!hasDate && !hasTime)
        return false;
    char tmp[64];
    std::string sec = FormatSeconds(dt.seconds);
    if (!hasDate)
        std::snprintf(tmp, sizeof tmp, "%02d:%02d:%s", dt.hour, dt.minute, sec.c_str());
    else if (!hasTime)
        std::snprintf(tmp, sizeof tmp, "%04d-%02d-%02d", dt.year, dt.month, dt.day);
    else
        std::snprintf(tmp, sizeof tmp, "%04d-%02d-%02dT%02d:%02d:%s", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                      sec.c_str());
    size_t n = std::strlen(tmp);
    for (size_t i = 0; i <= n; ++i)
        buf[i] = static_cast<wchar_t>(static_cast<unsigned char>(tmp[i]));
    return true;
}

bool TextToDateTimeFields(DateTimeFields& dt, wchar_t const* text)
{
    if (!text || !*text)
        return false;
    int flags = 0;
    for (int i = 0; i < 30 && text[i]; ++i) {
        wchar_t c = text[i];
        if (c == L'-') {
            flags |= 1;
            continue;
        }
        if (c == L':') {
            flags |= 2;
            break;
        }
        if (c == L' ') {
            flags |= 4;
            break;
        }
        if (c == L'T') {
            flags |= 8;
            break;
        }
    }
    char const* format = nullptr;
    switch (flags) {
    case 1: format = "%d-%d-%d"; break;
    case 2: format = "%d:%d:%f"; break;
    case 3:
    case 4:
    case 5: format = "%d-%d-%d %d:%d:%f"; break;
    case 8:
    case 9: format = "%d-%d-%dT%d:%d:%f"; break;
    default: return false;
    }
    DateTimeFields f;
    f.seconds = 0.0f;
    int fields;
    Scanner scanner(text);
    if (flags == 2) {
        int* ints[] = {&f.hour, &f.minute};
        fields = scanner.Scan(format, ints, &f.seconds);
    } else {
        int* ints[] = {&f.year, &f.month, &f.day, &f.hour, &f.minute};
        fields = scanner.Scan(format, ints, &f.seconds);
    }
    if (fields != 3 && fields != 5 && fields != 6)
        return false;
    dt = f;
    return true;
}

} // namespace vexa
