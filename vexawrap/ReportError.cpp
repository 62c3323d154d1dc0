#include "ReportError.h"

#include "ErrorLineCollector.h"
#include "TextConvert.h"

#include <cstdio>
#include <string>

namespace vexa {

void ReportError(wchar_t const* message)
{
    // Narrow output only: a wide write would fix stderr's orientation for the
    // whole process.
    std::string text = "vexawrap error: " + WideToUtf8String(message) + "\n";
    std::fputs(text.c_str(), stderr);
    ErrorLineCollector::Deliver(message ? message : L"");
}

} // namespace vexa
