/*
 * An incremental JSON parser: JSON_parser_char pushes one byte at a time through a state machine,
 * which reports containers, keys and values to a callback as soon as they are complete. Nesting is
 * kept on an explicit stack instead of by recursion, and the text of the current string, key or
 * number gathers in one buffer that is reused for the next. A number or literal has no closing
 * mark of its own, so it is reported only when a later byte shows that it has ended. The first
 * refused byte, or a callback that returns 0, fails the parser for good. A caller creates a
 * parser, feeds it the bytes, asks JSON_parser_end whether the document was complete, and destroys
 * it.
 */
#include "JSON_parser.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace zyl {

namespace {

// Where the parser stands between bytes.
enum State : unsigned char {
    S_START,        // before the top-level object or array
    S_DONE,         // after it: only white space and comments
    S_VALUE,        // a value must follow (after ":" or "," in an array)
    S_ARRAY_FIRST,  // after "[": a value or "]"
    S_OBJECT_FIRST, // after "{": a key or "}"
    S_KEY,          // after "," in an object: a key
    S_COLON,        // after a key
    S_AFTER_VALUE,  // "," or the closing bracket or brace
    S_AFTER_SCALAR, // a number or literal ended by white space, not yet reported
    S_STRING,
    S_ESCAPE,
    S_HEX,           // inside the four digits of "\u"
    S_NUM_MINUS,     // "-"
    S_NUM_ZERO,      // a leading "0"
    S_NUM_INT,       // integer digits
    S_NUM_POINT,     // "." awaiting a digit
    S_NUM_FRAC,      // fraction digits
    S_NUM_E,         // "e" awaiting a sign or digit
    S_NUM_ESIGN,     // exponent sign awaiting a digit
    S_NUM_EXP,       // exponent digits
    S_LITERAL,       // inside true, false or null
    S_COMMENT_SLASH, // "/" awaiting "*"
    S_COMMENT,       // inside a comment
    S_COMMENT_STAR,  // "*" inside a comment
};

// What each stack entry stands for. M_DONE is the bottom entry, below the top-level container. An
// object alternates between two modes: in {"a":1,"b":2} it starts as M_KEY, becomes M_OBJECT at
// ":", M_KEY again at "," and M_OBJECT at the second ":". That lets AfterValueByte tell from the
// stack alone what a comma leads to.
enum Mode : signed char { M_DONE, M_ARRAY, M_KEY, M_OBJECT };

// Up to 3499 bytes of text plus the terminator fit without an allocation; the next byte moves the
// text to the heap.
const size_t kInlineBuffer = 3500;
const int kInlineStack = 128;

bool IsWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Numbers must be read with "." as the decimal point whatever locale the program has set; under
// one with a decimal comma, plain strtod would stop reading "1.5" after the 1. The locale object
// is made once, on first use, and kept for the life of the process.
locale_t CLocale()
{
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}

} // namespace

// The state of one parse. It serves a single document, since nothing leads from S_DONE back to
// S_START.
struct JSON_parser_struct {
    JSON_parser_callback callback = nullptr;
    void* context = nullptr;
    bool allowComments = false;
    bool floatsAsText = false;
    bool failed = false; // after an error every byte is refused

    State state = S_START;
    // The state to resume once a comment closes, so that a comment changes nothing about what may
    // follow it.
    State afterComment = S_START;
    int kind = JSON_T_NONE; // of the value being collected
    // The literal being matched and the index of its next expected character; its bytes are
    // compared here and never enter the buffer.
    const char* literal = nullptr;
    int literalPos = 0;
    int hexDigits = 0;
    unsigned hexValue = 0;
    unsigned pendingHigh = 0; // a high surrogate waiting for its low half

    Mode inlineStack[kInlineStack];
    // Points into the object itself until the nesting outgrows the inline array; the destructor
    // and Push compare the two to know whether there is heap memory to free. The text buffer works
    // the same way.
    Mode* stack = inlineStack;
    int stackCapacity = kInlineStack;
    int depthLimit = 0; // 0: none
    int top = -1;

    char inlineBuffer[kInlineBuffer];
    char* buffer = inlineBuffer;
    size_t bufferCapacity = kInlineBuffer;
    size_t bufferLength = 0;

    ~JSON_parser_struct()
    {
        if (stack != inlineStack)
            std::free(stack);
        if (buffer != inlineBuffer)
            std::free(buffer);
    }

