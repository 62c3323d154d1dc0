/*
 * Turns numbers, flags, colours, vectors and matrices into wide text and back, converts between
 * wide and narrow encodings, and offers helpers for trimming, splitting, comparing, numbering and
 * escaping text. The number parsers sit on a few file-local readers that return false and leave
 * the target alone when nothing reads, so the callers can fall back to a default or pass the
 * failure on. Matrix parsing cuts its text with Split into a collecting sink and then reads each
 * piece. No mutable state is kept between calls, but case mapping and character classes follow the
 * C library's current locale.
 */
#include "StringUtils.h"

#include "CLocaleScope.h"
#include "VexaUtf8.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <iomanip>
#include <locale>
#include <ostream>
#include <sstream>
#include <vector>

#include <uuid/uuid.h>

#include <boost/regex.hpp>

namespace zyl {

namespace {

// Windows code page 1252, bytes 0x80 to 0x9F; the five bytes the code page
// leaves undefined map to the C1 control of the same value, as Windows does.
const wchar_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Narrows one character to its code page 1252 byte. Codes that equal their byte pass straight
// through and the rest are searched in the table: U+2122 sits at index 25 and becomes 0x80 + 25 =
// 0x99.
char toCp1252(wchar_t c)
{
    // wchar_t can be signed, so the test for c >= 0 keeps negative values from passing as ASCII.
    if (c >= 0 && (c < 0x80 || (c >= 0xA0 && c <= 0xFF)))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Single-byte lower-casing of the C library; characters beyond one byte are
// left alone (tolower is undefined for them).
wchar_t foldByte(wchar_t c)
{
    if (c >= 0 && c < 0x100)
        return static_cast<wchar_t>(std::tolower(static_cast<int>(c)));
    return c;
}

// Reads a number at the start of s; leading white space is skipped and trailing text ignored, so
// "1.5abc" gives 1.5. A null s does not read, and value is written only on success.
bool readDouble(const wchar_t* s, double& value)
{
    if (!s)
        return false;
    // Must be in place before the scan, because swscanf takes its decimal point from the locale.
    // With the "C" point, "2,5" reads as 2.
    CLocaleScope cLocale;
    double v = 0;
    // swscanf gives EOF, not 0, for an empty text, so the test is for exactly one converted item.
    if (std::swscanf(s, L"%lf", &v) != 1)
        return false;
    value = v;
    return true;
}

// Follows the rules of readDouble; "%f" stores through a float pointer, so the scan needs its own
// variable type.
bool readFloat(const wchar_t* s, float& value)
{
    if (!s)
        return false;
    CLocaleScope cLocale;
    float v = 0;
    if (std::swscanf(s, L"%f", &v) != 1)
        return false;
    value = v;
    return true;
}

// Reads a decimal integer from the start of s (white space skipped, trailing
// text ignored). A value outside the 64-bit range does not read.
bool readInt64(const wchar_t* s, int64_t& value)
{
    if (!s)
        return false;
    CLocaleScope cLocale;
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::wcstoll(s, &end, 10);
    // end stays at s when no digits were found; that is the only way to tell "abc" from a real 0.
    if (end == s || errno == ERANGE)
        return false;
    value = v;
    return true;
}

// Sink for Split that keeps its own copy of each piece. The copy is required: the pointer Split
// hands over belongs to a string that dies at the end of that loop round.
class CollectPieces : public IEnumerate<const wchar_t*> {
public:
    std::vector<std::wstring> pieces;
    bool operator()(const wchar_t* const& item) override
    {
        pieces.emplace_back(item ? item : L"");
        return true;
    }
};

std::wstring formatDouble(double v, int digits)
{
    std::wostringstream os;
    os.imbue(std::locale::classic());
    if (std::isnan(v))
        v = 0.0;
    os << std::setprecision(15);
    if (digits >= 0)
        os << std::fixed << std::setprecision(digits) << std::setfill(L'0');
    os << v;
    return os.str();
}

// Writes the elements row by row with separators only between them, none at the end; stringToMat
// counts pieces, so a trailing separator would make the text unreadable to it.
template <int N>
std::wstring matToString(const Mat<N, double>& m, wchar_t colSep, wchar_t rowSep)
{
    std::wstring out;
    for (int r = 0; r < N; ++r) {
        if (r > 0)
            out += rowSep;
        for (int c = 0; c < N; ++c) {
            if (c > 0)
                out += colSep;
            out += formatDouble(m[r][c], -1);
        }
    }
    return out;
}

// A piece that is not a number counts as 0 and does not reject the matrix: "1,x;0,1" reads as the
// rows 1,0 and 0,1.
double pieceValue(const std::wstring& piece)
{
    double v = 0.0;
    return readDouble(piece.c_str(), v) ? v : 0.0;
}

// Parses N rows of N elements. Any wrong count, including that of an empty text or a trailing
// separator, gives the identity. The values go into m and a separate identity is returned on
// failure, so rows read before a bad one never leak out.
template <int N>
Mat<N, double> stringToMat(const std::wstring& s, wchar_t colSep, wchar_t rowSep)
{
    Mat<N, double> identity(1.0);
    Mat<N, double> m(1.0);
    // With one separator for both uses the row ends cannot be seen, so the text is taken as a flat
    // list of N * N elements, row by row. For N = 3, element 5 goes to row 5 / 3 = 1, column 5 % 3
    // = 2.
    if (colSep == rowSep) {
        CollectPieces all;
        StringUtils::Split(s, std::wstring(1, colSep), all);
        if (all.pieces.size() != static_cast<size_t>(N * N))
            return identity;
        for (int i = 0; i < N * N; ++i)
            m[i / N][i % N] = pieceValue(all.pieces[i]);
        return m;
    }
    CollectPieces rows;
    StringUtils::Split(s, std::wstring(1, rowSep), rows);
    if (rows.pieces.size() != static_cast<size_t>(N))
        return identity;
    for (int r = 0; r < N; ++r) {
        CollectPieces cols;
        StringUtils::Split(rows.pieces[r], std::wstring(1, colSep), cols);
        if (cols.pieces.size() != static_cast<size_t>(N))
            return identity;
        for (int c = 0; c < N; ++c)
            m[r][c] = pieceValue(cols.pieces[c]);
    }
    return m;
}

// Checks the length first, which makes every index below valid, and assigns c only after the last
// digit has passed. For "#FF8000", n is (7 - 1) / 2 = 3, the bytes are 255, 128 and 0, and alpha
// keeps its preset 255.
bool parseColor(const std::wstring& s, Color4B& c)
{
    if (s.size() != 7 && s.size() != 9)
        return false;
    if (s[0] != L'x' && s[0] != L'#')
        return false;
    unsigned char bytes[4] = {0, 0, 0, 255};
    const size_t n = (s.size() - 1) / 2;
    for (size_t i = 0; i < n; ++i) {
        const int hi = StringUtils::HexDigit(s[1 + 2 * i]);
        const int lo = StringUtils::HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    c = Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

} // namespace

std::string StringUtils::WString2AcpString(const std::wstring& s)
{
    // The ANSI code page of this platform is UTF-8.
    return VexaUtf8::Encode(s.data(), s.size());
}

// Gives exactly one byte per character, so the length is kept even where a character is replaced.
std::string StringUtils::WString2AnsiString(const std::wstring& s)
{
    std::string out;
    out.reserve(s.size());
    for (wchar_t c : s)
        out.push_back(toCp1252(c));
    return out;
}

std::string StringUtils::WString2Utf8String(const std::wstring& s)
{
    return VexaUtf8::Encode(s.data(), s.size());
}

std::wstring StringUtils::AcpString2WString(const std::string& s)
{
    return VexaUtf8::Decode(s.data(), s.size());
}

std::wstring StringUtils::AnsiString2WString(const std::string& s)
{
    std::wstring out;
    out.reserve(s.size());
    for (char ch : s) {
        // char can be signed; without this cast bytes from 0x80 up would be negative, miss the
        // table and widen to wrong characters.
        const unsigned char b = static_cast<unsigned char>(ch);
        out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : static_cast<wchar_t>(b));
    }
    return out;
}

std::wstring StringUtils::Utf8String2WString(const std::string& s)
{
    return VexaUtf8::Decode(s.data(), s.size());
}

// Goes through A2W_SLOW, which stops at the first zero byte and asks for the LongestPrefix repair;
// the overload that returns a string calls VexaUtf8::Decode directly and names no repair mode.
void StringUtils::Utf8String2WString(std::wstring& out, const char* s)
{
    if (!s || !*s)
        return;
    out = A2W_SLOW(s);
}

bool StringUtils::SupportedInAcp(const std::wstring& s)
{
    return AcpString2WString(WString2AcpString(s)) == s;
}

// Pads but never cuts: 7 with width 3 and fill '0' gives "007", while 1234 with width 3 stays
// "1234". The fill goes in front of the whole text, a minus sign included.
std::wstring StringUtils::Int2String(int64_t v, int width, wchar_t fill)
{
    std::wstring text = std::to_wstring(static_cast<long long>(v));
    // Testing width > 0 first keeps a negative width from turning into a huge size_t.
    if (width > 0 && text.size() < static_cast<size_t>(width))
        text.insert(0, static_cast<size_t>(width) - text.size(), fill);
    return text;
}

int64_t StringUtils::String2Int(const std::wstring& s, int64_t def)
{
    int64_t v = 0;
    return readInt64(s.c_str(), v) ? v : def;
}

bool StringUtils::String2IntC(const std::wstring& s, int64_t& value)
{
    return readInt64(s.c_str(), value);
}

// Reads in 64 bits and then checks the range, so "3000000000" is refused instead of wrapped, and
// value stays as it was.
bool StringUtils::String2IntC(const std::wstring& s, int& value)
{
    int64_t v = 0;
    if (!readInt64(s.c_str(), v) || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

double StringUtils::String2Double(const std::wstring& s, double def)
{
    double v = 0.0;
    return readDouble(s.c_str(), v) ? v : def;
}

bool StringUtils::String2DoubleC(const std::wstring& s, double& value)
{
    return readDouble(s.c_str(), value);
}

bool StringUtils::String2FloatC(const std::wstring& s, float& value)
{
    return readFloat(s.c_str(), value);
}

// Values ahead of a bad string have already gone to the sink when this returns false. A null entry
// counts as unreadable, and failedIndex is written only on failure.
bool StringUtils::String2DoubleC(const IDataArray<const wchar_t*>& strings, IEnumerate<double>& sink,
                                 uint64_t& failedIndex)
{
    for (uint64_t i = 0; i < strings.count; ++i) {
        double v = 0.0;
        if (!readDouble(strings.data[i], v)) {
            failedIndex = i;
            return false;
        }
        if (!sink(v))
            return true;
    }
    return true;
}

bool StringUtils::String2FloatC(const IDataArray<const wchar_t*>& strings, IEnumerate<float>& sink,
                                uint64_t& failedIndex)
{
    for (uint64_t i = 0; i < strings.count; ++i) {
        float v = 0.0f;
        if (!readFloat(strings.data[i], v)) {
            failedIndex = i;
            return false;
        }
        if (!sink(v))
            return true;
    }
    return true;
}

std::wstring StringUtils::Bool2String(bool b, bool numeric)
{
    if (numeric)
        return b ? L"1" : L"0";
    return b ? L"true" : L"false";
}

// One '!' is removed before the words are compared: "!yes" gives false. A lone "!", "!!1" or a
// text with blanks around it matches no word and gives def, which is not inverted.
bool StringUtils::String2Bool(const std::wstring& s, bool def)
{
    if (s.empty())
        return def;
    std::wstring t = ToLowerCase(s);
    bool invert = false;
    if (t[0] == L'!') {
        invert = true;
        t.erase(0, 1);
    }
    if (t == L"true" || t == L"yes" || t == L"y" || t == L"1")
        return !invert;
    if (t == L"false" || t == L"no" || t == L"n" || t == L"0")
        return invert;
    return def;
}

std::wstring StringUtils::Double2String(double v, int digits)
{
    return formatDouble(v, digits);
}

std::wstring StringUtils::TrimLeft(const std::wstring& s)
{
    size_t i = 0;
    while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i])))
        ++i;
    // For a text of white space only, i equals the size; substr accepts that position and gives an
    // empty string.
    return s.substr(i);
}

std::wstring StringUtils::TrimRight(const std::wstring& s)
{
    size_t n = s.size();
    // n > 0 has to be tested first, since s[n - 1] would wrap around at n = 0.
    while (n > 0 && std::iswspace(static_cast<wint_t>(s[n - 1])))
        --n;
    return s.substr(0, n);
}

std::wstring StringUtils::Trim(const std::wstring& s)
{
    return TrimLeft(TrimRight(s));
}

// Trims, then cuts so that the result with its three dots is exactly maxLen long. For "abcdefghij"
// and 8, k is 5: the start form is "...fghij", the middle form "ab...hij" and the end form
// "abcde...". A maxLen of 3 or less leaves no room for text beside the dots, so the trimmed text
// comes back uncut.
std::wstring StringUtils::EllipsesShorten(const std::wstring& s, int maxLen, EllipsesPos pos)
{
    const std::wstring t = Trim(s);
    if (maxLen <= 3 || t.size() <= static_cast<size_t>(maxLen))
        return t;
    const size_t k = static_cast<size_t>(maxLen - 3);
    switch (pos) {
    case EllipsesStart: return L"..." + t.substr(t.size() - k);
    case EllipsesMiddle: {
        const size_t head = k / 2;
        return t.substr(0, head) + L"..." + t.substr(t.size() - (k - head));
    }
    case EllipsesEnd: return t.substr(0, k) + L"...";
    }
    // Reached only for a pos outside the enumerators.
    return t;
}

// "a,,b" split at "," delivers "a", "" and "b". The delivered pointer is valid only during the
// sink's call, so a sink that keeps pieces must copy them.
bool StringUtils::Split(const std::wstring& s, const std::wstring& sep, IEnumerate<const wchar_t*>& sink)
{
    if (s.empty())
        return false;
    if (sep.empty()) {
        const wchar_t* whole = s.c_str();
        sink(whole);
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t hit = s.find(sep, start);
        const std::wstring piece = s.substr(start, hit == std::wstring::npos ? std::wstring::npos : hit - start);
        const wchar_t* text = piece.c_str();
        sink(text);
        if (hit == std::wstring::npos)
            break;
        // May equal s.size() after a trailing separator; the next round then delivers one last
        // empty piece and ends.
        start = hit + sep.size();
    }
    return true;
}

std::wstring StringUtils::Replace(const std::wstring& s, const std::wstring& what, const std::wstring& with)
{
    // An empty search text is found at every position, so the loop below would not end.
    if (what.empty())
        return s;
    std::wstring out = s;
    size_t pos = 0;
    while ((pos = out.find(what, pos)) != std::wstring::npos) {
        out.replace(pos, what.size(), with);
        // Continues behind the inserted text, so replacing "a" by "aa" ends. Text joined by a
        // removal is not searched again from its start: removing "ab" from "aabb" leaves "ab".
        pos += with.size();
    }
    return out;
}

// Without case sensitivity this folds single-byte characters only, as EndsWith does, while
// Contains folds with towlower; the results can differ for letters above 0xFF. An empty prefix
// always matches.
bool StringUtils::StartsWith(const std::wstring& s, const std::wstring& prefix, bool caseSensitive)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const bool same = caseSensitive ? s[i] == prefix[i] : foldByte(s[i]) == foldByte(prefix[i]);
        if (!same)
            return false;
    }
    return true;
}

