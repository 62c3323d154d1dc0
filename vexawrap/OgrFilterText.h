#pragma once

#include <string>

class VexaFilter;

namespace vexa {

// The attribute filter text that OGR receives for a filter of the data
// access layer. OGR gets nothing but the text that the layer's printer writes
// for a parsed filter tree (identifiers quoted, literals escaped), and only
// for trees that OGR SQL can evaluate: logic, comparisons, IN and NULL tests
// over properties, literals and arithmetic. Database drivers pass the text on
// as native SQL, so function calls, parameters, geometry and large-object
// literals and spatial conditions are refused rather than sent.
class OgrFilterText {
public:
    // true with the UTF-8 text in out; false with the reason in error.
    static bool Make(VexaFilter* filter, std::string& out, std::wstring& error);
};

} // namespace vexa
