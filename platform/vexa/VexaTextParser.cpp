/*
 * Turns the text of a filter or an expression into a tree of nodes by recursive descent. The whole
 * text is cut into tokens first; then one method per grammar level reads them through a shared
 * cursor, looser operators calling tighter ones for their operands. Only an opening parenthesis in
 * a filter needs backtracking, since it may hold a filter or an expression. Inside, syntax errors
 * travel as ParseError with an offset; the two public entry points turn them into a VexaException
 * with a position and an excerpt. Recursion depth and tree height are both held to kMaxDepth,
 * because a long chain of operators grows the tree without recursing.
 */
#include "VexaTextParser.h"

#include "VexaException.h"

#include "VexaBLOBValue.h"
#include "VexaBinaryExpression.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaBooleanValue.h"
#include "VexaByteArray.h"
#include "VexaComparisonCondition.h"
#include "VexaComputedIdentifier.h"
#include "VexaDateTimeValue.h"
#include "VexaDistanceCondition.h"
#include "VexaDoubleValue.h"
#include "VexaExpressionCollection.h"
#include "VexaFunction.h"
#include "VexaGeometryValue.h"
#include "VexaIdentifier.h"
#include "VexaInCondition.h"
#include "VexaInt32Value.h"
#include "VexaInt64Value.h"
#include "VexaNullCondition.h"
#include "VexaParameter.h"
#include "VexaPtr.h"
#include "VexaSpatialCondition.h"
#include "VexaStringValue.h"
#include "VexaText.h"
#include "VexaUnaryExpression.h"
#include "VexaUnaryLogicalOperator.h"
#include "VexaValueExpressionCollection.h"
#include "VgfModel.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <unordered_map>

// Grammar (keywords in any case):
//   filter     := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | '(' filter ')' | condition
//   condition  := expr ( compare expr | [NOT] LIKE expr | [NOT] IN '(' value {',' value} ')'
//                      | IS [NOT] NULL | NULL | spatialop primary
//                      | (BEYOND | WITHINDISTANCE) primary number )
//   expr       := term { ('+' | '-') term }
//   term       := unary { ('*' | '/') unary }
//   unary      := '-' unary | primary
//   primary    := number | string | TRUE | FALSE | NULL | X'hex' | DATE/TIME/TIMESTAMP string
//               | name '(' [expr {',' expr}] ')' | identifier | ':' name | '(' expr [AS identifier] ')'
//   identifier := part {'.' part}, part a plain word or "quoted ""word"""
// A '-' directly before a number makes a negative literal. GeomFromText('wkt')
// is read as a geometry literal.