bool StringUtils::EndsWith(const std::wstring& s, const std::wstring& suffix, bool caseSensitive)
{
    if (s.size() < suffix.size())
        return false;
    // Start of the compared tail: for "report.TXT" and ".txt" it is 10 - 4 = 6. The size check
    // above keeps it from wrapping.
    const size_t off = s.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i) {
        const bool same = caseSensitive ? s[off + i] == suffix[i] : foldByte(s[off + i]) == foldByte(suffix[i]);
        if (!same)
            return false;
    }
    return true;
}

bool StringUtils::Contains(const std::wstring& s, const std::wstring& part, bool caseSensitive)
{
    // Holds for the folded comparison too, because ToLowerCase keeps the length.
    if (s.size() < part.size())
        return false;
    if (caseSensitive)
        return s.find(part) != std::wstring::npos;
    return ToLowerCase(s).find(ToLowerCase(part)) != std::wstring::npos;
}

// Maps character by character, so the length never changes; which letters have a mapping depends
// on the process locale.
std::wstring StringUtils::ToLowerCase(const std::wstring& s)
{
    std::wstring out(s);
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

std::wstring StringUtils::ToUpperCase(const std::wstring& s)
{
    std::wstring out(s);
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return out;
}

// The leading 'x' and four bytes make nine characters, a form parseColor reads back: 255, 128, 0,
// 255 gives "xFF8000FF".
std::wstring StringUtils::Color2String(const Color4B& c)
{
    static const wchar_t hex[] = L"0123456789ABCDEF";
    const unsigned char bytes[4] = {c.r, c.g, c.b, c.a};
    std::wstring out(1, L'x');
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
    return out;
}

bool StringUtils::String2Color(Color4B& c, const std::wstring& s)
{
    return parseColor(s, c);
}

bool StringUtils::IsColor(const std::wstring& s)
{
    Color4B scratch;
    return parseColor(s, scratch);
}

// Reads up to the first component that fails: "1, 2" with a default of (0, 0, 9) gives (1, 2, 9).
Vec<3, double> StringUtils::String2Vector(const std::wstring& s, const Vec<3, double>& def)
{
    Vec<3, double> v = def;
    double a[3] = {def.x, def.y, def.z};
    CLocaleScope cLocale;
    // A blank in the format matches any amount of white space, even none, so "1,2,3" reads as
    // well; a blank before a comma ends the scan. An empty text gives a negative n and the loop is
    // skipped.
    const int n = std::swscanf(s.c_str(), L"%lf, %lf, %lf", &a[0], &a[1], &a[2]);
    for (int i = 0; i < n && i < 3; ++i)
        v[i] = a[i];
    return v;
}

std::wstring StringUtils::Mat2d2String(const Mat<2, double>& m, wchar_t colSep, wchar_t rowSep)
{
    return matToString<2>(m, colSep, rowSep);
}

std::wstring StringUtils::Mat3d2String(const Mat<3, double>& m, wchar_t colSep, wchar_t rowSep)
{
    return matToString<3>(m, colSep, rowSep);
}

std::wstring StringUtils::Mat4d2String(const Mat<4, double>& m, wchar_t colSep, wchar_t rowSep)
{
    return matToString<4>(m, colSep, rowSep);
}

Mat<2, double> StringUtils::String2Mat2d(const std::wstring& s, wchar_t colSep, wchar_t rowSep)
{
    return stringToMat<2>(s, colSep, rowSep);
}

Mat<3, double> StringUtils::String2Mat3d(const std::wstring& s, wchar_t colSep, wchar_t rowSep)
{
    return stringToMat<3>(s, colSep, rowSep);
}

Mat<4, double> StringUtils::String2Mat4d(const std::wstring& s, wchar_t colSep, wchar_t rowSep)
{
    return stringToMat<4>(s, colSep, rowSep);
}

// The first group is greedy, so only the last number is split off: "A (2) (3)" gives "A (2)" and
// 3. The white space before the bracket is required; "A(3)" is a name without a number. base must
// not be the same object as name, because the match refers to positions inside name.
void StringUtils::SplitNumberedName(const std::wstring& name, std::wstring& base, int64_t& number)
{
    base = name;
    number = 1;
    try {
        static const boost::wregex numbered(L"^(.*)\\s\\((\\d+)\\)$");
        boost::wsmatch m;
        if (boost::regex_search(name, m, numbered)) {
            base = m[1].str();
            // Too many digits for a 64-bit count reads as 0, like any number
            // that does not read, so the numbering cannot overflow.
            number = String2Int(m[2].str(), 0);
        }
    } catch (const std::exception&) {
        // The regular expression engine gave up (complexity limit): number
        // from the whole name.
        base = name;
        number = 1;
    }
}

// Counts up from the name's own number until a candidate is free. If "Height" is taken, "Height
// (2)" is tried first; if "Height (4)" is taken, "Height (5)". The comparison is exact, case
// included, and null entries are skipped. The loop ends because the list is finite and every
// candidate has a new number.
bool StringUtils::IsNameUnique(const IDataArray<const wchar_t*>& names, std::wstring& name)
{
    std::wstring base;
    int64_t n = 1;
    SplitNumberedName(name, base, n);
    auto taken = [&names](const std::wstring& candidate) {
        for (uint64_t i = 0; i < names.count; ++i) {
            const wchar_t* other = names.data[i];
            if (other && candidate == other)
                return true;
        }
        return false;
    };
    bool result = true;
    while (taken(name)) {
        ++n;
        name = base + L" (" + Int2String(n) + L")";
        result = false;
    }
    return result;
}

// Copies letters, digits and the unreserved marks and escapes the rest byte by byte: a space
// becomes "%20" and U+00E9 becomes "%C3%A9". keepReserved leaves separators such as '/' and '?'
// alone. '%' is in neither set, so encoding a text twice escapes it twice.
std::string StringUtils::urlEncode(const std::wstring& s, bool keepReserved)
{
    static const char hex[] = "0123456789ABCDEF";
    static const std::wstring unreserved = L"!'()*-._~";
    static const std::wstring reserved = L"$&+,/:;=?@";
    std::string out;
    out.reserve(s.size());
    for (wchar_t c : s) {
        // Only ASCII is copied: a URL carries other characters as escaped
        // UTF-8 bytes (a single "%XX" cannot hold a code above 0xFF).
        const bool ascii = c > 0 && c < 0x80;
        if (ascii && (std::iswalnum(static_cast<wint_t>(c)) || unreserved.find(c) != std::wstring::npos ||
                      (keepReserved && reserved.find(c) != std::wstring::npos))) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const std::string bytes = VexaUtf8::Encode(&c, 1);
        for (char ch : bytes) {
            const unsigned char b = static_cast<unsigned char>(ch);
            out.push_back('%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 0x0F]);
        }
    }
    return out;
}

// Looks at each input character once, so the '&' of an inserted entity is not escaped again; one
// already in the input is, and "&lt;" becomes "&amp;lt;".
std::wstring StringUtils::xmlEncode(const std::wstring& s)
{
    std::wstring out;
    out.reserve(s.size());
    for (wchar_t c : s) {
        switch (c) {
        case L'"': out += L"&quot;"; break;
        case L'&': out += L"&amp;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::wstring StringUtils::CreateGUID()
{
    uuid_t id;
    uuid_generate_random(id);
    // A GUID's text is 36 characters, and uuid_unparse_lower adds a terminating zero.
    char text[37] = {0};
    uuid_unparse_lower(id, text);
    return A2W_SLOW(text);
}

std::wostream& operator<<(std::wostream& os, const char* s)
{
    // Has to come before the conversion, as A2W_SLOW turns a null into an empty string and the
    // marker would be lost.
    if (!s)
        return os << L"<NULL string>";
    return os << A2W_SLOW(s);
}

std::wostream& operator<<(std::wostream& os, const std::string& s)
{
    return os << StringUtils::Utf8String2WString(s);
}

int StringUtils::HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace zyl
