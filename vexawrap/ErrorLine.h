#pragma once

#include <string>

namespace vexa {

// One line of the wrapper's own output on standard error, written as UTF-8
// (the Vexa backend's messages that do not carry the "vexawrap error:"
// prefix). The text carries its own line end.
void WriteErrorLine(std::wstring const& text);

} // namespace vexa