namespace {

// Keywords have no kind of their own: they come as Word and the parser compares their text, so a
// Quoted token never acts as a keyword.
enum class Tok { End, Word, Quoted, String, Number, Hex, Symbol };

struct Token {
    Tok kind = Tok::End;
    std::wstring text; // word, unquoted text, number digits, symbol
    // For End this is the length of the text.
    size_t pos = 0;    // offset in the text
};

// Thrown by value, unlike VexaException, so that the parser can catch it while backtracking with
// nothing to release. The position is a zero-based offset into the text.
struct ParseError {
    size_t pos;
    std::wstring message;
};

// Changes ASCII letters only, so keyword matching does not depend on the locale; other characters
// stay as they are.
std::wstring Upper(std::wstring s)
{
    for (wchar_t& c : s)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return s;
}

// Everything from 0x80 up counts as a letter, so accented and non-Latin names need no quotes.
bool IsWordStart(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c >= 0x80;
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The result always ends with one End token, even for an empty text. Cur, Next and Advance rely on
// it to stay inside the vector.
std::vector<Token> Lex(std::wstring const& text)
{
    std::vector<Token> tokens;
    size_t i = 0;
    size_t const n = text.size();
    while (true) {
        // The no-break space is tested by itself because iswspace does not accept it in every C
        // library.
        while (i < n && (std::iswspace(text[i]) || text[i] == 0xA0))
            ++i;
        Token t;
        t.pos = i;
        if (i >= n) {
            tokens.push_back(t);
            return tokens;
        }
        wchar_t const c = text[i];
        // Must come before the word branch, which would otherwise read X'0A' as the word X
        // followed by a string. The digits are only collected here; Blob checks them.
        if ((c == L'X' || c == L'x') && i + 1 < n && text[i + 1] == L'\'') {
            t.kind = Tok::Hex;
            i += 2;
            while (i < n && text[i] != L'\'')
                t.text += text[i++];
            if (i >= n)
                throw ParseError{t.pos, L"unterminated hexadecimal literal"};
            ++i;
        } else if (IsWordStart(c)) {
            t.kind = Tok::Word;
            while (i < n && (IsWordStart(text[i]) || IsDigit(text[i])))
                t.text += text[i++];
        } else if (c == L'"' || c == L'\'') {
            t.kind = c == L'"' ? Tok::Quoted : Tok::String;
            ++i;
            for (;;) {
                if (i >= n)
                    throw ParseError{t.pos, c == L'"' ? L"unterminated quoted identifier" : L"unterminated string"};
                // A doubled delimiter stands for one character of content: 'it''s' gives it's. The
                // other kind of quote needs no doubling.
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) {
                        t.text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += text[i++];
            }
            // An empty string literal is a value, but an empty name is refused here.
            if (t.kind == Tok::Quoted && t.text.empty())
                throw ParseError{t.pos, L"empty quoted identifier"};
        } else if (IsDigit(c) || (c == L'.' && i + 1 < n && IsDigit(text[i + 1]))) {
            // Takes forms such as 12, 1. and .5. A sign is never part of the token; Unary deals
            // with it.
            t.kind = Tok::Number;
            while (i < n && IsDigit(text[i]))
                t.text += text[i++];
            if (i < n && text[i] == L'.') {
                t.text += text[i++];
                while (i < n && IsDigit(text[i]))
                    t.text += text[i++];
            }
            // The exponent is taken only if a digit follows the e and its optional sign. For "1e+"
            // the index stays on the e, and the check below then refuses the number.
            if (i < n && (text[i] == L'e' || text[i] == L'E')) {
                size_t j = i + 1;
                if (j < n && (text[j] == L'+' || text[j] == L'-'))
                    ++j;
                if (j < n && IsDigit(text[j])) {
                    t.text.append(text, i, j - i);
                    i = j;
                    while (i < n && IsDigit(text[i]))
                        t.text += text[i++];
                }
            }
            // Without this, 12abc would become a number and a word, and 1.2.3 the two numbers 1.2
            // and .3. The error points at the first character that does not fit.
            if (i < n && (IsWordStart(text[i]) || text[i] == L'.'))
                throw ParseError{i, L"malformed number"};
        } else {
            t.kind = Tok::Symbol;
            // Two-character symbols are tried first, otherwise <= would be split into < and =. At
            // the last character of the text compare sees just one character, so no pair matches.
            static wchar_t const* const two[] = {L"<>", L"!=", L"<=", L">="};
            for (wchar_t const* s : two)
                if (text.compare(i, 2, s) == 0)
                    t.text = s;
            if (t.text.empty()) {
                // A lone '!' is refused too, as it is valid only within !=.
                if (std::wstring(L"()+-*/=<>,.:").find(c) == std::wstring::npos)
                    throw ParseError{i, std::wstring(L"unexpected character '") + c + L"'"};
                t.text = c;
            }
            // The token text is exactly what was read, so its length is the step.
            i += t.text.size();
        }
        tokens.push_back(std::move(t));
    }
}

// Each parsing method starts on the first token of its construct and leaves the cursor on the
// first token after it. One object parses one text, once.
class Parser {
public:
    // Lexing happens here, so the constructor itself can throw ParseError and has to run inside
    // the caller's try.
    explicit Parser(std::wstring const& text) : m_tokens(Lex(text)) {}

    VexaPtr<VexaFilter> WholeFilter()
    {
        // Filter stops at the first token it cannot use; ExpectEnd turns such a rest, as in "A = 1
        // B", into an error.
        VexaPtr<VexaFilter> f = Filter();
        ExpectEnd();
        return f;
    }

    VexaPtr<VexaExpression> WholeExpression()
    {
        VexaPtr<VexaExpression> e = Expression();
        // A name may follow the outermost expression without parentheses, "A + 1 AS B"; deeper
        // down Primary takes AS only within parentheses.
        if (IsWord(L"AS"))
            e = ComputedIdentifier(e);
        ExpectEnd();
        return e;
    }

private:
    // Keeps the recursion, and with it the tree height, bounded.
    struct Depth {
        // The count goes up before the test. If this throws, the destructor does not run and
        // m_depth stays one too high, which is why Not restores it by hand after a failed attempt.
        explicit Depth(Parser& p) : m_p(p)
        {
            if (++m_p.m_depth > VexaTextParser::kMaxDepth)
                throw ParseError{m_p.Cur().pos, L"nested too deeply"};
        }
        ~Depth() { --m_p.m_depth; }
        Parser& m_p;
    };

    Token const& Cur() const { return m_tokens[m_at]; }
    // Looking past the end gives the End token instead of running out of the vector.
    Token const& Next(size_t ahead = 1) const { return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)]; }
    void Advance()
    {
        // Never moves beyond End, so extra calls at the end of the text do no harm.
        if (m_at + 1 < m_tokens.size())
            ++m_at;
    }

    bool IsSymbol(wchar_t const* s) const { return Cur().kind == Tok::Symbol && Cur().text == s; }
    // The argument must be in upper case, since only the token's text is converted.
    bool IsWord(wchar_t const* upper) const { return Cur().kind == Tok::Word && Upper(Cur().text) == upper; }
    // Takes a symbol or a keyword alike and moves on only when it matches; otherwise the cursor
    // stays for the next alternative.
    bool Accept(wchar_t const* s)
    {
        if (IsSymbol(s) || IsWord(s)) {
            Advance();
            return true;
        }
        return false;
    }

    std::wstring Describe(Token const& t) const
    {
        // The text is cut to 40 characters so that a long literal cannot swamp the message.
        switch (t.kind) {
        case Tok::End: return L"the end of the text";
        case Tok::String: return L"'" + t.text.substr(0, 40) + L"'";
        case Tok::Quoted: return L"\"" + t.text.substr(0, 40) + L"\"";
        default: return L"'" + t.text.substr(0, 40) + L"'";
        }
    }

