#pragma once

#include "IImageHandler.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The handler of a layer that nobody gave one: every image operation fails
// and says so. The image formats live above this layer (the program installs
// its handler through Sys::ImageHandler at start-up).
class GRAFO_EXPORT NullImageHandler : public IImageHandler {
public:
    bool GetImageSize(const std::wstring& path, uint32_t& width, uint32_t& height) override;
    _EFormat GetActualFormat(const std::wstring& path) override;
    bool LoadImage(const std::wstring& path, ImageData& image, std::wstring& error) override;
    bool SaveImage(const ImageData& image, const std::wstring& path, std::wstring& error) override;
};

} // namespace Grafo::Devices