    // Returns false at the depth limit or when memory runs out, and leaves the stack as it was in
    // both cases. The M_DONE entry counts towards the limit, so a limit of 127 admits 126 nested
    // containers.
    bool Push(Mode mode)
    {
        if (depthLimit > 0 && top + 1 >= depthLimit)
            return false;
        if (top + 1 >= stackCapacity) {
            int grown = stackCapacity * 2;
            Mode* bigger = static_cast<Mode*>(std::malloc(sizeof(Mode) * grown));
            if (!bigger)
                return false;
            std::memcpy(bigger, stack, sizeof(Mode) * (top + 1));
            if (stack != inlineStack)
                std::free(stack);
            stack = bigger;
            stackCapacity = grown;
        }
        stack[++top] = mode;
        return true;
    }

    // Removes the innermost entry only if it has the expected mode; on a mismatch nothing changes,
    // which lets CloseContainer try two modes in turn.
    bool Pop(Mode mode)
    {
        if (top < 0 || stack[top] != mode)
            return false;
        --top;
        return true;
    }

    bool Append(char c)
    {
        // One byte for this character and one for the terminator.
        if (bufferLength + 2 > bufferCapacity) {
            size_t grown = bufferCapacity * 2;
            // The inline array cannot be passed to realloc, so the first growth allocates and
            // copies by hand. If either call fails, the old buffer is still owned and the
            // destructor frees it.
            char* bigger = buffer == inlineBuffer ? static_cast<char*>(std::malloc(grown))
                                                  : static_cast<char*>(std::realloc(buffer, grown));
            if (!bigger)
                return false;
            if (buffer == inlineBuffer)
                std::memcpy(bigger, inlineBuffer, bufferLength);
            buffer = bigger;
            bufferCapacity = grown;
        }
        buffer[bufferLength++] = c;
        return true;
    }

