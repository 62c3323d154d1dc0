#pragma once

#include <string>

#include "ImageData.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Reads and writes image files for textures. Implementations serialise
// their image library themselves (several threads load at once).
class GRAFO_EXPORT IImageHandler {
public:
    virtual ~IImageHandler();

    virtual bool GetImageSize(const std::wstring& path, uint32_t& width, uint32_t& height) = 0;
    // The format LoadImage gives for the file, or FORMAT_UNKNOWN.
    virtual _EFormat GetActualFormat(const std::wstring& path) = 0;
    // False with a message for unreadable, unsupported or broken files.
    virtual bool LoadImage(const std::wstring& path, ImageData& image, std::wstring& error) = 0;
    // Writes by the file's extension. False with a message on failure.
    virtual bool SaveImage(const ImageData& image, const std::wstring& path, std::wstring& error) = 0;
};

} // namespace Grafo::Devices
