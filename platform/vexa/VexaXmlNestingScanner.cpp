/*
 * Runs a byte-driven state machine over XML text, keeping a few counters and at most two bytes of
 * look-back, so its memory use does not grow with the input. The place within the markup lives in
 * members rather than locals, which lets one Feed call end inside a tag, a quote or "<!--" and the
 * next one resume there. Open picks the kind of markup after '<', and each kind has its own rule
 * for the '>' that leads back to Text. Counters are not reset between calls, so a second document
 * needs a new scanner.
 */
#include "VexaXmlNestingScanner.h"

bool VexaXmlNestingScanner::LooksLikeXml(const uint8_t* data, size_t size)
{
    size_t i = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        i = 3;
    // The bound is tested before the byte is read, so empty input, or white space alone, gives
    // false without a read past the end.
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i < size && data[i] == '<';
}

bool VexaXmlNestingScanner::Feed(const uint8_t* data, size_t size, uint32_t limit)
{
    static const char CommentOpen[] = "--";
    static const char CDataOpen[] = "[CDATA[";
    for (size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        switch (state_) {
        case State::Text:
            if (c == '<')
                state_ = State::Open;
            break;
        case State::Open:
            if (c == '/') {
                state_ = State::EndTag;
            } else if (c == '?') {
                state_ = State::Instruction;
                // Clearing the look-back keeps the '?' of the opening from pairing with a
                // following '>', so "<?>" does not end the instruction.
                last_ = 0;
            } else if (c == '!') {
                state_ = State::Bang;
                bangLength_ = 0;
                last_ = 0;
            } else {
                state_ = State::StartTag;
                quote_ = 0;
                last_ = c;
                tagAttributes_ = 0;
                ++elements_;
            }
            break;
        case State::EndTag:
            if (c == '>') {
                // depth_ is unsigned: without this test a stray end tag would wrap it from 0 to
                // 4294967295.
                if (depth_ > 0)
                    --depth_;
                state_ = State::Text;
            }
            break;
        case State::StartTag:
            if (quote_) {
                if (c == quote_) {
                    quote_ = 0;
                } else if (++valueLength_ > longestValue_) {
                    longestValue_ = valueLength_;
                }
            } else if (c == '"' || c == '\'') {
                quote_ = c;
                valueLength_ = 0;
            } else if (c == '=') {
                // An '=' outside quotes stands for one attribute: <a b="1" c="x=y"> counts two.
                ++attributes_;
                if (++tagAttributes_ > mostAttributes_)
                    mostAttributes_ = tagAttributes_;
            } else if (c == '>') {
                state_ = State::Text;
                // last_ holds the last byte outside quotes that is no white space, quote or '=',
                // so <a b="/"> opens a level while <a / > does not. Empty elements add to
                // elements_ but not to the depth.
                if (last_ != '/') {
                    ++depth_;
                    if (depth_ > deepest_)
                        deepest_ = depth_;
                    // A depth equal to limit passes: with limit 2, "<a><b><c>" returns false at
                    // the '>' of the third tag, after deepest_ became 3.
                    if (depth_ > limit)
                        return false;
                }
            } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                last_ = c;
            }
            break;
        case State::Instruction:
            if (c == '>' && last_ == '?')
                state_ = State::Text;
            last_ = c;
            break;
        case State::Bang:
            // "<!--" opens a comment, "<![CDATA[" a section; anything else
            // is a declaration.
            if (bangLength_ == 0)
                last_ = c;
            // The first byte after "<!" stays in last_ and decides which of the two openings the
            // later bytes are compared with.
            if (bangLength_ < 2 && c == CommentOpen[bangLength_] && last_ == '-') {
                if (++bangLength_ == 2) {
                    state_ = State::Comment;
                    last_ = beforeLast_ = 0;
                }
            } else if (bangLength_ < 7 && c == CDataOpen[bangLength_] && last_ == '[') {
                if (++bangLength_ == 7) {
                    state_ = State::CData;
                    last_ = beforeLast_ = 0;
                }
            } else {
                // "<![" of a conditional section already opened a subset.
                subset_ = bangLength_ > 0 && last_ == '[' ? 1 : 0;
                state_ = State::Declaration;
                quote_ = 0;
                // At i == 0 the unsigned index wraps and the loop's ++i brings it back to 0, so
                // this also works on a piece's first byte.
                --i; // this byte belongs to the declaration
            }
            break;
        case State::Comment:
            if (c == '>' && last_ == '-' && beforeLast_ == '-')
                state_ = State::Text;
            beforeLast_ = last_;
            last_ = c;
            break;
        case State::CData:
            if (c == '>' && last_ == ']' && beforeLast_ == ']')
                state_ = State::Text;
            beforeLast_ = last_;
            last_ = c;
            break;
        case State::Declaration:
            if (quote_) {
                if (c == quote_)
                    quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '[') {
                ++subset_;
            } else if (c == ']') {
                if (subset_ > 0)
                    --subset_;
            } else if (c == '>' && subset_ == 0) {
                state_ = State::Text;
            }
            break;
        }
    }
    return true;
}