    // Encodes a code point as one to four bytes of UTF-8. U+20AC, for instance, takes the
    // three-byte branch and gives E2 82 AC. FinishEscape keeps lone surrogates from getting here.
    bool AppendCodePoint(unsigned cp)
    {
        if (cp < 0x80)
            return Append(static_cast<char>(cp));
        if (cp < 0x800)
            return Append(static_cast<char>(0xC0 | (cp >> 6))) && Append(static_cast<char>(0x80 | (cp & 0x3F)));
        if (cp < 0x10000)
            return Append(static_cast<char>(0xE0 | (cp >> 12))) &&
                   Append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))) &&
                   Append(static_cast<char>(0x80 | (cp & 0x3F)));
        return Append(static_cast<char>(0xF0 | (cp >> 18))) && Append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F))) &&
               Append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))) && Append(static_cast<char>(0x80 | (cp & 0x3F)));
    }

    // Without a callback every event counts as accepted, so the parser then merely checks the
    // syntax.
    bool Report(int what, const JSON_parser_value* value) { return !callback || callback(context, what, value) != 0; }

    // Reports the collected string, number or literal and empties the buffer.
    bool ReportCollected()
    {
        JSON_parser_value value = {};
        // Append keeps one byte spare for this terminator, even when the buffer is otherwise full.
        buffer[bufferLength] = '\0';
        int what = kind;
        if (what == JSON_T_INTEGER) {
            // Both checks matter: 9223372036854775807 is still an integer, while
            // 9223372036854775808 is out of range and goes on as a float.
            auto [end, ec] = std::from_chars(buffer, buffer + bufferLength, value.integer);
            if (ec != std::errc() || end != buffer + bufferLength)
                what = JSON_T_FLOAT; // beyond 64 bits: keep it as a real
        }
        if (what == JSON_T_FLOAT) {
            if (floatsAsText) {
                value.text = buffer;
                value.length = bufferLength;
            } else {
                value.real = strtod_l(buffer, nullptr, CLocale());
            }
        } else if (what == JSON_T_STRING || what == JSON_T_KEY) {
            value.text = buffer;
            value.length = bufferLength;
        }
        bool ok = Report(what, what == JSON_T_NULL || what == JSON_T_TRUE || what == JSON_T_FALSE ? nullptr : &value);
        bufferLength = 0;
        // AfterValueByte takes a kind other than JSON_T_NONE as a value still to be reported;
        // without this reset the value would be reported twice.
        kind = JSON_T_NONE;
        return ok;
    }

    // The state that follows a finished value in the innermost level.
    State AfterValue() const { return stack[top] == M_DONE ? S_DONE : S_AFTER_VALUE; }

    // The nesting limit is checked before the start is reported, so that a
    // callback never sees more open containers than the limit allows.
    bool OpenContainer(bool isArray)
    {
        if (!Push(isArray ? M_ARRAY : M_KEY))
            return false;
        if (!Report(isArray ? JSON_T_ARRAY_BEGIN : JSON_T_OBJECT_BEGIN, nullptr))
            return false;
        state = isArray ? S_ARRAY_FIRST : S_OBJECT_FIRST;
        return true;
    }

    // The closing bracket must match the open container before its end is
    // reported: "[}" is an error, not the end of an object inside an array.
    bool CloseContainer(bool isArray)
    {
        // An object closes from expecting a value (after one) or a key ("{}").
        if (isArray ? !Pop(M_ARRAY) : !(Pop(M_OBJECT) || Pop(M_KEY)))
            return false;
        // The entry is already popped here, so AfterValue below looks at the enclosing container,
        // or at M_DONE when the top-level one has just closed.
        if (!Report(isArray ? JSON_T_ARRAY_END : JSON_T_OBJECT_END, nullptr))
            return false;
        state = AfterValue();
        return true;
    }

    // Starts the value whose first byte is c, where a value may begin.
    bool BeginValue(int c)
    {
        // Only numbers put their first byte into the buffer: the opening quote is no part of a
        // string's text, and a literal is known by its kind alone.
        switch (c) {
        case '{': return OpenContainer(false);
        case '[': return OpenContainer(true);
        case '"':
            kind = JSON_T_STRING;
            state = S_STRING;
            return true;
        case '-':
            kind = JSON_T_INTEGER;
            state = S_NUM_MINUS;
            return Append('-');
        case 't':
            kind = JSON_T_TRUE;
            literal = "true";
            break;
        case 'f':
            kind = JSON_T_FALSE;
            literal = "false";
            break;
        case 'n':
            kind = JSON_T_NULL;
            literal = "null";
            break;
        default:
            // This also refuses "]" after a comma, so "[1,]" is an error; an empty array is closed
            // in Feed before it gets here.
            if (!IsDigit(c))
                return false;
            kind = JSON_T_INTEGER;
            state = c == '0' ? S_NUM_ZERO : S_NUM_INT;
            return Append(static_cast<char>(c));
        }
        // The first letter has already been matched by the switch.
        literalPos = 1;
        state = S_LITERAL;
        return true;
    }

    // c follows a complete value (or white space after a number or literal).
    bool AfterValueByte(int c)
    {
        // Reports a number or literal that was waiting for its end. This has to come before the
        // comma or bracket is handled, or the end of a container would reach the callback ahead of
        // its last value. After a string or container nothing is waiting.
        if (kind != JSON_T_NONE && (c == ',' || c == ']' || c == '}' || c == '/')) {
            if (!ReportCollected())
                return false;
        }
        if (IsWhite(c))
            return true;
        // The value was reported above, so the comment returns to S_AFTER_VALUE even when it began
        // in S_AFTER_SCALAR.
        if (c == '/')
            return OpenComment(S_AFTER_VALUE);
        if (c == ',') {
            if (stack[top] == M_OBJECT) {
                // The object expects a key again, and S_KEY, unlike S_OBJECT_FIRST, does not
                // accept "}", so a trailing comma is refused.
                stack[top] = M_KEY;
                state = S_KEY;
                return true;
            }
            if (stack[top] == M_ARRAY) {
                state = S_VALUE;
                return true;
            }
            return false;
        }
        if (c == ']')
            return CloseContainer(true);
        if (c == '}')
            return CloseContainer(false);
        return false;
    }

    bool OpenComment(State back)
    {
        if (!allowComments)
            return false;
        afterComment = back;
        state = S_COMMENT_SLASH;
        return true;
    }

    // A number's text may end here: a terminator or white space.
    bool EndScalar(int c)
    {
        if (IsWhite(c)) {
            state = S_AFTER_SCALAR;
            return true;
        }
        // The byte that ends a number is itself a comma, bracket or slash and must be handled at
        // once, as it is not fed again. Any other byte is refused there, which is how "01" and
        // "truex" fail.
        state = S_AFTER_VALUE;
        return AfterValueByte(c);
    }

    bool FinishEscape(unsigned code)
    {
        if (pendingHigh) {
            if (code < 0xDC00 || code > 0xDFFF)
                return false;
            unsigned cp = 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00);
            pendingHigh = 0;
            return AppendCodePoint(cp);
        }
        if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            pendingHigh = code;
            return true;
        }
        return AppendCodePoint(code);
    }

    // Advances the machine by one byte and returns false if it cannot stand here. Bytes are
    // expected as 0 to 255: a UTF-8 byte passed as a negative char is refused at once.
    bool Feed(int c)
    {
        if (c < 0 || c > 255)
            return false;
        // Control characters other than tab, line feed and carriage return
        // are refused wherever they stand, inside strings and comments too.
        if (c < 0x20 && !IsWhite(c))
            return false;
        // Bytes outside ASCII can only be text, so they are accepted in strings and comments
        // alone.
        if (c >= 0x80 && state != S_STRING && state != S_COMMENT && state != S_COMMENT_STAR)
            return false;

        switch (state) {
        case S_START:
        case S_DONE:
            if (IsWhite(c))
                return true;
            if (c == '/')
                return OpenComment(state);
            // The top-level value must be an object or array; a bare number or string is refused.
            if (state == S_START && (c == '{' || c == '['))
                return OpenContainer(c == '[');
            return false;
        case S_VALUE:
        case S_ARRAY_FIRST:
            if (IsWhite(c))
                return true;
            if (c == '/')
                return OpenComment(state);
            if (c == ']' && state == S_ARRAY_FIRST)
                return CloseContainer(true);
            return BeginValue(c);
        case S_OBJECT_FIRST:
        case S_KEY:
            if (IsWhite(c))
                return true;
            if (c == '/')
                return OpenComment(state);
            if (c == '}' && state == S_OBJECT_FIRST)
                return CloseContainer(false);
            if (c != '"')
                return false;
            kind = JSON_T_KEY;
            state = S_STRING;
            return true;
        case S_COLON:
            if (IsWhite(c))
                return true;
            if (c == '/')
                return OpenComment(state);
            if (c != ':')
                return false;
            // From here the object is past its key, so the next comma leads to another key and "}"
            // may close it.
            stack[top] = M_OBJECT;
            state = S_VALUE;
            return true;
        case S_AFTER_VALUE:
        case S_AFTER_SCALAR: return AfterValueByte(c);
        case S_STRING:
            // After a high surrogate only another escape may follow, and S_ESCAPE then insists on
            // "u"; even the closing quote is refused.
            if (pendingHigh && c != '\\')
                return false;
            if (c == '\\') {
                state = S_ESCAPE;
                return true;
            }
            if (c == '"') {
                // Has to be read first, because ReportCollected resets kind.
                bool isKey = kind == JSON_T_KEY;
                if (!ReportCollected())
                    return false;
                state = isKey ? S_COLON : AfterValue();
                return true;
            }
            // Tab, line feed and carriage return pass the general check above as white space, but
            // inside a string they must be written as escapes.
            if (c < 0x20)
                return false;
            return Append(static_cast<char>(c));
        case S_ESCAPE: {
            if (pendingHigh && c != 'u')
                return false;
            char out;
            switch (c) {
            case '"': out = '"'; break;
            case '\\': out = '\\'; break;
            case '/': out = '/'; break;
            case 'b': out = '\b'; break;
            case 'f': out = '\f'; break;
            case 'n': out = '\n'; break;
            case 'r': out = '\r'; break;
            case 't': out = '\t'; break;
            case 'u':
                hexDigits = 0;
                hexValue = 0;
                state = S_HEX;
                return true;
            default: return false;
            }
            state = S_STRING;
            return Append(out);
        }
        case S_HEX: {
            int v = HexValue(c);
            if (v < 0)
                return false;
            hexValue = hexValue * 16 + static_cast<unsigned>(v);
            if (++hexDigits < 4)
                return true;
            state = S_STRING;
            return FinishEscape(hexValue);
        }
        case S_NUM_MINUS:
            if (!IsDigit(c))
                return false;
            state = c == '0' ? S_NUM_ZERO : S_NUM_INT;
            return Append(static_cast<char>(c));
        case S_NUM_ZERO:
        case S_NUM_INT:
            // No digit may follow a leading zero, so only S_NUM_INT takes more of them.
            if (IsDigit(c) && state == S_NUM_INT)
                return Append(static_cast<char>(c));
            if (c == '.') {
                kind = JSON_T_FLOAT;
                state = S_NUM_POINT;
                return Append('.');
            }
            if (c == 'e' || c == 'E') {
                kind = JSON_T_FLOAT;
                state = S_NUM_E;
                return Append(static_cast<char>(c));
            }
            return EndScalar(c);
        case S_NUM_POINT:
            if (!IsDigit(c))
                return false;
            state = S_NUM_FRAC;
            return Append(static_cast<char>(c));
        case S_NUM_FRAC:
            if (IsDigit(c))
                return Append(static_cast<char>(c));
            if (c == 'e' || c == 'E') {
                state = S_NUM_E;
                return Append(static_cast<char>(c));
            }
            return EndScalar(c);
        case S_NUM_E:
            if (c == '+' || c == '-') {
                state = S_NUM_ESIGN;
                return Append(static_cast<char>(c));
            }
            // The sign is optional, but at least one exponent digit is required with or without
            // it.
            [[fallthrough]];
        case S_NUM_ESIGN:
            if (!IsDigit(c))
                return false;
            state = S_NUM_EXP;
            return Append(static_cast<char>(c));
        case S_NUM_EXP:
            if (IsDigit(c))
                return Append(static_cast<char>(c));
            return EndScalar(c);
        case S_LITERAL:
            // The literal is complete once its terminator is reached; the byte at hand is then the
            // one after it.
            if (literal[literalPos] != '\0') {
                if (c != literal[literalPos])
                    return false;
                ++literalPos;
                return true;
            }
            return EndScalar(c);
        case S_COMMENT_SLASH:
            if (c != '*')
                return false;
            state = S_COMMENT;
            return true;
        case S_COMMENT:
            if (c == '*')
                state = S_COMMENT_STAR;
            return true;
        case S_COMMENT_STAR:
            if (c == '/')
                state = afterComment;
            else if (c != '*')
                state = S_COMMENT;
            return true;
        }
        return false;
    }
};