    // Blames the current token, so it has to be called before the cursor moves past the offending
    // one.
    [[noreturn]] void Fail(std::wstring const& expected) const
    {
        throw ParseError{Cur().pos, L"expected " + expected + L" but found " + Describe(Cur())};
    }

    void Expect(wchar_t const* symbol)
    {
        if (!Accept(symbol))
            Fail(std::wstring(L"'") + symbol + L"'");
    }

    void ExpectEnd() const
    {
        if (Cur().kind != Tok::End)
            Fail(L"the end of the text");
    }

    // ---- filters ----

    VexaPtr<VexaFilter> Filter()
    {
        Depth d(*this);
        VexaPtr<VexaFilter> left = And();
        // Builds to the left: a OR b OR c becomes (a OR b) OR c. Each round adds a level, so
        // comparisons of height 2 give 3 after the first OR and 4 after the second, and SetHeight
        // ends a chain that gets too long.
        while (Accept(L"OR")) {
            VexaPtr<VexaFilter> right = And();
            // Read while left still points at the old operand; after the assignment it is the new
            // node, which has no recorded height yet.
            int const height = std::max(Height(left.get()), Height(right.get())) + 1;
            left = VexaPtr<VexaFilter>(
                VexaBinaryLogicalOperator::Create(left.get(), VexaBinaryLogicalOperations_Or, right.get()));
            SetHeight(left.get(), height);
        }
        return left;
    }

    // Filter calls this for its operands, so AND binds tighter: a OR b AND c becomes a OR (b AND
    // c). It needs no Depth of its own, because each operand passes through Not, which has one.
    VexaPtr<VexaFilter> And()
    {
        VexaPtr<VexaFilter> left = Not();
        while (Accept(L"AND")) {
            VexaPtr<VexaFilter> right = Not();
            int const height = std::max(Height(left.get()), Height(right.get())) + 1;
            left = VexaPtr<VexaFilter>(
                VexaBinaryLogicalOperator::Create(left.get(), VexaBinaryLogicalOperations_And, right.get()));
            SetHeight(left.get(), height);
        }
        return left;
    }

    VexaPtr<VexaFilter> Not()
    {
        Depth d(*this);
        // NOT takes just the next operand: NOT A = 1 AND B = 2 negates the first comparison only.
        // Repeated NOTs recurse and each counts towards the depth.
        if (Accept(L"NOT")) {
            VexaPtr<VexaFilter> operand = Not();
            VexaPtr<VexaFilter> result(VexaUnaryLogicalOperator::Create(operand.get(), VexaUnaryLogicalOperations_Not));
            Track(result.get(), {operand.get()});
            return result;
        }
        if (IsSymbol(L"(")) {
            // Either a parenthesised filter or a condition that starts with a
            // parenthesised expression, "(A + 1) > 2": try the filter first.
            size_t const start = m_at;
            // Saved along with the cursor, as both must be put back before the text is read a
            // second time.
            int const depth = m_depth;
            try {
                Advance();
                VexaPtr<VexaFilter> inner = Filter();
                Expect(L")");
                // After a filter in parentheses only AND, OR, a closing parenthesis or the end can
                // sensibly follow. Anything that continues an expression drops this result and
                // rereads from the parenthesis.
                if (!ContinuesExpression())
                    return inner;
            } catch (ParseError const& e) {
                // Remembers the error of the dropped attempt that got furthest, for Condition to
                // compare with its own. For "(A = 1 AND B = )" the attempt fails at offset 15,
                // while the second reading as an expression already fails at offset 3; the error
                // at 15 is the useful one.
                if (e.pos >= m_firstError.pos)
                    m_firstError = e;
            }
            // Both are reset after a failure as well as after a dropped success. The nodes made by
            // the attempt stay in m_keep, so their recorded heights cannot be mistaken for those
            // of new nodes.
            m_at = start;
            m_depth = depth;
        }
        return Condition();
    }

    // Whether the token after a closing parenthesis continues an expression
    // or a condition, so the parenthesis held an expression.
    bool ContinuesExpression() const
    {
        // Another closing parenthesis ends an outer group; any other symbol, such as > or +, needs
        // an expression on its left.
        if (Cur().kind == Tok::Symbol)
            return Cur().text != L")";
        if (Cur().kind != Tok::Word)
            return false;
        std::wstring const w = Upper(Cur().text);
        // Words such as LIKE, IN or IS continue a condition, whereas AND and OR join whole
        // filters.
        return w != L"AND" && w != L"OR";
    }

    VexaPtr<VexaFilter> Condition()
    {
        try {
            return ConditionBody();
        } catch (ParseError const& e) {
            // Report the error that got furthest into the text.
            if (!m_firstError.message.empty() && m_firstError.pos > e.pos)
                throw m_firstError;
            throw;
        }
    }

