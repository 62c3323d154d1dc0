#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "pvcore_export.h"
#include "Color4B.h"
#include "IDataArray.h"
#include "IEnumerate.h"
#include "Mat.h"
#include "StringConvert.h"
#include "Vec.h"

namespace zyl {

// Text forms of values and string helpers. Numbers are always written and
// read with the "C" locale's decimal point, whatever the process locale is:
// these texts are stored in settings, property bags and files.
class PVCORE_EXPORT StringUtils {
public:
    StringUtils() = delete;

    // Where EllipsesShorten puts the ellipsis.
    enum EllipsesPos : int { EllipsesStart = 0, EllipsesMiddle = 1, EllipsesEnd = 2 };

    // Encodings: the ACP is UTF-8 on this platform; Ansi is always Windows
    // code page 1252 (characters it cannot hold become '?').
    static std::string WString2AcpString(const std::wstring& s);
    static std::string WString2AnsiString(const std::wstring& s);
    static std::string WString2Utf8String(const std::wstring& s);
    static std::wstring AcpString2WString(const std::string& s);
    static std::wstring AnsiString2WString(const std::string& s);
    static std::wstring Utf8String2WString(const std::string& s);
    // Decodes s into out (resized to the decoded length); a null or empty s
    // leaves out untouched.
    static void Utf8String2WString(std::wstring& out, const char* s);
    // True when s survives the round trip through the ACP.
    static bool SupportedInAcp(const std::wstring& s);

    // Decimal text of v; a non-zero width pads on the left with fill.
    static std::wstring Int2String(int64_t v, int width = 0, wchar_t fill = L' ');
    // Value at the start of s (leading white space skipped, trailing text
    // ignored); def when no number starts s.
    static int64_t String2Int(const std::wstring& s, int64_t def = 0);
    static bool String2IntC(const std::wstring& s, int64_t& value);
    static bool String2IntC(const std::wstring& s, int& value);
    static double String2Double(const std::wstring& s, double def = 0.0);
    static bool String2DoubleC(const std::wstring& s, double& value);
    static bool String2FloatC(const std::wstring& s, float& value);
    // Reads every string in order into sink; on the first that does not read,
    // failedIndex gets its index and the result is false. Stops early (true)
    // when the sink returns false.
    static bool String2DoubleC(const IDataArray<const wchar_t*>& strings, IEnumerate<double>& sink,
                               uint64_t& failedIndex);
    static bool String2FloatC(const IDataArray<const wchar_t*>& strings, IEnumerate<float>& sink,
                              uint64_t& failedIndex);

    static std::wstring Bool2String(bool b, bool numeric = false);
    // true/yes/y/1 and false/no/n/0, any case, a leading '!' inverts;
    // anything else gives def.
    static bool String2Bool(const std::wstring& s, bool def = false);
    // 15 significant digits; digits >= 0 gives fixed notation with exactly
    // that many decimals. A NaN is written as 0.
    static std::wstring Double2String(double v, int digits = -1);

    static std::wstring TrimLeft(const std::wstring& s);
    static std::wstring TrimRight(const std::wstring& s);
    static std::wstring Trim(const std::wstring& s);
    static std::wstring EllipsesShorten(const std::wstring& s, int maxLen, EllipsesPos pos = EllipsesEnd);

    // Delivers every piece between occurrences of sep, empty pieces included.
    // False for an empty s (nothing delivered) or an empty sep (s delivered
    // whole). The sink's results are not consulted.
    static bool Split(const std::wstring& s, const std::wstring& sep, IEnumerate<const wchar_t*>& sink);
    static std::wstring Replace(const std::wstring& s, const std::wstring& what, const std::wstring& with);
    static bool StartsWith(const std::wstring& s, const std::wstring& prefix, bool caseSensitive = true);
    static bool EndsWith(const std::wstring& s, const std::wstring& suffix, bool caseSensitive = true);
    static bool Contains(const std::wstring& s, const std::wstring& part, bool caseSensitive = true);
    static std::wstring ToLowerCase(const std::wstring& s);
    static std::wstring ToUpperCase(const std::wstring& s);

    // "xRRGGBBAA", upper-case hexadecimal.
    static std::wstring Color2String(const Color4B& c);
    // Accepts "xRRGGBB[AA]" or "#RRGGBB[AA]" (alpha 255 when absent); c is
    // changed only when the whole text is accepted.
    static bool String2Color(Color4B& c, const std::wstring& s);
    static bool IsColor(const std::wstring& s);
    // "x, y, z": overwrites as many components of def as it reads.
    static Vec<3, double> String2Vector(const std::wstring& s, const Vec<3, double>& def);

    static std::wstring Mat2d2String(const Mat<2, double>& m, wchar_t colSep = L',', wchar_t rowSep = L';');
    static std::wstring Mat3d2String(const Mat<3, double>& m, wchar_t colSep = L',', wchar_t rowSep = L';');
    static std::wstring Mat4d2String(const Mat<4, double>& m, wchar_t colSep = L',', wchar_t rowSep = L';');
    // The identity unless s holds exactly N rows of N elements.
    static Mat<2, double> String2Mat2d(const std::wstring& s, wchar_t colSep = L',', wchar_t rowSep = L';');
    static Mat<3, double> String2Mat3d(const std::wstring& s, wchar_t colSep = L',', wchar_t rowSep = L';');
    static Mat<4, double> String2Mat4d(const std::wstring& s, wchar_t colSep = L',', wchar_t rowSep = L';');

    // Makes name unique among names by numbering it "base (n)"; true when it
    // already was unique.
    static bool IsNameUnique(const IDataArray<const wchar_t*>& names, std::wstring& name);
    // The numbering IsNameUnique starts from: "Height (4)" is "Height" and
    // 4; a name without a number is itself and 1.
    static void SplitNumberedName(const std::wstring& name, std::wstring& base, int64_t& number);

    // The value of a hexadecimal digit (either case); -1 for any other
    // character.
    static int HexDigit(wchar_t c);
    // Percent-encoding; the result is UTF-8. Characters outside ASCII are
    // encoded as UTF-8 and each byte escaped.
    static std::string urlEncode(const std::wstring& s, bool keepReserved = false);
    static std::wstring xmlEncode(const std::wstring& s);
    // A new random GUID as "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
    static std::wstring CreateGUID();
};

// Narrow (UTF-8) text written into a wide stream, decoded; a null C string
// is written as "<NULL string>".
PVCORE_EXPORT std::wostream& operator<<(std::wostream& os, const char* s);
PVCORE_EXPORT std::wostream& operator<<(std::wostream& os, const std::string& s);

} // namespace zyl
