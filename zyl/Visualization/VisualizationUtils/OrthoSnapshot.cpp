/*
 * Draws one scene node from above in up to three passes and brings the results into main memory.
 * Create builds one camera and one stage, and the colour and depth passes share both, swapping
 * only targets, background and effect between runs. RunPass sets the device states around each run
 * and ReadBack copies the finished target into an image. The ID image is drawn by the
 * IDBufferSelection passed in, with the same camera and world, so that the pictures line up. All
 * images are mirrored at the very end, and Depth2RGB stands apart as a converter for viewing depth
 * images.
 */
#include "OrthoSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ADevMatrix.h"
#include "ARasterizerState.h"
#include "ARenderCamera.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BaseStage.h"
#include "BasicLightValues.h"
#include "DrawLock.h"
#include "EffectCache.h"
#include "EffectInstance.h"
#include "GrafoDefaultStates.h"
#include "GrafoImageUtil.h"
#include "GrafoUtil.h"
#include "GraphicScheme.h"
#include "GroupNode.h"
#include "IDBufferSelection.h"
#include "IRenderEffect.h"
#include "ImageUtil.h"
#include "LightInstance.h"
#include "Log.h"
#include "SharedMatrix.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::vec3;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;

namespace {

// The result of Find is used at once, so the name has to be an argument the stage already has
// after Initialize. A null value is passed on as it is.
void SetArgument(GG::BaseStage& stage, const wchar_t* name, Grafo::Objects::AObject* value)
{
    stage.Arguments()->Find(Intern(name))->SetObject(value);
}

// Copies level 0 of the target into a new image of the same size, row by
// row when the pitches differ.
IImagePtr ReadBack(GD::ATarget* target, IImage::Format format)
{
    // An Unknown format ends here, before the target is mapped. Create relies on this when the
    // device's colour format has no matching image format.
    if (!target || format == IImage::Unknown)
        return {};
    GD::MappedRaster mapped;
    if (!target->Map(mapped))
        return {};
    IImagePtr image = ImageUtil::CreateImage(target->Width(), target->Height(), format, 1);
    const uint64_t pitch = image->rowPitch();
    // With equal pitches the whole level goes over in one copy, padding included. Otherwise each
    // row is copied by the smaller pitch while the source advances by its own: with 1024 bytes per
    // row in the target and 1000 in the image, 1000 bytes are copied and the source steps on by
    // 1024.
    if (mapped.rowPitch == pitch) {
        std::memcpy(image->lineData(0, 0), mapped.data, size_t(pitch * target->Height()));
    } else {
        const auto* source = static_cast<const unsigned char*>(mapped.data);
        for (uint32_t row = 0; row < target->Height(); ++row)
            std::memcpy(image->lineData(row, 0), source + size_t(row) * mapped.rowPitch,
                        size_t(std::min<uint64_t>(pitch, mapped.rowPitch)));
    }
    // Each path after a successful Map comes through here, so the target does not stay mapped.
    target->Unmap();
    return image;
}

// Turns every row of an uncompressed image round, so that column 0 becomes
// the last.
void MirrorColumns(IImage* image)
{
    // Null is accepted, so Create can pass images it did not make. Compressed formats are left
    // alone because their pixels cannot be addressed one at a time.
    if (!image || image->isCompressed())
        return;
    const size_t bytes = size_t(image->bitsPerPixel() / 8);
    const uint64_t width = image->width();
    std::vector<unsigned char> pixel(bytes);
    for (uint64_t row = 0; row < image->height(); ++row) {
        unsigned char* line = image->lineData(row, 0);
        // Stopping at half the width swaps each pair once; running on to the end would undo the
        // swaps. For a width of 5, columns 0 and 4 and then 1 and 3 change places, and column 2
        // stays.
        for (uint64_t x = 0; x < width / 2; ++x) {
            unsigned char* a = line + x * bytes;
            unsigned char* b = line + (width - 1 - x) * bytes;
            std::memcpy(pixel.data(), a, bytes);
            std::memcpy(a, b, bytes);
            std::memcpy(b, pixel.data(), bytes);
        }
    }
}

// Both directions are scaled to unit length: (1, 1, -0.5) has length 1.5 and becomes about (0.67,
// 0.67, -0.33). The list does not depend on the scene, so snapshots of different nodes are lit
// alike.
AutoPtr<GD::GraphicScheme> SnapshotLights()
{
    AutoPtr<GD::GraphicScheme> scheme(new GD::GraphicScheme);
    const GD::BasicLightValues lights[2] = {
        {GD::LIGHT_DIRECTIONAL, {1, 1, 1}, {0.7f, 0.7f, 0.7f}, {0, 0, 0}, Grafo::Normalize(vec3<float>(1, 1, -0.5f))},
        {GD::LIGHT_DIRECTIONAL, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, Grafo::Normalize(vec3<float>(1, 0.1f, -0.3f))},
    };
    for (const GD::BasicLightValues& values : lights)
        scheme->AddInstance(AutoPtr<GD::LightInstance>(new GD::LightInstance(values)).get());
    return scheme;
}

// Runs the stage once into its targets with the snapshot's states; the
// caller's states come back afterwards.
void RunPass(GD::AVirtualDevice* device, GG::BaseStage& stage, GD::ARasterizerState* rasterizer)
{
    // Declared before the scope, so it is destroyed after it and the device is still held while
    // the scope ends.
    const AutoPtr<GD::AVirtualDevice> held(device);
    GrafoDefaultStates::Scope scope(held);
    device->BeginDrawing();
    device->SetRasterizerState(rasterizer);
    // Blending is off so that a pixel takes exactly the value the effect writes, which the depth
    // pass needs for its heights. The depth test lets the nearest surface win, here the topmost
    // one.
    GrafoDefaultStates::setBlendState<GD::BlendOff>(held);
    GrafoDefaultStates::setDepthStencilState<GD::ZLess>(held);
    stage.Run(0, nullptr);
    GrafoUtil::CleanUpSamplerStates(device);
    device->EndDrawing();
}

} // namespace

