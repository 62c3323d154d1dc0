/*
 * Makes small pictures of styles, either rendered through a graphics device or painted with
 * QPainter. Render builds scene nodes from the style's sample parts and optional model file, gives
 * each an effect through EffectFor, and passes the group with its bounding box to Draw, which
 * frames it, renders offscreen and reads the pixels back. A null image from either tells the
 * caller to use Swatch, which needs no device. Effects are shared between calls and kept for one
 * device at a time, and UseResourceShaders should run before rendering so that shaders in the
 * resource folder are found.
 */
#include "StylePreviewRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPainter>
#include <QPainterPath>

#include "ADevMatrix.h"
#include "ARasterizerState.h"
#include "ARenderCamera.h"
#include "ARenderList.h"
#include "ASimpleTexture.h"
#include "AssetName.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BaseStage.h"
#include "BasicLightValues.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "BuiltInResources.h"
#include "BuiltInStyles.h"
#include "CatalogueCollection.h"
#include "DrawLock.h"
#include "EffectInstance.h"
#include "File.h"
#include "FileHandler.h"
#include "GeometryNode.h"
#include "GrafoImageUtil.h"
#include "ImageUtil.h"
#include "GrafoDefaultStates.h"
#include "GrafoUtil.h"
#include "GraphicScheme.h"
#include "GroupNode.h"
#include "LightInstance.h"
#include "Log.h"
#include "ModelData.h"
#include "Renderer/ZYLSolidEffect.h"
#include "Renderer/ZYLSolidEffectInstance.h"
#include "SFF2TileData.h"
#include "SharedMatrix.h"
#include "SharedModelData.h"
#include "StringUtils.h"
#include "StyleBase.h"
#include "StyleSample.h"
#include "Sys.h"
#include "TextureInstance.h"
#include "ZYL2Grafo.h"
#include "wexception.h"