    VexaPtr<VexaFilter> ConditionBody()
    {
        // All conditions begin with an expression; the token after it then selects the form. Forms
        // that work on a property check through Property that this expression is a plain name.
        VexaPtr<VexaExpression> left = Expression();
        static const struct {
            wchar_t const* symbol;
            VexaComparisonOperations op;
        } comparisons[] = {{L"=", VexaComparisonOperations_EqualTo},
                           {L"<>", VexaComparisonOperations_NotEqualTo},
                           {L"!=", VexaComparisonOperations_NotEqualTo},
                           {L">", VexaComparisonOperations_GreaterThan},
                           {L">=", VexaComparisonOperations_GreaterThanOrEqualTo},
                           {L"<", VexaComparisonOperations_LessThan},
                           {L"<=", VexaComparisonOperations_LessThanOrEqualTo}};
        // The order of the table does not matter: the whole token is compared, so the token <=
        // never matches the entry <.
        for (auto const& c : comparisons)
            if (IsSymbol(c.symbol)) {
                Advance();
                VexaPtr<VexaExpression> right = Expression();
                VexaPtr<VexaFilter> result(VexaComparisonCondition::Create(left.get(), c.op, right.get()));
                Track(result.get(), {left.get(), right.get()});
                return result;
            }

        bool negate = false;
        // NOT is consumed only when LIKE or IN follows, which takes one token of lookahead. Before
        // any other word it stays in place and ends in the error of the last branch.
        if (IsWord(L"NOT") && Next().kind == Tok::Word &&
            (Upper(Next().text) == L"LIKE" || Upper(Next().text) == L"IN")) {
            Advance();
            negate = true;
        }
        VexaPtr<VexaFilter> result;
        if (Accept(L"LIKE")) {
            VexaPtr<VexaExpression> right = Expression();
            result = VexaPtr<VexaFilter>(
                VexaComparisonCondition::Create(left.get(), VexaComparisonOperations_Like, right.get()));
            Track(result.get(), {left.get(), right.get()});
        } else if (IsWord(L"IN")) {
            // Checked before moving on, because the error message of Property names the current
            // token, here IN. The other property conditions keep the same order.
            VexaIdentifier* property = Property(left);
            Advance();
            Expect(L"(");
            VexaPtr<VexaValueExpressionCollection> values(VexaValueExpressionCollection::Create());
            // The list needs at least one value: "IN ()" fails when Unary meets the closing
            // parenthesis.
            do {
                size_t const at = Cur().pos;
                // Unary is enough for literals, including negative ones: -5 arrives as a single
                // value, while -(5) is a negation node and is refused below.
                VexaPtr<VexaExpression> value = Unary();
                auto* literal = dynamic_cast<VexaValueExpression*>(value.get());
                if (!literal)
                    throw ParseError{at, L"an IN list holds literal values only"};
                values->Add(literal);
            } while (Accept(L","));
            Expect(L")");
            // No height is recorded, so the condition counts as 1 however many values it has. That
            // is why a long list fits here where a chain of OR would hit the limit.
            result = VexaPtr<VexaFilter>(VexaInCondition::Create(property, values.get()));
        } else if (IsWord(L"IS")) {
            VexaIdentifier* property = Property(left);
            Advance();
            // IS NOT NULL has no node of its own; the flag wraps the null condition in a NOT at
            // the end.
            negate = Accept(L"NOT");
            if (!Accept(L"NULL"))
                Fail(L"NULL");
            result = VexaPtr<VexaFilter>(VexaNullCondition::Create(property));
        } else if (IsWord(L"NULL")) {
            // "A NULL" is a short form with the same result as "A IS NULL".
            VexaIdentifier* property = Property(left);
            Advance();
            result = VexaPtr<VexaFilter>(VexaNullCondition::Create(property));
        } else if (IsWord(L"BEYOND") || IsWord(L"WITHINDISTANCE")) {
            VexaIdentifier* property = Property(left);
            // Has to be read before Advance, while the keyword is still the current token.
            auto const op = IsWord(L"BEYOND") ? VexaDistanceOperations_Beyond : VexaDistanceOperations_Within;
            Advance();
            VexaPtr<VexaExpression> geometry = Primary();
            // A sign is a separate symbol token, so a negative distance ends here as an error.
            if (Cur().kind != Tok::Number)
                Fail(L"a distance");
            double distance = 0.0;
            if (!vexatext::ParseReal(Cur().text, distance))
                throw ParseError{Cur().pos, L"distance out of range"};
            Advance();
            result = VexaPtr<VexaFilter>(VexaDistanceCondition::Create(property, op, geometry.get(), distance));
        } else {
            int op = -1;
            // Walks the enumeration by number, so the spatial operations must lie without gaps
            // between these two, and their keywords must be upper case to match.
            if (Cur().kind == Tok::Word)
                for (int i = VexaSpatialOperations_Contains; i <= VexaSpatialOperations_EnvelopeIntersects; ++i)
                    if (Upper(Cur().text) == VexaSpatialCondition::OperationKeyword(VexaSpatialOperations(i)))
                        op = i;
            // Also reached when nothing usable follows the expression at all, as in the filter
            // "A"; hence the message lists all the forms.
            if (op < 0)
                Fail(L"a comparison, LIKE, IN, IS NULL or a spatial operation");
            VexaIdentifier* property = Property(left);
            Advance();
            VexaPtr<VexaExpression> geometry = Primary();
            result =
                VexaPtr<VexaFilter>(VexaSpatialCondition::Create(property, VexaSpatialOperations(op), geometry.get()));
        }
        // A NOT LIKE 'x' is stored as NOT (A LIKE 'x'), so code that walks the tree meets the
        // negation only as a unary operator.
        if (negate) {
            VexaPtr<VexaFilter> inner = result;
            result = VexaPtr<VexaFilter>(VexaUnaryLogicalOperator::Create(inner.get(), VexaUnaryLogicalOperations_Not));
            Track(result.get(), {inner.get()});
        }
        return result;
    }

