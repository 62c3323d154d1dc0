// Writes the water effect's wave normal map: MakeWaveNormalMap <file.dds>.
#include <iostream>
#include <string>

#include "DDSFileUtil.h"
#include "Renderer/WaveNormalMap.h"

// Exits with 2 for a wrong argument count, 1 when an exception is caught, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: MakeWaveNormalMap <file.dds>\n";
        return 2;
    }
    // Covers generation as well as saving, so both failures end in the same message.
    try {
        const std::string path = argv[1];
        zyl::DDSFileUtil::SaveTexture(zyl::WaveNormalMap::Generate(256), std::wstring(path.begin(), path.end()));
    } catch (...) {
        std::cerr << "MakeWaveNormalMap: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
