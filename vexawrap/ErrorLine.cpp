#include "ErrorLine.h"

#include "ErrorLineCollector.h"
#include "TextConvert.h"

#include <cstdio>

namespace vexa {

void WriteErrorLine(std::wstring const& text)
{
    // Narrow output only: a wide write would fix stderr's orientation for the
    // whole process.
    std::fputs(WideToUtf8String(text.c_str()).c_str(), stderr);
    ErrorLineCollector::Deliver(text);
}

} // namespace vexa