    // Returns a pointer borrowed from e, valid only while the caller holds e. A computed
    // identifier passes the first cast but is refused, as it names an expression and not a
    // property.
    VexaIdentifier* Property(VexaPtr<VexaExpression> const& e)
    {
        auto* id = dynamic_cast<VexaIdentifier*>(e.get());
        if (!id || dynamic_cast<VexaComputedIdentifier*>(id))
            throw ParseError{Cur().pos, L"the condition " + Describe(Cur()) + L" needs a property name before it"};
        return id;
    }

    // ---- expressions ----

    VexaPtr<VexaExpression> Expression()
    {
        Depth d(*this);
        VexaPtr<VexaExpression> left = Term();
        // Left to right, which matters for minus: 10 - 4 - 3 is (10 - 4) - 3 = 3. Multiplication
        // and division are already grouped inside Term.
        while (IsSymbol(L"+") || IsSymbol(L"-")) {
            auto const op = IsSymbol(L"+") ? VexaBinaryOperations_Add : VexaBinaryOperations_Subtract;
            Advance();
            VexaPtr<VexaExpression> right = Term();
            int const height = std::max(Height(left.get()), Height(right.get())) + 1;
            left = VexaPtr<VexaExpression>(VexaBinaryExpression::Create(left.get(), op, right.get()));
            SetHeight(left.get(), height);
        }
        return left;
    }

    VexaPtr<VexaExpression> Term()
    {
        VexaPtr<VexaExpression> left = Unary();
        // Operands come from Unary, so 2 * -3 needs no parentheses. As in Expression, the chain
        // grows to the left: 8 / 4 / 2 is (8 / 4) / 2 = 1.
        while (IsSymbol(L"*") || IsSymbol(L"/")) {
            auto const op = IsSymbol(L"*") ? VexaBinaryOperations_Multiply : VexaBinaryOperations_Divide;
            Advance();
            VexaPtr<VexaExpression> right = Unary();
            int const height = std::max(Height(left.get()), Height(right.get())) + 1;
            left = VexaPtr<VexaExpression>(VexaBinaryExpression::Create(left.get(), op, right.get()));
            SetHeight(left.get(), height);
        }
        return left;
    }

    VexaPtr<VexaExpression> Unary()
    {
        // Bounds a run of minus signs, each of which recurses once.
        Depth d(*this);
        if (!IsSymbol(L"-"))
            return Primary();
        Advance();
        // Only a number directly after the minus is folded into a literal; spaces between them do
        // not count. For --5 the inner call gives the literal -5 and the outer one a negation
        // around it.
        if (Cur().kind == Tok::Number)
            return Number(true);
        VexaPtr<VexaExpression> operand = Unary();
        VexaPtr<VexaExpression> result(VexaUnaryExpression::Create(VexaUnaryOperations_Negate, operand.get()));
        Track(result.get(), {operand.get()});
        return result;
    }

    // The token holds digits without a sign, so the caller passes the sign in. Integers get the
    // narrowest type: 2147483647 becomes an Int32 value and 2147483648 an Int64 value.
    VexaPtr<VexaExpression> Number(bool negative)
    {
        Token const t = Cur();
        Advance();
        bool const integral = t.text.find_first_of(L".eE") == std::wstring::npos;
        if (integral) {
            // Magnitude first, so that the smallest integers keep their type.
            uint64_t magnitude = 0;
            bool overflow = false;
            for (wchar_t c : t.text) {
                unsigned const digit = unsigned(c - L'0');
                // Tests before multiplying whether magnitude * 10 + digit would exceed 64 bits.
                // The loop may go on afterwards: unsigned arithmetic wraps without error and the
                // flag discards the result.
                if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
                    overflow = true;
                magnitude = magnitude * 10 + digit;
            }
            // The negative range reaches one further: -9223372036854775808 is an Int64 value,
            // while the same digits without the sign become a real.
            uint64_t const limit64 = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
            if (!overflow && magnitude <= limit64) {
                // Negated as unsigned, because 2^63 has no positive int64_t to negate.
                int64_t const value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
                if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
                    return VexaPtr<VexaExpression>(VexaInt32Value::Create(int32_t(value)));
                return VexaPtr<VexaExpression>(VexaInt64Value::Create(value));
            }
            // Beyond 64 bits: read as a real below.
        }
        double value = 0.0;
        // Fails for a magnitude too large for a double; one too small reads as zero.
        if (!vexatext::ParseReal(t.text, value))
            throw ParseError{t.pos, L"number out of range"};
        return VexaPtr<VexaExpression>(VexaDoubleValue::Create(negative ? -value : value));
    }