namespace SmartCityUI {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::vec3;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;

namespace {

// Scales the 0 to 255 channels to 0 to 1, so 128 becomes about 0.502; alpha is dropped.
vec3<float> Rgb(const zyl::Color4B& c)
{
    return vec3<float>(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
}

// The result of Find is used without a test, so the name must be an argument the stage really has.
void SetArgument(GG::BaseStage& stage, const wchar_t* name, Grafo::Objects::AObject* value)
{
    stage.Arguments()->Find(Intern(name))->SetObject(value);
}

// A key light from the viewer's upper left and a weaker fill from the
// right (directions are those the light travels in), with some ambient
// light; together they stay near full strength, so that colours are
// neither washed out nor dark.
AutoPtr<GD::GraphicScheme> PreviewLights()
{
    AutoPtr<GD::GraphicScheme> scheme(new GD::GraphicScheme);
    const GD::BasicLightValues lights[2] = {
        {GD::LIGHT_DIRECTIONAL,
         {0.55f, 0.55f, 0.55f},
         {0.7f, 0.7f, 0.7f},
         {0, 0, 0},
         Grafo::Normalize(vec3<float>(0.7f, 0.5f, -1.0f))},
        {GD::LIGHT_DIRECTIONAL,
         {0.2f, 0.2f, 0.2f},
         {0, 0, 0},
         {0, 0, 0},
         Grafo::Normalize(vec3<float>(-0.8f, 0.6f, -0.3f))},
    };
    // Each instance is held only by a temporary pointer here, so the scheme's own reference keeps
    // it alive after the statement.
    for (const GD::BasicLightValues& values : lights)
        scheme->AddInstance(AutoPtr<GD::LightInstance>(new GD::LightInstance(values)).get());
    return scheme;
}

// The effects of the previews, made once per device.
struct Effects {
    // Compared to notice a change of device; the effects below belong to this device and cannot be
    // used with another.
    GD::AVirtualDevice* device = nullptr;
    AutoPtr<GD::IRenderEffect> basic;
    AutoPtr<zyl::ZYLSolidEffect> solid;
    AutoPtr<GD::IRenderEffect> water;
    // Remembers the attempt and not its success, so that a water effect that cannot be made is
    // tried and reported once per device.
    bool waterTried = false;
};

Effects& EffectsFor(GD::AVirtualDevice* device)
{
    static Effects* effects = new Effects;
    // There is one slot: a different device replaces all effects and resets waterTried, and
    // switching back and forth rebuilds them each time. The object is allocated once and never
    // deleted, so no effect is released during static destruction at exit.
    if (effects->device != device) {
        *effects = Effects();
        effects->device = device;
        effects->basic = new GD::BasicMaterialEffect(device, false);
        effects->solid = new zyl::ZYLSolidEffect(*device, false);
    }
    return *effects;
}

// The side a preview's texture needs at most: previews are small.
constexpr uint64_t PreviewTextureSide = 1024;

// A texture file read through the one reader of picture files (PNG, JPEG,
// TGA, ...; within the picture budget), scaled down to what a preview
// shows and uploaded with its mip levels; empty when it cannot be read.
AutoPtr<GD::ASimpleTexture> LoadTexture(GD::AVirtualDevice& device, const std::wstring& path)
{
    zyl::IImagePtr pixels;
    // An unreadable picture costs the preview its texture but not the whole drawing: the empty
    // result sends EffectFor on to the plain colour.
    try {
        pixels =
            zyl::ImageUtil::Load(path, zyl::IImage::RGBA, zyl::ImageUtil::Size(PreviewTextureSide, PreviewTextureSide));
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"A style preview is drawn without its texture: " << zyl::ExceptionMessage(e));
        return AutoPtr<GD::ASimpleTexture>();
    }
    return zyl::GrafoImageUtil::UploadMipmapTexture(device, pixels);
}

// Tries three looks in order: the water effect for a water material, the first texture if its file
// can be loaded, and otherwise the lit material colour. Each failure falls through to the next, so
// a broken texture still gives a coloured preview.
AutoPtr<GD::EffectInstance> EffectFor(GD::AVirtualDevice* device, const zyl::EffectDefinition& m,
                                      const std::wstring& resourcePath)
{
    Effects& effects = EffectsFor(device);
    if (zyl::BuiltInStyles::IsWaterEffect(m.effectName)) {
        if (!effects.waterTried) {
            // Set before the attempt, so a failed creation counts as tried as well.
            effects.waterTried = true;
            effects.water = zyl::BuiltInResources::CreateBuiltInEffect(m.effectName, device);
            if (!effects.water)
                ZYL_LOG_WARN(L"The water effect could not be made; water previews are drawn lit in their colour.");
        }
        if (effects.water)
            return AutoPtr<GD::EffectInstance>(effects.water->NewInstance());
    }
    if (!m.textures.empty() && !resourcePath.empty()) {
        const std::wstring path = resourcePath + L"assets/" + m.textures.front().fileName;
        // A file that does not exist is passed over silently, while one that exists but cannot be
        // read is logged by LoadTexture.
        if (zyl::File::IsFile(path)) {
            AutoPtr<GD::ASimpleTexture> texture = LoadTexture(*device, path);
            if (texture) {
                AutoPtr<GD::EffectInstance> instance(effects.solid->NewInstance());
                // The effect hands out its instances by a general type; the texture can be set
                // only on the concrete one.
                if (auto* flat = dynamic_cast<zyl::ZYLSolidEffectInstance*>(instance.get()))
                    flat->Texture(AutoPtr<GD::TextureInstance>(new GD::TextureInstance(texture.get())).get());
                return instance;
            }
        }
    }
    AutoPtr<GD::EffectInstance> instance(effects.basic->NewInstance());
    if (auto* basic = dynamic_cast<GD::BasicMaterialEffectInstance*>(instance.get())) {
        basic->DiffuseColor(Rgb(m.diffuseColor));
        basic->AmbientColor(Rgb(m.ambientColor));
    }
    return instance;
}

// The samples' meshes carry no texture coordinates; a textured material
// gets them from the plan position (one repeat per metre).
void PlanTexCoords(zyl::TriangleMesh& mesh)
{
    // Starts from an empty list so that there is exactly one coordinate per position. Height is
    // added to both axes so that the texture also runs up vertical walls: the point (2, 3, 1) gets
    // (3, 4), and the point one metre above it (4, 5).
    mesh.texCoords[0].clear();
    for (uint64_t i = 0; i < mesh.positions.size(); ++i)
        mesh.texCoords[0].push_back(
            zyl::Vec<2, double>(mesh.positions[i].x + mesh.positions[i].z, mesh.positions[i].y + mesh.positions[i].z));
}

// Copies the read-back pixels into an image, four bytes each, swapping red and blue when the
// target was BGRA.
QImage ToQImage(const std::vector<uint8_t>& pixels, uint32_t pitch, uint32_t w, uint32_t h, bool bgra)
{
    QImage image(int(w), int(h), QImage::Format_RGBA8888);
    for (uint32_t row = 0; row < h; ++row) {
        // Rows are found by the pitch, which may be larger than the pixel data: with 64 pixels a
        // row holds 256 bytes, but at a pitch of 512 the third row starts at byte 1024.
        const uint8_t* source = pixels.data() + size_t(row) * pitch;
        uchar* line = image.scanLine(int(row));
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = source + 4 * x;
            line[4 * x + 0] = bgra ? p[2] : p[0];
            // For the BGRA bytes 10, 20, 30, 255 this writes 30, 20, 10, 255; green and alpha keep
            // their places in both layouts.
            line[4 * x + 1] = p[1];
            line[4 * x + 2] = bgra ? p[0] : p[2];
            line[4 * x + 3] = p[3];
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The meshes of a model file in the resources' "assets" folder as scene
// nodes, each lit in its material's colour or drawn with its texture; the
// box grows over them. False when the name is no plain file name or the
// file cannot be read as a model.
bool AddModel(GD::AVirtualDevice* device, const std::wstring& name, const std::wstring& resourcePath,
              GG::ARenderList& list, zyl::BBox<3, double>& box)
{
    // The name is joined to the assets folder below, so it is checked first.
    if (resourcePath.empty() || !SmartCity::AssetName::IsSafe(name))
        return false;
    zyl::SFF2TileData::Failure failure;
    const std::shared_ptr<zyl::SharedModelData> model =
        zyl::SFF2TileData::LoadSharedModel(resourcePath + L"assets/" + name, false, true, &failure);
    if (!model || model->meshes.empty()) {
        ZYL_LOG_WARN(L"The model " << name << L" of a style could not be read for its preview: " << failure.reason);
        return false;
    }
    Effects& effects = EffectsFor(device);
    for (const zyl::ModelData& m : model->meshes) {
        // A mesh without buffers has nothing to draw; it is left out of the box as well, so it
        // does not affect the framing.
        if (!m.vertexBuffer || !m.indexBuffer)
            continue;
        AutoPtr<GD::SimpleMesh> mesh(
            new GD::SimpleMesh(GD::PRIMITIVE_TRIANGLELIST, m.vertexBuffer, m.indexBuffer, m.box));
        AutoPtr<GD::EffectInstance> effect;
        const std::shared_ptr<const zyl::IImage> image =
            m.material.textures.empty() ? nullptr : m.material.textures.front().image;
        // The model brings its pictures with it, so the texture is uploaded from memory and not
        // looked up in the assets folder. If the upload gives nothing, the effect stays empty and
        // the colour branch below takes over.
        if (image) {
            AutoPtr<GD::ASimpleTexture> texture = zyl::GrafoImageUtil::UploadMipmapTexture(*device, image);
            if (texture) {
                effect = effects.solid->NewInstance();
                if (auto* flat = dynamic_cast<zyl::ZYLSolidEffectInstance*>(effect.get()))
                    flat->Texture(AutoPtr<GD::TextureInstance>(new GD::TextureInstance(texture.get())).get());
            }
        }
        if (!effect) {
            // A mesh without a colour of its own is drawn in a neutral grey,
            // as the model viewer shows it, not black.
            zyl::EffectDefinition material = m.material;
            // Done on a copy, because the model data is shared and must not take on the preview's
            // grey.
            if (material.diffuseColor.isNone()) {
                material.diffuseColor = zyl::Color4B(180, 180, 180, 255);
                material.ambientColor = zyl::Color4B(90, 90, 90, 255);
            }
            // The empty resource path switches off the texture branch of EffectFor, so a mesh
            // whose picture was not usable ends in its colour or the water effect.
            effect = EffectFor(device, material, std::wstring());
        }
        AutoPtr<GG::GeometryNode> node(new GG::GeometryNode(mesh.get(), effect.get()));
        list.Add(node.get());
        // Growing by the two opposite corners is enough to cover the whole box of the mesh.
        box.grow(zyl::Vec<3, double>(m.box.Min().x, m.box.Min().y, m.box.Min().z));
        box.grow(zyl::Vec<3, double>(m.box.Max().x, m.box.Max().y, m.box.Max().z));
    }
    return !box.isEmpty();
}

} // namespace

QImage StylePreviewRenderer::Render(GD::AVirtualDevice* device, const SmartCity::APIStyles::StyleBase& style,
                                    const SmartCity::APIStyles::CatalogueCollection* collection, const QSize& size,
                                    const std::wstring& resourcePath)
{
    if (!device || size.isEmpty())
        return QImage();
    // Not const, because PlanTexCoords writes into the meshes of the sample.
    SmartCity::StyleSample sample = SmartCity::StyleSample::Make(style, collection);

    // Held from the creation of the first buffer to the end of the drawing. Draw takes the lock
    // again on the same thread, so it must allow nesting.
    zyl::DrawLock lock;
    AutoPtr<GG::ARenderList> list(new GG::ARenderList);
    zyl::BBox<3, double> box = sample.box;
    for (SmartCity::StyleSample::Part& part : sample.parts) {
        // The coordinates must be there before the mesh is converted on the next line, since the
        // device mesh is made from this data.
        if (!part.material.textures.empty())
            PlanTexCoords(*part.mesh);
        AutoPtr<GD::SimpleMesh> mesh = zyl::ZYL2Grafo::ZylMesh2GrafoMesh(*part.mesh, device, false, nullptr, 0, false);
        if (!mesh)
            continue;
        AutoPtr<GD::EffectInstance> effect = EffectFor(device, part.material, resourcePath);
        AutoPtr<GG::GeometryNode> node(new GG::GeometryNode(mesh.get(), effect.get()));
        list->Add(node.get());
    }
    // A model that cannot be read gives up the whole picture, even if other parts were ready; the
    // caller then paints a swatch. On success the box has grown over the model, so the camera
    // frames parts and model together.
    if (!sample.modelFile.empty() && !AddModel(device, sample.modelFile, resourcePath, *list, box))
        return QImage();
    if (box.isEmpty())
        return QImage();
    AutoPtr<GG::GroupNode> group(new GG::GroupNode);
    group->World(list.get());
    // The first three numbers point from the sample to the eye: towards negative x and y and
    // upwards. The factor 1.05 moves the eye 5 percent further back, which leaves a narrow margin.
    return Draw(device, group.get(), box, size, -0.55, -1.0, 0.75, 1.05);
}

// Renders a finished group into an offscreen target and returns the picture. The view vector need
// not have length one, but must not be zero, as it is normalised.
QImage StylePreviewRenderer::Draw(GD::AVirtualDevice* device, GG::GroupNode* group, const zyl::BBox<3, double>& box,
                                  const QSize& size, double viewX, double viewY, double viewZ, double distanceFactor)
{
    if (!device || !group || box.isEmpty() || size.isEmpty())
        return QImage();
    zyl::DrawLock lock;

    // From the south-west and above, the sample's bounding sphere filling
    // the picture.
    const vec3<float> centre(float(0.5 * (box.min.x + box.max.x)), float(0.5 * (box.min.y + box.max.y)),
                             float(0.5 * (box.min.z + box.max.z)));
    const double dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
    // Half the diagonal of the box: a cube of side 2 gives about 1.73. The lower limit of 0.01
    // keeps a box shrunk to a point from putting the eye into the centre.
    const float radius = float(std::max(0.5 * std::sqrt(dx * dx + dy * dy + dz * dz), 0.01));
    const float fov = 30.0f * 0.017453292f;
    // The distance at which a sphere just touches the edges of the view cone. For radius 1 and 30
    // degrees it is 1 / sin(15 degrees), about 3.86, and with the factor 1.05 about 4.06.
    const float distance = radius / std::sin(0.5f * fov) * float(distanceFactor);
    const vec3<float> direction = Grafo::Normalize(vec3<float>(float(viewX), float(viewY), float(viewZ)));
    const vec3<float> eye = centre + direction * distance;
    const ADevMatrix view = ADevMatrix::LookAtMatrix(eye, centre, vec3<float>(0, 0, 1));
    // The near and far planes lie two radii before and behind the centre, here about 2.06 and
    // 6.06. A small distance factor could bring the near plane to zero or below, so it is kept at
    // no less than one hundredth of the distance.
    const ADevMatrix projection = ADevMatrix::ComputeFOVProjection(fov, float(size.width()) / float(size.height()),
                                                                   std::max(distance - 2 * radius, distance * 0.01f),
                                                                   distance + 2 * radius, false);
    AutoPtr<GD::ARenderCamera> camera(
        new GD::ARenderCamera(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(view)),
                              AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(projection))));

