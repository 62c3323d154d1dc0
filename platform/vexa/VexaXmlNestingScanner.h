#pragma once

#include <cstddef>
#include <cstdint>

#include "vexa_export.h"

// Measures how deeply the elements of an XML text nest and counts its
// elements and attributes, in one pass over its bytes fed in pieces of any
// size, without building anything: a pass before a reader that descends
// recursively into nested elements (a file nested deeply enough would
// exhaust the stack) or builds a document tree in memory (many small
// elements cost tens of times their size). Comments, CDATA sections,
// processing instructions and declarations (with their internal subset) are
// skipped; quoted attribute values may hold '>'. Tolerant of damaged text:
// it measures the nesting that a lenient parser would see, never fails.
class VEXA_EXPORT VexaXmlNestingScanner {
public:
    // Whether text beginning with these bytes is XML (an optional UTF-8
    // byte order mark and white space, then '<').
    static bool LooksLikeXml(const uint8_t* data, size_t size);

    // Feeds the next bytes; false once the nesting went beyond limit (the
    // scan stops there).
    bool Feed(const uint8_t* data, size_t size, uint32_t limit);
    uint32_t DeepestLevel() const { return deepest_; }
    // Start tags (empty ones included) and their attributes seen so far.
    uint64_t Elements() const { return elements_; }
    uint64_t Attributes() const { return attributes_; }
    // The longest attribute value in bytes (the one still open counted as
    // far as it came) and the most attributes one start tag had so far: a
    // reader builds each value and each element's attribute list whole.
    uint64_t LongestAttributeValue() const { return longestValue_; }
    uint64_t MostAttributesOnAnElement() const { return mostAttributes_; }

private:
    enum class State { Text, Open, EndTag, StartTag, Instruction, Bang, Comment, CData, Declaration };
    State state_ = State::Text;
    uint32_t depth_ = 0;
    uint32_t deepest_ = 0;
    uint64_t elements_ = 0;
    uint64_t attributes_ = 0;
    uint64_t valueLength_ = 0; // bytes of the attribute value being read
    uint64_t longestValue_ = 0;
    uint64_t tagAttributes_ = 0; // attributes of the start tag being read
    uint64_t mostAttributes_ = 0;
    char quote_ = 0;      // the quote a start tag or declaration is inside, or 0
    char last_ = 0;       // the previous byte of a tag, instruction or section
    char beforeLast_ = 0; // the one before it
    int bangLength_ = 0;  // bytes after "<!" seen while telling its kind
    int subset_ = 0;      // '[' levels of a declaration's internal subset
};