    VexaPtr<VexaExpression> Primary()
    {
        Token const t = Cur();
        switch (t.kind) {
        case Tok::Number: return Number(false);
        case Tok::String: Advance(); return VexaPtr<VexaExpression>(VexaStringValue::Create(t.text.c_str()));
        case Tok::Hex: Advance(); return Blob(t);
        // Goes past the keyword tests below, so "TRUE" or "AND" in double quotes is an ordinary
        // name.
        case Tok::Quoted: return IdentifierOrCall();
        case Tok::Word: break;
        case Tok::Symbol:
            if (t.text == L"(") {
                // Counts in addition to the Depth in Expression, so each pair of parentheses uses
                // up several levels. The parentheses leave no node; the grouping shows only in the
                // shape of the tree.
                Depth d(*this);
                Advance();
                VexaPtr<VexaExpression> inner = Expression();
                if (IsWord(L"AS"))
                    inner = ComputedIdentifier(inner);
                Expect(L")");
                return inner;
            }
            if (t.text == L":") {
                Advance();
                // The colon and the name are two tokens; quotes allow a parameter name that is not
                // a plain word.
                if (Cur().kind != Tok::Word && Cur().kind != Tok::Quoted)
                    Fail(L"a parameter name");
                std::wstring const name = Cur().text;
                Advance();
                return VexaPtr<VexaExpression>(VexaParameter::Create(name.c_str()));
            }
            Fail(L"a value, a property or a function");
            break;
        case Tok::End: Fail(L"a value, a property or a function");
        }
        std::wstring const word = Upper(t.text);
        if (word == L"TRUE" || word == L"FALSE") {
            Advance();
            return VexaPtr<VexaExpression>(VexaBooleanValue::Create(word == L"TRUE"));
        }
        if (word == L"NULL") {
            Advance();
            // NULL has no type in the text, so it becomes a string value made without a text; Call
            // recognises it through IsNull.
            return VexaPtr<VexaExpression>(VexaStringValue::Create());
        }
        // These words start a literal only when a string follows. Otherwise they fall through and
        // may name a property or a function.
        if ((word == L"DATE" || word == L"TIME" || word == L"TIMESTAMP") && Next().kind == Tok::String) {
            Advance();
            Token const s = Cur();
            Advance();
            return DateTime(word, s);
        }
        // Other keywords (DATE, the spatial operations) may name properties.
        static wchar_t const* const reserved[] = {L"AND", L"OR", L"NOT", L"IN", L"IS", L"LIKE", L"AS"};
        // As bare names these would make the operators ambiguous. Written in double quotes they
        // never get here.
        for (wchar_t const* r : reserved)
            if (word == r)
                Fail(L"a value, a property or a function");
        return IdentifierOrCall();
    }

    VexaPtr<VexaExpression> IdentifierOrCall()
    {
        Token const first = Cur();
        // A quoted name before "(" is a call too: the printer quotes
        // function names that are keywords or not plain words.
        if ((first.kind == Tok::Word || first.kind == Tok::Quoted) && Next().kind == Tok::Symbol && Next().text == L"(")
            return Call();
        // Each word or quoted name is one part: a quoted name keeps its dots.
        std::vector<std::wstring> parts{first.text};
        Advance();
        while (IsSymbol(L".")) {
            // Spaces around the dot do not matter, since the parts are separate tokens. A dotted
            // name cannot be called: the parenthesis after it is left for the caller to reject.
            Advance();
            if (Cur().kind != Tok::Word && Cur().kind != Tok::Quoted)
                Fail(L"a name after '.'");
            parts.push_back(Cur().text);
            Advance();
        }
        // Holds pointers into the strings of parts, which therefore must not change until Create
        // has returned.
        std::vector<wchar_t const*> list;
        for (auto const& p : parts)
            list.push_back(p.c_str());
        try {
            return VexaPtr<VexaExpression>(VexaIdentifier::Create(list.data(), static_cast<int>(list.size())));
        } catch (VexaException* e) {
            // The message is copied before Release, as the exception object may be gone
            // afterwards. The ParseError adds the position that the node class cannot know.
            std::wstring const message = e->GetExceptionMessage();
            e->Release();
            throw ParseError{first.pos, message};
        }
    }

    VexaPtr<VexaExpression> Call()
    {
        Token const name = Cur();
        // IdentifierOrCall has already seen the name and the parenthesis, so both are skipped
        // untested.
        Advance();
        Advance(); // '('
        VexaPtr<VexaExpressionCollection> args(VexaExpressionCollection::Create());
        // Stays 0 without arguments, which gives a call such as F() the height 1 of a leaf.
        int height = 0;
        if (!IsSymbol(L")")) {
            do {
                VexaPtr<VexaExpression> arg = Expression();
                args->Add(arg.get());
                height = std::max(height, Height(arg.get()));
            } while (Accept(L","));
        }
        Expect(L")");
        // Only the bare word makes a geometry literal; "GeomFromText"(...)
        // is a call of a function of that name.
        if (name.kind == Tok::Word && Upper(name.text) == L"GEOMFROMTEXT") {
            VexaPtr<VexaExpression> only;
            if (args->GetCount() == 1)
                only = VexaPtr<VexaExpression>(args->GetItem(0));
            // With no argument or several, only stays null and the cast gives null as well, so one
            // test covers a wrong count and a wrong type. GeomFromText(:p) is refused too, because
            // the geometry is built during parsing.
            auto* text = dynamic_cast<VexaStringValue*>(only.get());
            if (!text || text->IsNull())
                throw ParseError{name.pos, L"GeomFromText takes one text of a geometry"};
            return Geometry(name, text->GetString());
        }
        // The name is passed on as written, in its own case; nothing here checks that such a
        // function exists.
        VexaPtr<VexaExpression> call(VexaFunction::Create(name.text.c_str(), args.get()));
        SetHeight(call.get(), height + 1);
        return call;
    }

