#pragma once

// Reads the text forms of filters and expressions (internal; reached through
// VexaFilter::Parse and VexaExpression::Parse).

#include <cstddef>

class VexaExpression;
class VexaFilter;

class VexaTextParser {
public:
    VexaTextParser() = delete;

    // Both throw a VexaException naming the position of the first error.
    static VexaFilter* ParseFilter(wchar_t const* text);
    static VexaExpression* ParseExpression(wchar_t const* text);

    // Texts longer than this are refused; trees nested deeper are refused.
    static constexpr size_t kMaxTextLength = 16u << 20;
    static constexpr int kMaxDepth = 1000;
};