OrthoSnapshot::Snapshot OrthoSnapshot::Create(const AutoPtr<GG::GroupNode>& node, Grafo::Objects::SBox3& box,
                                              uint32_t colorWidth, uint32_t colorHeight, uint32_t depthWidth,
                                              uint32_t depthHeight, uint32_t idWidth, uint32_t idHeight,
                                              GD::AVirtualDevice* device, float depthBackground,
                                              IDBufferSelection* idSelection)
{
    Snapshot snapshot;
    if (!node || !device) {
        ZYL_LOG_WARN(L"Snapshot needs a scene node and a device.");
        return snapshot;
    }
    // This has to come before the camera is built, since eye, extents and far plane are all
    // derived from the box.
    if (box.IsEmpty())
        box = node->WorldBox();
    // Held until return, so the passes, the read-backs and the ID drawing below form one
    // uninterrupted piece of work on the device.
    DrawLock lock;

    // Straight down with +y up, fitted to the box.
    const vec3<float> centre = box.Center();
    // Half the extent on each axis; the projection doubles it again to cover the full box. The fit
    // follows the box and not the image's proportions: a box of 200 by 100 in a 256 by 256 image
    // gives pixels of about 0.78 by 0.39.
    const vec3<float> radius = (box.Max() - box.Min()) * 0.5f;
    const vec3<float> eye(centre.x, centre.y, box.Max().z + kEyeAboveBox);
    ADevMatrix view;
    ADevMatrix::ComputeViewMatrix(eye, vec3<float>(0, 0, -1), vec3<float>(0, 1, 0), view);
    // The near distance equals the eye's height above the box, so the near plane lies on the box's
    // top. For a box 100 high the bottom is 30100.01 away and the far plane about 33110, which
    // leaves a margin below.
    const ADevMatrix projection =
        ADevMatrix::ComputeOrthoProjection(2 * radius.x, 2 * radius.y, kEyeAboveBox, FarPlane(2 * radius.z), false);
    AutoPtr<GD::ARenderCamera> camera(
        new GD::ARenderCamera(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(view)),
                              AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(projection))));

    AutoPtr<GG::BaseStage> stage(new GG::BaseStage(nullptr));
    stage->Initialize(true);
    SetArgument(*stage, L"World", node->World());
    SetArgument(*stage, L"Lighting", SnapshotLights().get());
    SetArgument(*stage, L"Camera", camera.get());
    stage->Arguments()->Find(Intern(L"Clear Color Buffer"))->SetBool(true);
    stage->Arguments()->Find(Intern(L"BackgroundColor"))->SetFloat4(vec4<float>(0, 0, 0, 0));
    GrafoUtil::RemoveLODAgent(stage);

    // The largest sample count the device lists, or 1 if it lists none. Only the colour pass uses
    // it for its targets.
    int samples = 1;
    for (const auto& d : device->Caps().MultiSampleDescriptions())
        samples = std::max(samples, d.count);
    AutoPtr<GD::ARasterizerState> rasterizer(new GD::ARasterizerState(device));
    rasterizer->SetFillMode(GD::FILL_SOLID);
    // Without culling, faces turned away from the camera are drawn too, so surfaces seen from
    // behind leave no holes.
    rasterizer->SetCullMode(GD::CULL_NONE);
    rasterizer->SetMultisampleEnable(samples != 1);

    GD::_EFormat colourFormat = GrafoImageUtil::GetGrafoFormat(IImage::RGBA);
    IImage::Format colourImageFormat = IImage::RGBA;
    // The target format and the image format have to change together, because ReadBack copies
    // bytes without converting them. The last fallback has no image format to pair with, hence
    // Unknown.
    if (!device->Caps().CanRenderTo(colourFormat)) {
        colourFormat = GrafoImageUtil::GetGrafoFormat(IImage::BGRA);
        colourImageFormat = IImage::BGRA;
        if (!device->Caps().CanRenderTo(colourFormat)) {
            ZYL_LOG_WARN(L"Strange graphics API or graphics hardware: Neither RGBA nor BGRA supported. Snapshot "
                         L"might have wrong colors.");
            colourFormat = device->Caps().GetCompatibleFormat(GrafoImageUtil::GetGrafoFormat(IImage::BGRA));
            colourImageFormat = IImage::Unknown;
        }
    }

    // This pass has to run before the depth pass, which leaves its override effect set on the
    // shared stage.
    if (colorWidth && colorHeight) {
        AutoPtr<GD::ATarget> target = device->CreateOffscreenTarget(colorWidth, colorHeight, colourFormat, samples);
        // Colour and depth-stencil targets bound together need the same size and sample count.
        AutoPtr<GD::ATarget> depth = device->CreateDepthStencilTarget(colorWidth, colorHeight, samples);
        SetArgument(*stage, L"DepthStencil", depth.get());
        SetArgument(*stage, L"Target", target.get());
        RunPass(device, *stage, rasterizer.get());
        snapshot.colorImage = ReadBack(target.get(), colourImageFormat);
        if (colourImageFormat == IImage::Unknown)
            ZYL_LOG_WARN(L"The snapshot's colour format has no image format; no colour image.");
    }

    if (depthWidth && depthHeight) {
        // One sample per pixel, since averaging samples at an edge would give a height that
        // belongs to no surface.
        AutoPtr<GD::ATarget> target = device->CreateOffscreenTarget(depthWidth, depthHeight, GD::FORMAT_R32F, 1);
        AutoPtr<GD::ATarget> depth = device->CreateDepthStencilTarget(depthWidth, depthHeight, 1);
        const wchar_t* file = GrafoUtil::IsUsingDX9(*device) ? L"PV_DepthWrite9.fx" : L"PV_DepthWrite10.fx";
        AutoPtr<GD::IRenderEffect> effect = GD::AcquireEffect(device, file, nullptr);
        if (!effect) {
            ZYL_LOG_ERROR(L"Failed to acquire depth-write shader.");
            // Without the effect the whole result is given up: a colour image already made is
            // dropped and no ID image is tried.
            return Snapshot();
        }
        AutoPtr<GD::EffectInstance> instance(effect->NewInstance());
        SetArgument(*stage, L"Target", target.get());
        SetArgument(*stage, L"DepthStencil", depth.get());
        SetArgument(*stage, L"Override Effect Instance", instance.get());
        stage->Arguments()->Find(Intern(L"Clear Color Buffer"))->SetBool(true);
        // The clear value replaces the colour pass's transparent black. Pixels that no geometry
        // covers keep depthBackground in the image.
        stage->Arguments()
            ->Find(Intern(L"BackgroundColor"))
            ->SetFloat4(vec4<float>(depthBackground, depthBackground, depthBackground, depthBackground));
        RunPass(device, *stage, rasterizer.get());
        snapshot.depthImage = ReadBack(target.get(), IImage::Float32);
    }

    if (idWidth && idHeight) {
        if (idSelection)
            snapshot.idImage = idSelection->createIDTexture(int(idWidth), int(idHeight), camera.get(), node->World());
        else
            ZYL_LOG_WARN(L"ID Texture creation failed: idSelection is null.");
        // The ID drawing does not go through RunPass, so the sampler cleanup is done here for it.
        GrafoUtil::CleanUpSamplerStates(device);
    }

    // Mirroring comes after all drawing and treats the three images alike, so that one column
    // means the same place in each. Images that were skipped are null and are passed over.
    MirrorColumns(snapshot.colorImage.get());
    MirrorColumns(snapshot.depthImage.get());
    MirrorColumns(snapshot.idImage.get());
    return snapshot;
}

