#include "StringConvert.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace zyl {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool isHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int encodedLength(uint32_t cp) {
    if (cp < 0x80) return 1;
    if (cp < 0x800) return 2;
    if (cp < 0x10000) return 3;
    return 4;
}

void encode(uint32_t cp, int len, char* out) {
    switch (len) {
    case 1:
        out[0] = static_cast<char>(cp);
        break;
    case 2:
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    case 3:
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    default:
        out[0] = static_cast<char>(0xF0 | (cp >> 18));
        out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    }
}

// Decodes one character starting at bytes[i]; never looks at bytes[n] or
// past a zero byte. A malformed sequence yields U+FFFD and consumes its
// longest valid prefix (at least one byte), so decoding resumes at the byte
// that broke it.
uint32_t decodeOne(const unsigned char* bytes, int n, int i, int& consumed) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
        consumed = 1;
        return c;
    }
    int need;
    unsigned char lo = 0x80, hi = 0xBF;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;          // no overlong forms
        else if (c == 0xED) hi = 0x9F;     // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;          // no overlong forms
        else if (c == 0xF4) hi = 0x8F;     // nothing above U+10FFFF
    } else {
        consumed = 1;                      // stray continuation or invalid lead
        return kReplacement;
    }
    int j = i + 1;
    for (int k = 0; k < need; ++k, ++j) {
        if (j >= n || bytes[j] == 0 || bytes[j] < lo || bytes[j] > hi) {
            consumed = j - i;
            return kReplacement;
        }
        cp = (cp << 6) | (bytes[j] & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    consumed = j - i;
    return cp;
}

} // namespace

int Utf16ToUtf8(const wchar_t* units, int unitCount, char* dst, int dstBytes) {
    if (dst && dstBytes <= 0) return -1;
    int written = 0;
    if (units) {
        for (int i = 0; i < unitCount && units[i] != 0; ++i) {
            uint32_t cp = static_cast<uint32_t>(units[i]);
            if (isHighSurrogate(cp) && i + 1 < unitCount && isLowSurrogate(static_cast<uint32_t>(units[i + 1]))) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(units[i + 1]) - 0xDC00);
                ++i;
            } else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
                cp = kReplacement;
            }
            const int len = encodedLength(cp);
            if (dst) {
                if (written + len > dstBytes - 1) {
                    dst[written] = 0;
                    return -1;
                }
                encode(cp, len, dst + written);
            }
            written += len;
        }
    }
    if (dst) dst[written] = 0;
    return written;
}

int Utf8ToUtf16(const char* bytes, int byteCount, wchar_t* dst, int dstChars) {
    if (dst && dstChars <= 0) return -1;
    int written = 0;
    if (bytes) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes);
        int i = 0;
        while (i < byteCount && b[i] != 0) {
            int consumed = 1;
            const uint32_t cp = decodeOne(b, byteCount, i, consumed);
            i += consumed;
            if (dst) {
                if (written + 1 > dstChars - 1) {
                    dst[written] = 0;
                    return -1;
                }
                dst[written] = static_cast<wchar_t>(cp);
            }
            ++written;
        }
    }
    if (dst) dst[written] = 0;
    return written;
}

std::string W2A_SLOW(const wchar_t* s) {
    if (!s || !*s) return std::string();
    return W2A_SLOW(std::wstring(s));
}

std::string W2A_SLOW(const std::wstring& s) {
    if (s.empty()) return std::string();
    // Four bytes per character at most (a joined surrogate pair is two).
    std::string out(4 * s.size() + 1, '\0');
    const int n = Utf16ToUtf8(s.data(), static_cast<int>(s.size()), &out[0], static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::wstring A2W_SLOW(const char* s) {
    if (!s || !*s) return std::wstring();
    return A2W_SLOW(std::string(s));
}

std::wstring A2W_SLOW(const std::string& s) {
    if (s.empty()) return std::wstring();
    // Every byte gives at most one character.
    std::wstring out(s.size() + 1, L'\0');
    const int n = Utf8ToUtf16(s.data(), static_cast<int>(s.size()), &out[0], static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

int W2A_FAST(char* dst, int dstBytes, const wchar_t* src, int srcChars) {
    return Utf16ToUtf8(src, srcChars, dst, dstBytes);
}

int A2W_FAST(wchar_t* dst, int dstChars, const char* src, int srcBytes) {
    return Utf8ToUtf16(src, srcBytes, dst, dstChars);
}

} // namespace zyl
