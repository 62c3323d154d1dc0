#pragma once

#include "vexa_export.h"

// UTF-8 for the whole program: the providers of this layer, the wrapper's
// text codecs (vexawrap's TextConvert) and the core's (pvcore's
// StringConvert) all encode and decode through this one codec, so that a
// text reads the same on every route. Wide text is wchar_t, one code point
// per unit (32 bits here).
//
// Encoding: a code point that UTF-8 cannot carry (a lone surrogate, a value
// beyond U+10FFFF) is written as U+FFFD; a high surrogate followed by a low
// one (wide text that came from UTF-16) is joined into the character they
// stand for.
//
// Decoding never reads past the given length. Overlong forms, encoded
// surrogates, values beyond U+10FFFF, stray continuation bytes and sequences
// cut short decode to U+FFFD; how many U+FFFD a broken sequence gives is the
// caller's Repair.

#include <cstddef>
#include <string>

class VEXA_EXPORT VexaUtf8 {
public:
    static constexpr char32_t Replacement = 0xFFFD;

    // One U+FFFD for the longest valid beginning of a broken sequence
    // ("E2 82 41" gives U+FFFD A, as Unicode recommends), or one for each
    // byte that cannot start a character ("E2 82 41" gives U+FFFD U+FFFD A).
    enum class Repair { LongestPrefix, EachByte };

    // Bytes that Encode writes for cp (1 to 4).
    static int EncodedLength(char32_t cp);
    // Writes the UTF-8 form of cp (U+FFFD for what UTF-8 cannot carry) to
    // out, which has room for 4 bytes, and returns the bytes written.
    static int Encode(char32_t cp, char* out);

    // The character that starts at bytes[at] (at < length) and in consumed
    // the bytes it took; nothing at or beyond bytes[length] is read.
    static char32_t Decode(unsigned char const* bytes, size_t length, size_t at, size_t& consumed, Repair repair);

    // Bounded buffers. Encodes at most unitCount units (stopping at a zero
    // unit) into dst of dstBytes bytes, always terminated; returns the bytes
    // written (terminator excluded), or -1 when the next whole sequence and
    // the terminator do not fit (dst then ends after the last whole
    // sequence) or when dstBytes is not positive. A null dst only counts.
    static int EncodeInto(wchar_t const* units, int unitCount, char* dst, int dstBytes);
    // Decodes at most byteCount bytes (stopping at a zero byte) into dst of
    // dstChars characters, same rules; returns the characters written.
    static int DecodeInto(char const* bytes, int byteCount, wchar_t* dst, int dstChars, Repair repair);

    // Whole texts; zero units and bytes are characters like any other.
    static std::string Encode(wchar_t const* units, size_t unitCount);
    // The same into out, whose text it replaces (its memory is reused).
    static void EncodeTo(wchar_t const* units, size_t unitCount, std::string& out);
    static std::wstring Decode(char const* bytes, size_t length, Repair repair = Repair::LongestPrefix);
};
