#pragma once

namespace XML {

// What the hardened reader accepts. Whatever the limits, a document never
// makes the reader open a file or connect anywhere: external DTDs, external
// entities and schema locations are never read.
struct XmlParserLimits {
    // Entity references the reader expands in one document before it stops
    // (internal entities can only be declared in a DOCTYPE).
    unsigned entityExpansionLimit = 10000;
    // Deepest element nesting accepted (the root element is depth 1).
    unsigned maxDepth = 256;
    // Longest attribute value (in the document's bytes) and most attributes
    // on one element: the reader holds an element's attributes whole before
    // it reports the element, so these are checked on the bytes before the
    // reader takes them.
    unsigned maxAttributeBytes = 65536;
    unsigned maxAttributesPerElement = 1024;
    // A document with a DOCTYPE is refused unless this is false; then its
    // internal subset is read (entities it declares expand, up to the limit
    // above) and an external subset is still never opened.
    bool refuseDoctype = true;
};

} // namespace XML
