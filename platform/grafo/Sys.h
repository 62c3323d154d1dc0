#pragma once

#include "ACreationParameters.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "Drawing.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class FileHandler;
class IImageHandler;

// Process-wide set-up of the layer: the search folders, the image handler
// and the one device.
class GRAFO_EXPORT Sys {
public:
    using Drawing = ::Grafo::Devices::Drawing;

    static bool Initialize();
    // Begins making the OpenGL context on a thread of its own: the driver
    // loads while the caller goes on, and the first device waits for it.
    // For a program that will draw soon.
    static void PrepareContext();
    // Drops the cached textures and ends the OpenGL context. Objects still
    // held afterwards must not be drawn.
    static void Shutdown();
    // Whether the OpenGL context lives (after a start begun ahead ended).
    static bool ContextRunning();

    // The device; the same one for every call while it lives. Null (with
    // the reason as an error) when no OpenGL 3.3 core context can be made.
    static Objects::AutoPtr<AVirtualDevice> CreateVirtualDevice(const ACreationParameters& parameters);

    static ::Grafo::Devices::FileHandler& FileHandler();
    // Installs a file handler (owned by the layer from then on).
    static void FileHandler(::Grafo::Devices::FileHandler* handler);
    static IImageHandler& ImageHandler();
    // Installs an image handler (owned by the layer from then on); null
    // restores the default NullImageHandler, which refuses every image.
    static void ImageHandler(IImageHandler* handler);
};

} // namespace Grafo::Devices