    VexaPtr<VexaExpression> Geometry(Token const& at, std::wstring const& wkt)
    {
        std::vector<uint8_t> bytes;
        try {
            // Read and encoded at once, so a malformed geometry is a parse error at the function
            // name rather than a failure on later use.
            bytes = vgf::Encode(vgf::FromWkt(wkt));
        } catch (VexaException* e) {
            std::wstring const message = e->GetExceptionMessage();
            e->Release();
            throw ParseError{at.pos, message};
        }
        VexaPtr<VexaByteArray> array(VexaByteArray::Create(bytes.data(), static_cast<int>(bytes.size())));
        return VexaPtr<VexaExpression>(VexaGeometryValue::Create(array.get()));
    }

    VexaPtr<VexaExpression> Blob(Token const& t)
    {
        // Checked first so that the loop below can read t.text[i + 1] without a range test.
        if (t.text.size() % 2 != 0)
            throw ParseError{t.pos, L"a hexadecimal literal needs two digits per byte"};
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < t.text.size(); i += 2) {
            int hi = HexDigit(t.text[i]);
            int lo = HexDigit(t.text[i + 1]);
            if (hi < 0 || lo < 0)
                throw ParseError{t.pos, L"invalid hexadecimal digit"};
            // Two digits make one byte, the high one first: 7F gives 7 * 16 + 15 = 127.
            bytes.push_back(uint8_t(hi * 16 + lo));
        }
        VexaPtr<VexaByteArray> array(VexaByteArray::Create(bytes.data(), static_cast<int>(bytes.size())));
        return VexaPtr<VexaExpression>(VexaBLOBValue::Create(array.get()));
    }

    // Gives 0 to 15, or -1 for any other character; Blob relies on the negative value.
    static int HexDigit(wchar_t c)
    {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'a' && c <= L'f')
            return c - L'a' + 10;
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        return -1;
    }

    // DATE 'yyyy-mm-dd', TIME 'hh:mm[:ss[.fff]]', TIMESTAMP 'yyyy-mm-dd hh:mm[:ss[.fff]]'.
    VexaPtr<VexaExpression> DateTime(std::wstring const& kind, Token const& s)
    {
        // Only the parts that the kind contains are set below; the others keep the initial state
        // of VexaDateTime.
        VexaDateTime dt;
        std::wstring const& text = s.text;
        size_t i = 0;
        auto fail = [&]() -> ParseError { return ParseError{s.pos, L"malformed " + kind + L" literal"}; };
        // Reads one to maxDigits digits from i and checks the range, so '2024-1-5' is accepted.
        // Digits beyond the maximum are left over and make the next step fail.
        auto number = [&](size_t maxDigits, int low, int high) {
            size_t const start = i;
            int v = 0;
            while (i < text.size() && IsDigit(text[i]) && i - start < maxDigits)
                v = v * 10 + (text[i++] - L'0');
            if (i == start || v < low || v > high)
                throw fail();
            return v;
        };
        auto expect = [&](wchar_t c) {
            if (i >= text.size() || text[i] != c)
                throw fail();
            ++i;
        };
        // A timestamp runs through both blocks, a date only through this one and a time only
        // through the next.
        if (kind != L"TIME") {
            dt.year = short(number(4, 0, 9999));
            expect(L'-');
            dt.month = static_cast<signed char>(number(2, 1, 12));
            expect(L'-');
            dt.day = static_cast<signed char>(number(2, 1, 31));
            if (kind == L"TIMESTAMP") {
                // Exactly one separator, a space or an upper-case T.
                if (i < text.size() && (text[i] == L' ' || text[i] == L'T'))
                    ++i;
                else
                    throw fail();
            }
        }
        if (kind != L"DATE") {
            dt.hour = static_cast<signed char>(number(2, 0, 23));
            expect(L':');
            dt.minute = static_cast<signed char>(number(2, 0, 59));
            if (i < text.size() && text[i] == L':') {
                ++i;
                size_t const start = i;
                // Collects digits and dots without checking their order; the conversion below
                // decides whether they form a number.
                while (i < text.size() && (IsDigit(text[i]) || text[i] == L'.'))
                    ++i;
                // The narrowing to char loses nothing, as only ASCII digits and dots were
                // collected.
                std::string digits(text.begin() + long(start), text.begin() + long(i));
                float seconds = -1.0f;
                auto const r = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
                // from_chars stops at the first character it cannot use, so 1.2.3 converts as 1.2
                // and is caught by the comparison with the end. A colon with nothing after it is
                // caught as empty.
                if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
                    !(seconds >= 0 && seconds < 62))
                    throw fail();
                dt.seconds = seconds;
            }
        }
        // Refuses anything after the last part, even a trailing space.
        if (i != text.size())
            throw fail();
        return VexaPtr<VexaExpression>(VexaDateTimeValue::Create(dt));
    }

    // Expects the cursor on AS, which the callers have tested. The name is a single part, and even
    // a keyword will do, since nothing else can follow AS.
    VexaPtr<VexaExpression> ComputedIdentifier(VexaPtr<VexaExpression> const& expr)
    {
        Advance(); // AS
        if (Cur().kind != Tok::Word && Cur().kind != Tok::Quoted)
            Fail(L"a name after AS");
        std::wstring const name = Cur().text;
        size_t const at = Cur().pos;
        Advance();
        try {
            VexaPtr<VexaExpression> named(VexaComputedIdentifier::Create(name.c_str(), expr.get()));
            Track(named.get(), {expr.get()});
            return named;
        } catch (VexaException* e) {
            std::wstring const message = e->GetExceptionMessage();
            e->Release();
            throw ParseError{at, message};
        }
    }

    // Heights of the nodes made so far (leaves are 1). Chains such as
    // a + b + c grow the tree without recursion in the parser, so the height
    // is tracked here to keep every later walk over the tree bounded.
    int Height(void const* node) const
    {
        // Nodes without an entry count as leaves. Besides literals and names, these are the
        // conditions for which no height is recorded.
        auto const it = m_heights.find(node);
        return it == m_heights.end() ? 1 : it->second;
    }

    // Nodes with a height stay alive until the parse ends, so that no new
    // node can take the address of a freed one.
    void SetHeight(VexaIDisposable* node, int height)
    {
        // Checked before the node is recorded. For a chain the current token is the one after the
        // last operand, so the position shows where the limit was passed.
        if (height > VexaTextParser::kMaxDepth)
            throw ParseError{Cur().pos, L"nested too deeply or too long; use IN for long lists of values"};
        m_keep.push_back(VexaPtr<VexaIDisposable>::Share(node));
        // The key is the bare address. Height is called with pointers to derived types, so lookups
        // work only while converting them to VexaIDisposable leaves the address unchanged.
        m_heights[node] = height;
    }

    void Track(VexaIDisposable* node, std::initializer_list<void const*> children)
    {
        // One more than the highest child: a comparison of two leaves gets 2, and a NOT around it
        // 3.
        int height = 0;
        for (void const* c : children)
            height = std::max(height, Height(c));
        SetHeight(node, height + 1);
    }

    std::vector<Token> m_tokens;
    size_t m_at = 0;
    // Current nesting of Depth objects, which is separate from the tree heights in m_heights.
    int m_depth = 0;
    std::unordered_map<void const*, int> m_heights;
    std::vector<VexaPtr<VexaIDisposable>> m_keep;
    // Despite the name this is the furthest error of the dropped attempts, not the earliest.
    ParseError m_firstError{0, L""};
};

