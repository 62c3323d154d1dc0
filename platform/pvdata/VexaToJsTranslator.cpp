/*
 * Compiles column expressions into JavaScript text and gathers them as assignments in one script.
 * AddMapping sends an expression through TranslateExpression to a fresh Reader, wraps the result
 * in a scaling call where the unit asks for it, and stores one finished line; GetResult joins the
 * header, the helper function and those lines. The Reader builds no tree: its methods call each
 * other from the loosest operator down to single values, share one read position, and return
 * script text that the caller pastes into its own. JsString quotes the names and texts on both
 * paths.
 */
#include "VexaToJsTranslator.h"

#include "Log.h"
#include "TableDef.h"
#include "UnitConverter.h"

#include <charconv>
#include <cwctype>
#include <stdexcept>

namespace zyl {

namespace {

// Serves only to compare keywords and function names without regard to case; column names go into
// the script as they were spelled.
std::wstring Upper(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

// A recursive-descent reader of the expression syntax that writes the
// JavaScript text as it goes. Depth is bounded so hostile input cannot
// exhaust the stack.
class Reader {
public:
    explicit Reader(const std::wstring& text) : m_t(text) {}

    std::wstring Whole()
    {
        std::wstring js = Or();
        Blank();
        // A valid expression may stop before the text does: in "a b" the reader ends after a, and
        // without this check b would be dropped silently.
        if (m_i != m_t.size())
            Fail("unexpected text");
        return js;
    }

private:
    [[noreturn]] void Fail(const char* what)
    {
        // The position counts from 1 and tells where reading stopped, so a wrong argument count is
        // reported behind the closing parenthesis.
        throw std::runtime_error(std::string(what) + " at position " + std::to_string(m_i + 1));
    }
    void Blank()
    {
        while (m_i < m_t.size() && std::iswspace(m_t[m_i]))
            ++m_i;
    }
    bool Symbol(const wchar_t* s)
    {
        Blank();
        const size_t n = std::wcslen(s);
        // compare clips at the end of the text, so a two-character symbol tested against the last
        // character simply does not match.
        if (m_t.compare(m_i, n, s) == 0) {
            m_i += n;
            return true;
        }
        return false;
    }
    bool Keyword(const wchar_t* word)
    {
        Blank();
        size_t j = m_i;
        std::wstring w;
        while (j < m_t.size() && (std::iswalnum(m_t[j]) || m_t[j] == L'_'))
            w += m_t[j++];
        // The word is read whole before it is compared, so a column named ORDER is not taken for
        // OR. On a mismatch only blanks have been passed.
        if (!w.empty() && Upper(w) == word) {
            m_i = j;
            return true;
        }
        return false;
    }
    // Counts the nested calls of Or, Not and Unary, and counts down again on return. A pair of
    // parentheses costs three levels, so 65 nested pairs pass (198 levels) and the 66th exceeds
    // 200.
    struct Depth {
        explicit Depth(int& d) : d(d)
        {
            if (++d > 200)
                throw std::runtime_error("expression nested too deeply");
        }
        ~Depth() { --d; }
        int& d;
    };

    std::wstring Or()
    {
        Depth guard(m_depth);
        std::wstring js = And();
        // Groups from the left: "a OR b OR c" becomes ((a || b) || c), with each name as its src
        // lookup. The parentheses keep the grouping whatever text this is pasted into.
        while (Keyword(L"OR"))
            js = L"(" + js + L" || " + And() + L")";
        return js;
    }
    std::wstring And()
    {
        std::wstring js = Not();
        while (Keyword(L"AND"))
            js = L"(" + js + L" && " + Not() + L")";
        return js;
    }
    std::wstring Not()
    {
        Depth guard(m_depth);
        if (Keyword(L"NOT"))
            return L"(!" + Not() + L")";
        return Comparison();
    }
    std::wstring Comparison()
    {
        std::wstring js = Sum();
        // Two-character operators come before their first characters. If < were tried first, "a <>
        // b" would consume it and then fail on the >.
        static const std::pair<const wchar_t*, const wchar_t*> ops[] = {
            {L"<>", L" !== "}, {L"!=", L" !== "}, {L"<=", L" <= "}, {L">=", L" >= "},
            {L"=", L" === "},  {L"<", L" < "},    {L">", L" > "}};
        // At most one comparison is taken per level, so "a < b < c" leaves "< c" unread and is
        // rejected by the caller.
        for (const auto& op : ops)
            if (Symbol(op.first))
                return L"(" + js + op.second + Sum() + L")";
        return js;
    }
    std::wstring Sum()
    {
        std::wstring js = Product();
        for (;;) {
            if (Symbol(L"+"))
                js = L"(" + js + L" + " + Product() + L")";
            else if (Symbol(L"-"))
                js = L"(" + js + L" - " + Product() + L")";
            else
                return js;
        }
    }
    std::wstring Product()
    {
        std::wstring js = Unary();
        for (;;) {
            if (Symbol(L"*"))
                js = L"(" + js + L" * " + Unary() + L")";
            else if (Symbol(L"/"))
                js = L"(" + js + L" / " + Unary() + L")";
            else
                return js;
        }
    }
    std::wstring Unary()
    {
        Depth guard(m_depth);
        // The parentheses also keep two minus signs apart: "--x" becomes (-(-src["x"])), where
        // bare signs would form JavaScript's decrement operator.
        if (Symbol(L"-"))
            return L"(-" + Unary() + L")";
        return Primary();
    }
    // Expects the opening parenthesis to be consumed already, and consumes the closing one. An
    // empty list is valid here; Call checks the count.
    std::vector<std::wstring> Arguments()
    {
        std::vector<std::wstring> args;
        if (Symbol(L")"))
            return args;
        do
            args.push_back(Or());
        while (Symbol(L","));
        if (!Symbol(L")"))
            Fail("expected )");
        return args;
    }
    std::wstring Call(const std::wstring& name)
    {
        const std::wstring f = Upper(name);
        std::vector<std::wstring> a = Arguments();
        auto need = [&](size_t n) {
            if (a.size() != n)
                Fail("wrong number of arguments");
        };
        if (f == L"IF") {
            need(3);
            return L"(" + a[0] + L" ? " + a[1] + L" : " + a[2] + L")";
        }
        if (f == L"CONCAT") {
            // Starting with an empty string makes each + join text: CONCAT(1, 2) gives "12", where
            // 1 + 2 alone would give 3.
            std::wstring js = L"(\"\"";
            for (const auto& x : a)
                js += L" + " + x;
            return js + L")";
        }
        if (f == L"UPPER" || f == L"LOWER") {
            need(1);
            // String() lets a number be passed too, since JavaScript numbers have no toUpperCase
            // or toLowerCase.
            return L"String(" + a[0] + L")." + (f == L"UPPER" ? L"toUpperCase()" : L"toLowerCase()");
        }
        if (f == L"ABS" || f == L"ROUND") {
            need(1);
            return (f == L"ABS" ? L"Math.abs(" : L"Math.round(") + a[0] + L")";
        }
        Fail("unknown function");
    }
    std::wstring Primary()
    {
        Blank();
        if (m_i >= m_t.size())
            Fail("expression ends early");
        const wchar_t c = m_t[m_i];
        if (c == L'(') {
            ++m_i;
            std::wstring js = Or();
            if (!Symbol(L")"))
                Fail("expected )");
            return L"(" + js + L")";
        }
        if (c == L'\'' || c == L'"') {
            ++m_i;
            std::wstring text;
            for (;;) {
                if (m_i >= m_t.size())
                    Fail("unterminated quote");
                // A doubled quote stands for one quote character and reading goes on: 'it''s'
                // yields it's. A single one ends the text.
                if (m_t[m_i] == c) {
                    if (m_i + 1 < m_t.size() && m_t[m_i + 1] == c) {
                        text += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                text += m_t[m_i++];
            }
            // The kind of quote decides the meaning: single quotes give a text value, double
            // quotes a column. Double quotes thus reach columns named like a keyword, such as
            // "NULL".
            if (c == L'\'')
                return VexaToJsTranslator::JsString(text);
            return L"src[" + VexaToJsTranslator::JsString(text) + L"]";
        }
        if (std::iswdigit(c) || c == L'.') {
            std::string number;
            // A sign belongs to the number only directly after e or E: "2e-3" is one number, while
            // "2-3" stops after the 2 and leaves the minus to Sum.
            while (m_i < m_t.size() &&
                   (std::iswdigit(m_t[m_i]) || m_t[m_i] == L'.' || m_t[m_i] == L'e' || m_t[m_i] == L'E' ||
                    ((m_t[m_i] == L'+' || m_t[m_i] == L'-') && !number.empty() &&
                     (number.back() == 'e' || number.back() == 'E'))))
                number += static_cast<char>(m_t[m_i++]);
            double value = 0;
            auto r = std::from_chars(number.data(), number.data() + number.size(), value);
            // Rejects values out of range as well as leftovers: "1.2.3" converts only up to the
            // second point.
            if (r.ec != std::errc() || r.ptr != number.data() + number.size())
                Fail("bad number");
            char out[32];
            // Writes the parsed value rather than the source text, so "010" becomes 10 and cannot
            // be read as an old-style octal literal.
            auto w = std::to_chars(out, out + sizeof out, value);
            return std::wstring(out, w.ptr);
        }
        if (std::iswalpha(c) || c == L'_') {
            std::wstring word;
            while (m_i < m_t.size() && (std::iswalnum(m_t[m_i]) || m_t[m_i] == L'_'))
                word += m_t[m_i++];
            const std::wstring up = Upper(word);
            // Tested before the constants, so a word followed by a parenthesis is always a call;
            // blanks between them are allowed.
            if (Symbol(L"("))
                return Call(word);
            if (up == L"NULL")
                return L"null";
            if (up == L"TRUE")
                return L"true";
            if (up == L"FALSE")
                return L"false";
            return L"src[" + VexaToJsTranslator::JsString(word) + L"]";
        }
        Fail("unexpected character");
    }

    // A reference, so the text must outlive the reader, as the parameter of TranslateExpression
    // does.
    const std::wstring& m_t;
    size_t m_i = 0;
    int m_depth = 0;
};

} // namespace

// The source pointer is not kept, so the table definition needs to live only through this call.
VexaToJsTranslator::VexaToJsTranslator(const vexa::TableDef* source, const std::wstring& targetClassName)
{
    // Names go into the comment only as escaped literals on one line.
    m_header = L"// mapping " + JsString(source ? source->Name() : L"") + L" -> " + JsString(targetClassName) + L"\n";
}

double VexaToJsTranslator::UnitFactor(int unit)
{
    // The configurations hand over zyl::Unit codes: lengths scale to metres,
    // speeds to metres per second; undefined and unknown codes convert nothing.
    if (unit < 0 || unit >= UnitsEnd)
        return 0.0;
    const Unit u = static_cast<Unit>(unit);
    if (UnitConverter::IsValidUnit(LengthUnitType, u))
        return UnitConverter::UnitToMeters(u, 1.0);
    if (UnitConverter::IsValidUnit(SpeedUnitType, u))
        return UnitConverter::UnitToMetersPerSecond(u, 1.0);
    return 0.0;
}

std::wstring VexaToJsTranslator::JsString(const std::wstring& text)
{
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (c < 0x20 || c == 0x2028 || c == 0x2029 || c == 0x7f || (c >= 0xd800 && c < 0xe000) || c > 0xffff) {
                // \uXXXX (astral characters as their UTF-16 pair)
                auto hex = [&](unsigned v) {
                    wchar_t b[8];
                    swprintf(b, 8, L"\\u%04x", v);
                    out += b;
                };
                const unsigned v = static_cast<unsigned>(c);
                if (v > 0xffff) {
                    hex(0xd800 + ((v - 0x10000) >> 10));
                    hex(0xdc00 + ((v - 0x10000) & 0x3ff));
                } else {
                    hex(v);
                }
            } else {
                out += c;
            }
        }
    }
    return out + L"\"";
}

std::wstring VexaToJsTranslator::TranslateExpression(const std::wstring& expression)
{
    Reader reader(expression);
    return reader.Whole();
}

bool VexaToJsTranslator::AddMapping(const std::wstring& property, const std::wstring& expression, int unit)
{
    std::wstring js;
    try {
        // Translation comes before anything is stored, so a failed mapping leaves no partial line
        // in the script.
        js = TranslateExpression(expression);
    } catch (const std::exception& e) {
        ++m_errors;
        ZYL_LOG_WARN(L"Mapping of " << property << L" left out: " << e.what());
        return false;
    }
    const double factor = UnitFactor(unit);
    // 0 means no conversion and 1 changes nothing, so both leave the expression unwrapped.
    if (factor != 0.0 && factor != 1.0) {
        char b[32];
        auto r = std::to_chars(b, b + sizeof b, factor);
        js = L"pvdataScale(" + js + L", " + std::wstring(b, r.ptr) + L")";
    }
    // Lines keep the order of the calls; if a property is added twice, the later assignment wins
    // when the script runs.
    m_lines.push_back(L"    dst[" + JsString(property) + L"] = " + js + L";\n");
    return true;
}

std::wstring VexaToJsTranslator::GetResult() const
{
    std::wstring script = m_header;
    // The name must match the one AddMapping writes. The typeof test keeps null as null, since
    // null times a factor would be 0 in JavaScript.
    script += L"function pvdataScale(v, f) { return typeof v === \"number\" ? v * f : v; }\n";
    script += L"function Process(src, dst) {\n";
    for (const auto& line : m_lines)
        script += line;
    script += L"}\n";
    return script;
}

} // namespace zyl
