#pragma once

// The water effects read their wave map "waves2.dds" by name from the image
// path, as in the program. The tests draw one with our own generator into a
// scratch folder kept for the whole test program (removed when it exits),
// and read images through the program's image handler.

#include <string>

#include "DDSFileUtil.h"
#include "FileHandler.h"
#include "GrafoTestSupport.h"
#include "RastixImageHandler.h"
#include "Renderer/WaveNormalMap.h"
#include "Sys.h"

namespace wavemaptest {

inline void UseGeneratedWaveMap()
{
    static grafotest::TempDir images;
    static bool done = [] {
        zyl::DDSFileUtil::SaveTexture(zyl::WaveNormalMap::Generate(64), images.wfile("waves2.dds"));
        Grafo::Devices::Sys::FileHandler().AddImagePath(std::wstring(images.path().begin(), images.path().end()));
        Grafo::Devices::Sys::ImageHandler(new Grafo::Devices::RastixImageHandler(false));
        return true;
    }();
    (void)done;
}

} // namespace wavemaptest