// Sets the defaults: no callback, no comments, floats as numbers and a depth of 127, which fits
// the inline stack.
void JSON_parser_config_init(JSON_parser_config* config)
{
    if (!config)
        return;
    std::memset(config, 0, sizeof(*config));
    config->depth = 127;
}

JSON_parser JSON_parser_create(const JSON_parser_config* config)
{
    JSON_parser_config defaults;
    JSON_parser_config_init(&defaults);
    if (!config)
        config = &defaults;

    JSON_parser parser = new JSON_parser_struct;
    // A depth of 0 is raised to 1, while a negative one sets no limit and lets the stack double as
    // needed.
    int depth = config->depth == 0 ? 1 : config->depth;
    if (depth > 0) {
        parser->depthLimit = depth;
        if (depth > kInlineStack) {
            // A stack sized for the whole limit up front never has to grow in Push.
            parser->stack = static_cast<Mode*>(std::malloc(sizeof(Mode) * depth));
            if (!parser->stack) {
                parser->stack = parser->inlineStack;
                delete parser;
                return nullptr;
            }
            parser->stackCapacity = depth;
        }
    }
    // AfterValue and AfterValueByte read stack[top] without a check, so this bottom entry has to
    // be there before the first byte.
    parser->Push(M_DONE);
    parser->callback = config->callback;
    parser->context = config->context;
    parser->allowComments = config->allowComments != 0;
    parser->floatsAsText = config->floatsAsText != 0;
    return parser;
}

// Returns 1 if the byte was accepted and 0 from the first error on. Acceptance does not mean that
// the value has been reported yet.
int JSON_parser_char(JSON_parser parser, int byte)
{
    if (!parser || parser->failed)
        return 0;
    if (parser->Feed(byte))
        return 1;
    parser->failed = true;
    return 0;
}

// Returns 1 only if the top-level container was closed and no comment is left open. It succeeds
// once: with the bottom entry gone, a second call returns 0.
int JSON_parser_end(JSON_parser parser)
{
    if (!parser || parser->failed || parser->state != S_DONE || parser->top != 0)
        return 0;
    parser->top = -1;
    return 1;
}

// Can be called at any point, also in the middle of a document or after an error; null is ignored.
void JSON_parser_destroy(JSON_parser parser)
{
    delete parser;
}

} // namespace zyl