    AutoPtr<GG::BaseStage> stage(new GG::BaseStage(nullptr));
    stage->Initialize(true);
    SetArgument(*stage, L"World", group->World());
    SetArgument(*stage, L"Lighting", PreviewLights().get());
    SetArgument(*stage, L"Camera", camera.get());
    stage->Arguments()->Find(Intern(L"Clear Color Buffer"))->SetBool(true);
    // Alpha zero leaves the pixels around the sample transparent in the finished picture.
    stage->Arguments()->Find(Intern(L"BackgroundColor"))->SetFloat4(vec4<float>(0, 0, 0, 0));
    zyl::GrafoUtil::RemoveLODAgent(stage);

    // Takes the largest sample count offered but at most 4; a device that lists none stays at 1,
    // without multisampling. Counts of 1, 2 and 4 give 4.
    int samples = 1;
    for (const auto& d : device->Caps().MultiSampleDescriptions())
        samples = std::max(samples, std::min(d.count, 4));
    bool bgra = false;
    GD::_EFormat format = GD::FORMAT_RGBA8;
    // When the device cannot render to RGBA the target becomes BGRA, and the flag tells ToQImage
    // to swap the channels back.
    if (!device->Caps().CanRenderTo(format)) {
        format = GD::FORMAT_BGRA8;
        bgra = true;
    }
    const uint32_t w = uint32_t(size.width()), h = uint32_t(size.height());
    AutoPtr<GD::ATarget> target = device->CreateOffscreenTarget(w, h, format, samples);
    // Colour and depth are used together, so both have the same size and sample count.
    AutoPtr<GD::ATarget> depth = device->CreateDepthStencilTarget(w, h, samples);
    if (!target || !depth)
        return QImage();
    SetArgument(*stage, L"Target", target.get());
    SetArgument(*stage, L"DepthStencil", depth.get());
    AutoPtr<GD::ARasterizerState> rasterizer(new GD::ARasterizerState(device));
    rasterizer->SetFillMode(GD::FILL_SOLID);
    // Both sides of each triangle are drawn, so the result does not depend on the winding of a
    // mesh.
    rasterizer->SetCullMode(GD::CULL_NONE);
    rasterizer->SetMultisampleEnable(samples != 1);
    {
        // The state helpers take a counted pointer; this one also holds a reference to the device
        // until the block ends.
        const AutoPtr<GD::AVirtualDevice> held(device);
        zyl::GrafoDefaultStates::Scope scope(held);
        device->BeginDrawing();
        device->SetRasterizerState(rasterizer.get());
        // Without blending the target receives colour and alpha just as the effects write them.
        zyl::GrafoDefaultStates::setBlendState<GD::BlendOff>(held);
        zyl::GrafoDefaultStates::setDepthStencilState<GD::ZLess>(held);
        stage->Run(0, nullptr);
        zyl::GrafoUtil::CleanUpSamplerStates(device);
        device->EndDrawing();
    }
    std::vector<uint8_t> pixels;
    uint32_t pitch = 0;
    // ToQImage reads without bounds checks, so the size is tested here: 64 by 64 pixels need a
    // pitch of at least 256 and, at that pitch, 16384 bytes.
    if (!target->ReadBack(pixels, pitch) || pitch < 4 * w || pixels.size() < size_t(pitch) * h)
        return QImage();
    // A left-handed camera shows the scene mirrored left to right.
    return ToQImage(pixels, pitch, w, h, bgra).mirrored(true, false);
}

// Adds the shader folder to the search paths of the file handler. The resource path must end in a
// slash, as the folder name is appended directly.
void StylePreviewRenderer::UseResourceShaders(const std::wstring& resourcePath)
{
    if (resourcePath.empty())
        return;
    const std::wstring shaders = resourcePath + L"shaders";
    Grafo::Devices::FileHandler& files = Grafo::Devices::Sys::FileHandler();
    const std::vector<std::wstring> paths = files.ShaderPaths();
    // The cache calls this before each rendering; the test keeps the folder from being added again
    // every time.
    if (std::find(paths.begin(), paths.end(), shaders) != paths.end())
        return;
    files.AddShaderPath(shaders);
    files.AddShaderIncludePath(shaders);
    files.AddImagePath(shaders);
}

QImage StylePreviewRenderer::Swatch(const SmartCity::APIStyles::StyleBase& style,
                                    const SmartCity::APIStyles::CatalogueCollection* collection, const QSize& size,
                                    const std::wstring& resourcePath)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An empty size returns before a painter is opened on the image, which has no pixels then.
    if (size.isEmpty())
        return image;
    const zyl::Color4B c = SmartCity::StyleSample::MainColor(style, collection);
    // An alpha of zero is taken as opaque, as the swatch would otherwise be invisible.
    const QColor colour(c.r, c.g, c.b, c.a ? c.a : 255);
    QImage texture;
    const std::wstring file = SmartCity::StyleSample::TextureFile(style, collection);
    if (!file.empty() && !resourcePath.empty()) {
        try {
            // Decoded no larger than the swatch needs, BGRA being the words
            // of ARGB32 on this (little-endian) machine.
            const zyl::IImagePtr pixels =
                zyl::ImageUtil::Load(resourcePath + L"assets/" + file, zyl::IImage::BGRA,
                                     zyl::ImageUtil::Size(uint64_t(size.width()) * 2, uint64_t(size.height()) * 2));
            texture = QImage(int(pixels->width()), int(pixels->height()), QImage::Format_ARGB32);
            // Copied line by line because the two images may pad their rows differently.
            for (int y = 0; y < texture.height(); ++y)
                std::memcpy(texture.scanLine(y), pixels->lineData(uint64_t(y), 0), size_t(pixels->width()) * 4);
        } catch (const std::exception& e) {
            // If loading failed, the texture is still null and the swatch is filled with the main
            // colour.
            ZYL_LOG_WARN(L"A style swatch is drawn without its texture: " << zyl::ExceptionMessage(e));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline and its smoothing: at 64 pixels the area runs from 1.5
    // to 62.5, with corners of radius 8.
    const QRectF area(1.5, 1.5, size.width() - 3.0, size.height() - 3.0);
    QPainterPath path;
    path.addRoundedRect(area, size.width() / 8.0, size.height() / 8.0);
    if (!texture.isNull())
        painter.fillPath(path, QBrush(texture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
    else
        painter.fillPath(path, colour);
    // A plain swatch gets a darker shade of its own colour as outline; a textured one has no
    // single colour to derive it from and gets a fixed grey.
    painter.setPen(QPen(texture.isNull() ? colour.darker(160) : QColor(90, 90, 90), 1.0));
    painter.drawPath(path);
    return image;
}

} // namespace SmartCityUI
