#pragma once

#include <cstddef>
#include <string>

#include "Color4B.h"

namespace SmartCity {

// The colours of features whose kind is free text (a coverage's category, a
// pipe's type): the fixed colour of the first known word the text contains,
// ignoring case, else a colour made from the text itself (FNV-1a), so one
// kind always gets one colour, in every run and on every platform. Internal
// to the library; stateless.
class WordColor {
public:
    struct Word {
        const wchar_t* word;
        zyl::Color4B color;
    };

    // base: the least value of each channel of a made colour (up to 127 is
    // added to it); made colours are opaque.
    static zyl::Color4B Of(const std::wstring& text, const Word* words, size_t count, int base);
    template <size_t N>
    static zyl::Color4B Of(const std::wstring& text, const Word (&words)[N], int base)
    {
        return Of(text, words, N, base);
    }
};

} // namespace SmartCity
