// Writes the default style catalogues into a folder: the build runs it for
// the program's resource "styles/" folder, which a new model copies.

#include <cstdio>
#include <filesystem>

#include "DefaultStyles.h"
#include "StringUtils.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 64;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    std::wstring error;
    if (!SmartCity::DefaultStyles::Write(zyl::StringUtils::Utf8String2WString(argv[1]), error)) {
        std::fprintf(stderr, "the default style catalogues could not be written to %s: %s\n", argv[1],
                     zyl::StringUtils::WString2Utf8String(error).c_str());
        return 1;
    }
    return 0;
}
