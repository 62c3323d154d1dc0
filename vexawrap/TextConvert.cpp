#include "TextConvert.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace vexa {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

int Utf8Length(uint32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp < 0x800)
        return 2;
    if (cp < 0x10000)
        return 3;
    return 4;
}

bool IsEncodable(uint32_t cp)
{
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

} // namespace

int WideToUtf8(wchar_t const* src, int srcBytes, char* dst, int dstSize)
{
    int const unitSize = static_cast<int>(sizeof(wchar_t));
    if (dst && dstSize <= 0)
        return -1;
    if (!src || srcBytes < unitSize) {
        if (dst)
            dst[0] = 0;
        return 0;
    }
    int units = srcBytes / unitSize;
    int written = 0;
    for (int i = 0; i < units && src[i] != 0; ++i) {
        uint32_t cp = static_cast<uint32_t>(src[i]);
        if (!IsEncodable(cp))
            cp = kReplacement;
        int n = Utf8Length(cp);
        if (dst && written + n > dstSize - 1) {
            dst[written] = 0;
            return -1;
        }
        if (dst) {
            unsigned char* out = reinterpret_cast<unsigned char*>(dst + written);
            switch (n) {
            case 1:
                out[0] = static_cast<unsigned char>(cp);
                break;
            case 2:
                out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
                out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
                break;
            case 3:
                out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
                out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
                out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
                break;
            default:
                out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
                out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
                out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
                out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
                break;
            }
        }
        written += n;
    }
    if (dst)
        dst[written] = 0;
    return written;
}

int Utf8ToWide(char const* src, int srcBytes, wchar_t* dst, int dstBytes)
{
    int const unitSize = static_cast<int>(sizeof(wchar_t));
    if (!dst || dstBytes < unitSize)
        return -1;
    unsigned char const* s = reinterpret_cast<unsigned char const*>(src);
    int const n = src ? (srcBytes > 0 ? srcBytes : 0) : 0;
    int capacity = dstBytes / unitSize - 1; // units before the terminator
    int out = 0;
    int i = 0;
    while (i < n && s[i] != 0) {
        uint32_t b0 = s[i];
        uint32_t cp = kReplacement;
        int len = 1;
        int need = 0;
        uint32_t min = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            need = 1;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            need = 2;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            need = 3;
            cp = b0 & 0x07;
            min = 0x10000;
        } else {
            need = -1; // stray continuation byte or invalid lead
        }
        if (need > 0) {
            bool ok = i + need < n; // the whole sequence lies inside the input
            for (int k = 1; ok && k <= need; ++k) {
                uint32_t b = s[i + k];
                if ((b & 0xC0) != 0x80)
                    ok = false;
                else
                    cp = (cp << 6) | (b & 0x3F);
            }
            if (ok && cp >= min && IsEncodable(cp))
                len = need + 1;
            else
                cp = kReplacement;
        } else if (need < 0) {
            cp = kReplacement;
        }
        if (out >= capacity) {
            dst[out] = 0;
            return -1;
        }
        dst[out++] = static_cast<wchar_t>(cp);
        i += len;
    }
    dst[out] = 0;
    return out * unitSize;
}

std::string WideToUtf8String(wchar_t const* src)
{
    if (!src)
        return std::string();
    size_t units = std::wcslen(src);
    std::string out(units * 4 + 1, '\0');
    int len = WideToUtf8(src, static_cast<int>(units * sizeof(wchar_t)), &out[0],
                         static_cast<int>(out.size()));
    out.resize(len > 0 ? static_cast<size_t>(len) : 0);
    return out;
}

std::wstring Utf8ToWideString(char const* src)
{
    if (!src)
        return std::wstring();
    size_t bytes = std::strlen(src);
    std::wstring out(bytes + 1, L'\0');
    int len = Utf8ToWide(src, static_cast<int>(bytes), &out[0],
                         static_cast<int>(out.size() * sizeof(wchar_t)));
    out.resize(len > 0 ? static_cast<size_t>(len) / sizeof(wchar_t) : 0);
    return out;
}

} // namespace vexa