[[noreturn]] void Report(std::wstring const& what, std::wstring const& text, ParseError const& e)
{
    // An error position is at most the length of the text, so substr cannot throw. At the very end
    // the excerpt is empty and the "near" part is left out.
    std::wstring excerpt = text.substr(e.pos, 30);
    // Offsets count from zero, the reported position from one: offset 15 is shown as 16.
    std::wstring message = what + L" parse error at position " + std::to_wstring(e.pos + 1) + L": " + e.message;
    if (!excerpt.empty())
        message += L", near \"" + excerpt + L"\"";
    message += L".";
    throw VexaException::Create(message.c_str());
}

std::wstring CheckedText(wchar_t const* text, wchar_t const* what)
{
    if (!text)
        throw VexaException::Create((std::wstring(what) + L" parse error: no text.").c_str());
    std::wstring s(text);
    // Tested before any token is made, so the limit also bounds the memory for tokens. A text of
    // exactly the maximum length still passes.
    if (s.size() > VexaTextParser::kMaxTextLength)
        throw VexaException::Create((std::wstring(what) + L" parse error: text too long.").c_str());
    return s;
}

} // namespace

VexaFilter* VexaTextParser::ParseFilter(wchar_t const* text)
{
    std::wstring const s = CheckedText(text, L"Filter");
    try {
        // Built inside the try because the constructor runs the lexer. The parser dies on return
        // and drops its own references; Detach hands the result to the caller, who then owns it.
        Parser p(s);
        return p.WholeFilter().Detach();
    } catch (ParseError const& e) {
        // Does not return, so no path leaves the function without a value. The offsets in e refer
        // to s, which is why the same string is passed on.
        Report(L"Filter", s, e);
    }
}

VexaExpression* VexaTextParser::ParseExpression(wchar_t const* text)
{
    std::wstring const s = CheckedText(text, L"Expression");
    try {
        Parser p(s);
        // Same ownership as in ParseFilter: the caller has to release the result. An exception
        // from a node class that was not turned into a ParseError passes through unchanged.
        return p.WholeExpression().Detach();
    } catch (ParseError const& e) {
        Report(L"Expression", s, e);
    }
}
