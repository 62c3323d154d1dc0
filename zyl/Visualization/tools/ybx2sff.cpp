// ybx2sff: converts a 3D model file into an SFF model file, for developers.
//
//   ybx2sff [--keep-texture-folders] [--no-recentre] model-file [target.sff]
//
// The target defaults to the model file's path with ".sff" appended. As
// the 3D-model import does, the model is placed with its default options
// (Z up), re-centred (box centre on x = y = 0, bottom on z = 0), and its
// textures go beside the target as PNG or JPEG files with power-of-two
// sides. The model is read and written on the CPU: no display or graphics
// device is needed. Exit status 1 when the model cannot be read or the
// target cannot be written, 2 for bad arguments.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <log4cplus/logger.h>

#include "Log.h"
#include "RastixImageHandler.h"
#include "StringConvert.h"
#include "Sys.h"
#include "YbxMesh.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: ybx2sff [--keep-texture-folders] [--no-recentre] model-file [target.sff]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace Grafo::Devices;
    bool keepFolders = false;
    bool recentre = true;
    std::string model, target;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--keep-texture-folders")
            keepFolders = true;
        else if (a == "--no-recentre")
            recentre = false;
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else if (model.empty())
            model = a;
        else if (target.empty())
            target = a;
        else
            return Usage();
    }
    if (model.empty())
        return Usage();
    if (target.empty())
        target = model + ".sff";

    // Warnings and errors of the libraries go to the console, as in terrainlod.
    zyl::Log::initialize(nullptr);
    zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Warn);
    // DDS textures of models are read through the program's image handler.
    Sys::ImageHandler(new RastixImageHandler(true));
    int status = 0;
    {
        zyl::YbxMesh mesh(zyl::A2W_SLOW(model));
        try {
            if (!mesh.createSffFile(zyl::A2W_SLOW(target), recentre, keepFolders)) {
                std::fprintf(stderr, "ybx2sff: %s holds no geometry that could be read\n", model.c_str());
                status = 1;
            } else {
                const zyl::BBox<3, double> box = mesh.getBounds();
                std::printf("%s: box (%g, %g, %g) to (%g, %g, %g) before re-centring\n", target.c_str(), box.min.x,
                            box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ybx2sff: cannot write %s: %s\n", target.c_str(), e.what());
            status = 1;
        }
    }
    return status;
}
