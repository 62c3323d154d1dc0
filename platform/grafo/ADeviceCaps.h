#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Formats.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// What the device can do, measured when it is made.
class GRAFO_EXPORT ADeviceCaps {
public:
    struct MultiSampleDescription {
        int count = 1;   // samples per pixel
        int quality = 0; // quality levels are not offered: always 0
    };

    // 1 (no multisampling) first, then each sample count the device makes
    // exactly, in increasing order.
    const std::vector<MultiSampleDescription>& MultiSampleDescriptions() const { return m_multiSample; }
    bool SupportsSampleCount(int count) const;

    // The format itself when the device can render to it, else the nearest
    // one it can (RGBA8 for colour), or FORMAT_UNKNOWN.
    _EFormat GetCompatibleFormat(_EFormat format) const;
    // The callers' long form; the usage arguments do not change the answer.
    _EFormat GetCompatibleFormat(_EFormat format, int usage, int bind = 0, int flags = 0) const
    {
        return GetCompatibleFormat(format);
    }
    bool CanRenderTo(_EFormat format) const;
    bool SupportsCompressedTextures() const { return m_s3tc; }

    int MaxTextureSize() const { return m_maxTextureSize; }
    int MaxAnisotropy() const { return m_maxAnisotropy; }
    // Bytes of dedicated video memory as the driver tells it
    // (GL_NVX_gpu_memory_info, offered by NVIDIA's and Mesa's hardware
    // drivers); -1 when the driver does not tell (software renderers).
    int64_t DedicatedVideoMemory() const { return m_dedicatedVideoMemory; }
    // The API the layer stands in for: "DirectX" 10.0.
    std::wstring ApiDescriptionName() const { return L"DirectX"; }
    float ApiVersion() const { return 10.0f; }
    // The OpenGL context underneath.
    const std::string& GLVersion() const { return m_glVersion; }
    const std::string& GLRenderer() const { return m_glRenderer; }

    // Measures the current context; requires the ContextLock.
    void Measure();

private:
    std::vector<MultiSampleDescription> m_multiSample;
    bool m_s3tc = false;
    int m_maxTextureSize = 0;
    int m_maxAnisotropy = 1;
    int64_t m_dedicatedVideoMemory = -1;
    std::string m_glVersion;
    std::string m_glRenderer;
};

} // namespace Grafo::Devices
