#pragma once

#include <mutex>

#include "IImageHandler.h"
#include "graforastix_export.h"

namespace Grafo::Devices {

// The image handler of the layer: DDS files (plain and cube maps, RGBA,
// BGRA, DXT1, DXT5) through the project's DDS code, every other picture file
// (PNG, JPEG, BMP, ...) through the core's one reader (ImageUtil::Load), as
// RGBA: only regular files, within the picture budget, and scaled down to
// the budget's side (8192) when a side is longer. Writes go through QImage.
// One lock serialises the loads and saves of a handler, so at most one
// picture is being decoded at a time.
class GRAFORASTIX_EXPORT RastixImageHandler : public IImageHandler {
public:
    // With warnOnFailure, failed loads also go to the error handler.
    explicit RastixImageHandler(bool warnOnFailure = true);

    bool GetImageSize(const std::wstring& path, uint32_t& width, uint32_t& height) override;
    _EFormat GetActualFormat(const std::wstring& path) override;
    bool LoadImage(const std::wstring& path, ImageData& image, std::wstring& error) override;
    bool SaveImage(const ImageData& image, const std::wstring& path, std::wstring& error) override;

private:
    bool LoadDDS(const std::wstring& path, ImageData& image, std::wstring& error);
    bool SaveDDS(const ImageData& image, const std::wstring& path, std::wstring& error);

    bool m_warn;
    std::mutex m_mutex;
};

} // namespace Grafo::Devices
