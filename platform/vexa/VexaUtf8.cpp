/*
 * Converts between wide text and UTF-8. Single-character routines do the real work; the bounded
 * and whole-text loops call them and advance by the step or consumed count they report. On the way
 * out WideAt joins surrogate pairs before Encode writes the bytes, and on the way in Decode checks
 * each sequence against a table of lead bytes. No state is kept between calls.
 */
#include "VexaUtf8.h"

#include <cstdint>

namespace {

bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Applying this twice changes nothing, since U+FFFD is itself encodable; EncodedLength and Encode
// can both call it and still agree on the length.
char32_t Encodable(char32_t cp)
{
    return (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? VexaUtf8::Replacement : cp;
}

// The code point at units[i] of count, joining a surrogate pair; step is the
// units it took (1 or 2).
char32_t WideAt(wchar_t const* units, size_t count, size_t i, size_t& step)
{
    char32_t const cp = static_cast<char32_t>(static_cast<uint32_t>(units[i]));
    step = 1;
    // The bound on i + 1 keeps a high surrogate in last place from reading past the text; it falls
    // through to Encodable and becomes U+FFFD.
    if (IsHighSurrogate(cp) && i + 1 < count) {
        char32_t const low = static_cast<char32_t>(static_cast<uint32_t>(units[i + 1]));
        if (IsLowSurrogate(low)) {
            step = 2;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            return 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return Encodable(cp);
}

} // namespace

int VexaUtf8::EncodedLength(char32_t cp)
{
    cp = Encodable(cp);
    if (cp < 0x80)
        return 1;
    if (cp < 0x800)
        return 2;
    if (cp < 0x10000)
        return 3;
    return 4;
}

int VexaUtf8::Encode(char32_t cp, char* out)
{
    cp = Encodable(cp);
    int const length = EncodedLength(cp);
    switch (length) {
    case 1: out[0] = static_cast<char>(cp); break;
    case 2:
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    // U+20AC becomes E2 82 AC: the top 4 bits go into the lead, then 6 bits into each following
    // byte.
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
    return length;
}

char32_t VexaUtf8::Decode(unsigned char const* bytes, size_t length, size_t at, size_t& consumed, Repair repair)
{
    unsigned char const lead = bytes[at];
    consumed = 1;
    if (lead < 0x80)
        return lead;
    // The well-formed sequences by their lead byte (Unicode's table of
    // well-formed UTF-8): the second byte's range is narrowed where the lead
    // alone would allow overlong forms, encoded surrogates or values beyond
    // U+10FFFF; every later byte lies in 80..BF.
    struct LeadRange {
        unsigned char first, last; // lead bytes
        unsigned char bits;        // of the lead that belong to the code point
        int need;                  // continuation bytes
        unsigned char lo, hi;      // the second byte's range
    };
    // C0 and C1 have no row because they could only spell values below 0x80, and leads above F4
    // have none because they would pass U+10FFFF.
    static constexpr LeadRange leads[] = {
        {0xC2, 0xDF, 0x1F, 1, 0x80, 0xBF}, {0xE0, 0xE0, 0x0F, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 0x0F, 2, 0x80, 0xBF},
        {0xED, 0xED, 0x0F, 2, 0x80, 0x9F}, {0xEE, 0xEF, 0x0F, 2, 0x80, 0xBF}, {0xF0, 0xF0, 0x07, 3, 0x90, 0xBF},
        {0xF1, 0xF3, 0x07, 3, 0x80, 0xBF}, {0xF4, 0xF4, 0x07, 3, 0x80, 0x8F},
    };
    LeadRange const* range = nullptr;
    for (LeadRange const& l : leads)
        if (lead >= l.first && lead <= l.last)
            range = &l;
    if (!range)
        return Replacement; // a stray continuation byte or a lead no character has
    int const need = range->need;
    unsigned char lo = range->lo, hi = range->hi;
    char32_t cp = lead & range->bits;
    size_t next = at + 1;
    for (int k = 0; k < need; ++k, ++next) {
        // The length test must come first: it stops the evaluation before bytes[next] is read
        // beyond the end.
        if (next >= length || bytes[next] < lo || bytes[next] > hi) {
            // For E2 82 41 the loop fails at next = at + 2, so LongestPrefix consumes 2 bytes and
            // EachByte keeps the initial 1. The offending byte is not consumed and gets decoded on
            // its own in the next call.
            if (repair == Repair::LongestPrefix)
                consumed = next - at;
            return Replacement;
        }
        cp = (cp << 6) | (bytes[next] & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    consumed = next - at;
    return cp;
}

int VexaUtf8::EncodeInto(wchar_t const* units, int unitCount, char* dst, int dstBytes)
{
    // Without room for even the terminator, dst is left untouched.
    if (dst && dstBytes <= 0)
        return -1;
    int written = 0;
    size_t const count = units && unitCount > 0 ? static_cast<size_t>(unitCount) : 0;
    char sequence[4];
    size_t step = 1;
    for (size_t i = 0; i < count && units[i] != 0; i += step) {
        int const length = Encode(WideAt(units, count, i, step), sequence);
        if (dst) {
            // One byte stays reserved for the terminator, and the whole sequence is tested at once
            // so that no character is split. With dstBytes 4, "a" followed by U+20AC fails on 1 +
            // 3 > 3 and leaves "a" in dst.
            if (written + length > dstBytes - 1) {
                dst[written] = 0;
                return -1;
            }
            for (int k = 0; k < length; ++k)
                dst[written + k] = sequence[k];
        }
        written += length;
    }
    if (dst)
        dst[written] = 0;
    return written;
}

int VexaUtf8::DecodeInto(char const* bytes, int byteCount, wchar_t* dst, int dstChars, Repair repair)
{
    if (dst && dstChars <= 0)
        return -1;
    int written = 0;
    // Null bytes or a count that is not positive act as empty text: the loop is skipped and the
    // result is 0.
    size_t const length = bytes && byteCount > 0 ? static_cast<size_t>(byteCount) : 0;
    auto const* b = reinterpret_cast<unsigned char const*>(bytes);
    size_t consumed = 1;
    for (size_t i = 0; i < length && b[i] != 0; i += consumed) {
        char32_t const cp = Decode(b, length, i, consumed, repair);
        if (dst) {
            // The last place is kept for the terminator, so dstChars 3 holds two characters and a
            // third returns -1.
            if (written + 1 > dstChars - 1) {
                dst[written] = 0;
                return -1;
            }
            dst[written] = static_cast<wchar_t>(cp);
        }
        ++written;
    }
    if (dst)
        dst[written] = 0;
    return written;
}

std::string VexaUtf8::Encode(wchar_t const* units, size_t unitCount)
{
    std::string out;
    EncodeTo(units, unitCount, out);
    return out;
}

void VexaUtf8::EncodeTo(wchar_t const* units, size_t unitCount, std::string& out)
{
    out.clear();
    if (!units)
        return;
    // A lower bound, as no unit yields less than one byte and a surrogate pair yields four; longer
    // text makes the string grow.
    out.reserve(unitCount);
    char sequence[4];
    size_t step = 1;
    for (size_t i = 0; i < unitCount; i += step) {
        uint32_t const unit = static_cast<uint32_t>(units[i]);
        if (unit < 0x80) {
            // ASCII: one byte of the same value.
            out.push_back(static_cast<char>(unit));
            // Needed because a surrogate pair just before leaves step at 2, which would skip the
            // unit after this one.
            step = 1;
            continue;
        }
        out.append(sequence, static_cast<size_t>(Encode(WideAt(units, unitCount, i, step), sequence)));
    }
}

std::wstring VexaUtf8::Decode(char const* bytes, size_t length, Repair repair)
{
    std::wstring out;
    if (!bytes)
        return out;
    // Enough for any input, since each character consumes at least one byte.
    out.reserve(length);
    auto const* b = reinterpret_cast<unsigned char const*>(bytes);
    size_t consumed = 1;
    for (size_t i = 0; i < length; i += consumed)
        out += static_cast<wchar_t>(Decode(b, length, i, consumed, repair));
    return out;
}
