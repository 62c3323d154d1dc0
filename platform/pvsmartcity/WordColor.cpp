/*
 * Matches lower-cased text against a word list in order, and hashes that text into a colour when
 * no word occurs.
 */
#include "WordColor.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>

namespace SmartCity {

zyl::Color4B WordColor::Of(const std::wstring& text, const Word* words, size_t count, int base)
{
    std::wstring lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    for (size_t k = 0; k < count; ++k) {
        if (lower.find(words[k].word) != std::wstring::npos)
            return words[k].color;
    }
    uint32_t h = 2166136261u;
    for (wchar_t c : lower)
        h = (h ^ uint32_t(c)) * 16777619u;
    // Seven bits add 0 to 127, so base 100 gives 100 to 227; a base above 128 could overflow the
    // byte.
    auto channel = [base](uint32_t bits) { return static_cast<unsigned char>(base + int(bits & 0x7F)); };
    return zyl::Color4B(channel(h), channel(h >> 8), channel(h >> 16), 255);
}

} // namespace SmartCity
