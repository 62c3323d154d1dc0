#pragma once

#include <iostream>

// The library's soft check: a condition that should hold but is survivable.
// When it fails, "warning: ", the condition text, a blank and the message
// go to the standard wide error stream, then the source file and line on
// lines of their own, and execution goes on.
#define ZYL_SOFT_WARNING(conditionText, message)                                                                  \
    (std::wcerr << L"warning: " << conditionText << L" " << message << L"\n\tFile: " << __FILE__ << L"\n\tLine: " \
                << __LINE__ << L"\n")

// The condition text is given as the program has always printed it.
#define ZYL_SOFT_CHECK(condition, conditionText, message) \
    do {                                                  \
        if (!(condition))                                 \
            ZYL_SOFT_WARNING(conditionText, message);     \
    } while (0)
