#pragma once

#include <mutex>
#include <string>

#include "AutoPtr.h"
#include "IBaseRaster.h"
#include "ImageData.h"
#include "TextureAttribute.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// A 2D or cube texture with mip levels, plain or S3TC-compressed.
//
// A texture larger than the graphics device takes (GL_MAX_TEXTURE_SIZE, which
// the first device made tells: DeviceSide) is made smaller, as viewers do:
// the levels of a mip chain that are too large are dropped, a single level
// of 8-bit pixels is halved until it fits; its sizes are then those it has.
//
// Made on any thread: the pixels stay in main memory until the texture is
// first bound on the drawing thread, where they are uploaded and dropped.
// Map gives write access to one level of one face (the current pixels,
// read back when they are only on the device); Unmap uploads again at the
// next bind. One Map at a time; a texture is not for concurrent writers.
class GRAFO_EXPORT ASimpleTexture : public IBaseRaster {
public:
    // Null (with a warning) for an invalid description, or data that does
    // not match it. Without data the pixels are zero.
    static Objects::AutoPtr<ASimpleTexture> Create(const TextureAttribute& attribute, const ImageData* data = nullptr);
    static Objects::AutoPtr<ASimpleTexture> Create(ImageData data);

    // The longest side the graphics devices take, 0 while none was made.
    // Each device tells its own at its start; the smallest counts.
    static uint32_t DeviceSide();
    static void TellDeviceSide(uint32_t side);
    // The data fitted into side as Create fits it: unchanged when it fits,
    // else smaller (false when it cannot be made to fit: a single
    // compressed or floating-point level).
    static bool FitToSide(ImageData& data, uint32_t side);

    uint32_t Width() const override { return m_width; }
    uint32_t Height() const override { return m_height; }
    _EFormat Format() const override { return m_format; }
    uint32_t MipLevels() const override { return m_mipLevels; }
    bool IsCube() const override { return m_faces == 6; }
    uint32_t Faces() const { return m_faces; }

    bool Map(uint32_t face, uint32_t level, MappedRaster& out);
    void Unmap();
    // All faces and levels as they are now (read back when needed).
    bool GetPixels(ImageData& out);

    // The name the texture cache knows it by (empty for made textures).
    const std::wstring& SourceName() const { return m_sourceName; }
    void SetSourceName(const std::wstring& name) { m_sourceName = name; }

    bool BindForSampling(int unit) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ASimpleTexture() = default;
    ~ASimpleTexture() override;

private:
    bool UploadLocked();
    bool ReadBackLocked();
    ImageData Describe() const;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    _EFormat m_format = FORMAT_UNKNOWN;
    uint32_t m_mipLevels = 1;
    uint32_t m_faces = 1;
    std::wstring m_sourceName;

    std::mutex m_mutex; // guards the pixels, the dirty flag and m_texture
    ImageData m_pixels; // empty when only on the device
    bool m_dirty = true;
    uint32_t m_texture = 0;
};

} // namespace Grafo::Devices