// Returns null for a missing image or one that is not Float32, since the rows are read as floats.
// The result is opaque and has the same size; 0.5 becomes 127.5 and then grey 127.
IImagePtr OrthoSnapshot::Depth2RGB(const IImagePtr& depth)
{
    if (!depth || depth->format() != IImage::Float32)
        return {};
    IImagePtr out = ImageUtil::CreateImage(depth->width(), depth->height(), IImage::RGBA, 1);
    for (uint64_t row = 0; row < depth->height(); ++row) {
        // Rows are fetched one by one through lineData, so the two images may have different
        // pitches.
        const auto* values = reinterpret_cast<const float*>(depth->lineData(row, 0));
        unsigned char* pixels = out->lineData(row, 0);
        for (uint64_t x = 0; x < depth->width(); ++x) {
            // Truncated toward zero, then wrapped into a byte: 1.5 gives 126.
            const double scaled = std::trunc(double(values[x]) * 255.0);
            // The step through a signed integer defines the wrap for values outside 0 to 255,
            // where a direct conversion from double to a byte would be undefined. A value of -0.1
            // gives -25 and then 231.
            const auto v = static_cast<unsigned char>(static_cast<int64_t>(scaled) & 0xFF);
            pixels[4 * x + 0] = v;
            pixels[4 * x + 1] = v;
            pixels[4 * x + 2] = v;
            pixels[4 * x + 3] = 255;
        }
    }
    return out;
}

} // namespace zyl
