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

#include "ATarget.h"
#include "ContextLock.h"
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
    static AutoPtr<AVirtualDevice>* device = new AutoPtr<AVirtualDevice>(Sys::CreateVirtualDevice(ACreationParameters()));
    return device->get();
}

#define GRAFO_REQUIRE_DEVICE()                                                   \
    do {                                                                         \
        if (!::grafotest::Device())                                              \
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";        \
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
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + (tag.empty() ? "" : "." + tag) + ".png";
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

} // namespace grafotest
