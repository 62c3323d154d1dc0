/*
 * Converts between UTF-16, UTF-8 and wide strings, replacing malformed input with U+FFFD instead
 * of failing. Both conversions out of UTF-16 share ForEachCodePoint, which joins surrogate pairs
 * and hands code points to a sink that encodes them. FromUtf8 goes the other way with its own
 * decoder. No state is kept between calls, so a character must lie whole within one text.
 */
#include "XmlText.h"

namespace XML {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Calls sink for each code point of the UTF-16 text.
template <typename Sink>
void ForEachCodePoint(std::u16string_view text, Sink sink)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                sink(0x10000 + ((u - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
                ++i;
            } else {
                sink(Replacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            sink(Replacement);
        } else {
            sink(u);
        }
    }
}

} // namespace

void AppendWide(std::wstring& out, std::u16string_view text)
{
    ForEachCodePoint(text, [&out](char32_t c) { out.push_back(static_cast<wchar_t>(c)); });
}

std::wstring ToWide(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    AppendWide(out, text);
    return out;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&out](char32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+4E2D is split into 4, 6 and 6 bits and becomes E4 B8 AD.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    });
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c = Replacement;
        size_t extra = 0;
        // Smallest code point that needs this sequence length; a lower result is an overlong form,
        // such as C0 80 for zero.
        char32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, extra = 1, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, extra = 2, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, extra = 3, min = 0x10000;
        } else {
            extra = 0, c = Replacement;
        }
        size_t used = 1;
        for (size_t k = 0; k < extra; ++k) {
            if (i + used >= text.size() || (static_cast<unsigned char>(text[i + used]) & 0xC0) != 0x80) {
                // The offending byte is not consumed, so it is decoded afresh: E4 B8 41 gives one
                // U+FFFD and then "A".
                c = Replacement;
                extra = 0;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + used]) & 0x3F);
            ++used;
        }
        // Also catches well-formed sequences for values that are no characters: ED A0 80 would be
        // the surrogate D800, F4 90 80 80 would be 0x110000.
        if (extra && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            c = Replacement;
        i += used;
        if (c >= 0x10000) {
            // The 20 bits left are halved: 0x1F600 leaves 0xF600, giving D83D and DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

} // namespace XML
