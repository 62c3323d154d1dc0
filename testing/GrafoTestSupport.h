#pragma once

// Shared helpers of the layer's tests: the one device, a temporary folder,
// small programs, and saving a frame as PNG when an image check fails.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QString>

#include <cstring>

#include "ADrawContext.h"
#include "ASamplerState.h"
#include "ATarget.h"
#include "ContextLock.h"
#include "DepthStencilStates.h"
#include "RasterizerStates.h"
#include "AVirtualDevice.h"
#include "GLProgram.h"
#include "Sys.h"
#include "ScratchFolder.h"

namespace grafotest {

using Grafo::Objects::AutoPtr;
using namespace Grafo::Devices;

// The process's device, made at the first call; tests that need one skip
// when no OpenGL 3.3 core context can be made here.
inline AVirtualDevice* Device()
{
    static AutoPtr<AVirtualDevice>* device =
        new AutoPtr<AVirtualDevice>(Sys::CreateVirtualDevice(ACreationParameters()));
    return device->get();
}

#define GRAFO_REQUIRE_DEVICE()                                            \
    do {                                                                  \
        if (!::grafotest::Device())                                       \
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine"; \
    } while (0)

class TempDir : public plenviatest::ScratchFolder {
public:
    TempDir() : ScratchFolder("grafo") {}
};

// RGBA8 pixels of a colour target, rows top first.
struct Frame {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(uint32_t x, uint32_t y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

inline Frame ReadFrame(ATarget* target)
{
    Frame f;
    uint32_t pitch = 0;
    if (!target || !target->ReadBack(f.rgba, pitch))
        return f;
    f.width = target->Width();
    f.height = target->Height();
    if (target->Format() == FORMAT_BGRA8)
        for (size_t i = 0; i + 3 < f.rgba.size(); i += 4)
            std::swap(f.rgba[i], f.rgba[i + 2]);
    return f;
}

// Writes the frame next to the test output (the working folder of the test)
// when the current test has failed, and names the file in the log.
inline void SaveFrameIfFailed(const Frame& f, const std::string& tag = std::string())
{
    if (!::testing::Test::HasFailure() || f.width == 0)
        return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string(info->test_suite_name()) + "." + info->name() + (tag.empty() ? "" : "." + tag) + ".png";
    for (char& c : name)
        if (c == '/')
            c = '_';
    QImage image(f.rgba.data(), int(f.width), int(f.height), int(f.width * 4), QImage::Format_RGBA8888);
    const std::string path = (std::filesystem::current_path() / name).string();
    if (image.save(QString::fromStdString(path)))
        std::fprintf(stderr, "frame written to %s\n", path.c_str());
}

// Draws in one colour: position at location 0, transformed by uWVP.
inline const char* SolidVertexShader()
{
    return R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
uniform mat4 uWVP;
void main() { gl_Position = grafoClip(uWVP * vec4(aPosition, 1.0)); }
)";
}

inline const char* SolidFragmentShader()
{
    return R"(
uniform vec4 uColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = uColor; }
)";
}

inline AutoPtr<GLProgram> SolidProgram()
{
    std::string error;
    AutoPtr<GLProgram> p = GLProgram::Create(SolidVertexShader(), SolidFragmentShader(), error);
    EXPECT_TRUE(p) << error;
    return p;
}

// Copies the texture 1:1 into the target (point sampling, texel centres).
inline AutoPtr<GLProgram> CopyProgram()
{
    std::string error;
    AutoPtr<GLProgram> p = GLProgram::Create(R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTex;
out vec2 vTex;
void main() { vTex = aTex; gl_Position = grafoClip(vec4(aPosition, 1.0)); }
)",
                                             R"(
uniform sampler2D uTexture;
in vec2 vTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTexture, vTex); }
)",
                                             error);
    EXPECT_TRUE(p) << error;
    return p;
}

inline Frame SampleIntoTarget(IBaseRaster* texture, uint32_t width, uint32_t height)
{
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(width, height, FORMAT_RGBA8);
    AutoPtr<GLProgram> program = CopyProgram();
    if (!target || !program)
        return Frame();
    {
        ContextLock lock;
        Device()->SetRenderTarget(target.get(), nullptr);
        Device()->Clear(CLEAR_TARGET, Grafo::vec4<float>(0, 0, 0, 0), 1, 0);
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
        Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
        program->Use();
        program->SetInt("uTexture", 0);
        Device()->SetTexture(0, texture);
        AutoPtr<ASamplerState> sampler = ASamplerState::PointClamp();
        Device()->SetSamplerState(0, sampler.get());
        ADrawContext context(Device());
        Sys::Drawing::ScreenQuad(&context);
        Device()->SetSamplerState(0, nullptr);
    }
    return ReadFrame(target.get());
}

// Samples the texture over the target with the sampler given: texture
// coordinates from 0 to `repeat` across it, at level `lod` (a negative lod lets
// the device choose).
inline Frame SampleTexture(IBaseRaster* texture, ASamplerState* sampler, uint32_t width, uint32_t height,
                           float lod = -1, float repeat = 1)
{
    std::string error;
    AutoPtr<GLProgram> program = GLProgram::Create(R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTex;
uniform float uRepeat;
out vec2 vTex;
void main() { vTex = aTex * uRepeat; gl_Position = grafoClip(vec4(aPosition, 1.0)); }
)",
                                                   R"(
uniform sampler2D uTexture;
uniform float uLod;
in vec2 vTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = uLod < 0.0 ? texture(uTexture, vTex) : textureLod(uTexture, vTex, uLod); }
)",
                                                   error);
    EXPECT_TRUE(program) << error;
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(width, height, FORMAT_RGBA8);
    if (!program || !target)
        return Frame();
    ContextLock lock;
    Device()->SetRenderTarget(target.get(), nullptr);
    Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
    Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
    program->Use();
    program->SetInt("uTexture", 0);
    program->SetFloat("uLod", lod);
    program->SetFloat("uRepeat", repeat);
    Device()->SetTexture(0, texture);
    Device()->SetSamplerState(0, sampler);
    Sys::Drawing::ScreenQuad(nullptr);
    Device()->SetSamplerState(0, nullptr);
    return ReadFrame(target.get());
}

} // namespace grafotest
