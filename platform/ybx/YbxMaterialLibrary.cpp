/*
 * Turns a scene's material into a basic material instance and finds, reads and decodes its
 * texture. Translate takes colours and numbers from Values, then gets pixels through LoadImageOf,
 * which LoadImage and LoadTexture use as well, so the three agree on which texture a material has.
 * A texture named by a path goes through ResolveTexturePath before the file is opened; one stored
 * in the scene skips that step. Failures to resolve, read or decode are reported as warnings and
 * leave the material without a texture.
 */
#include "YbxMaterialLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ASamplerState.h"
#include "ASimpleTexture.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "IImageHandler.h"
#include "ObjModel.h"
#include "Sys.h"
#include "TextureInstance.h"
#include "TzPictureBudget.h"
#include "VexaUtf8.h"
#include "YbxTextureDecoder.h"

namespace ybx {

namespace {

using Grafo::Objects::AutoPtr;
namespace fs = std::filesystem;

// Texture files larger than this are not read: no picture within the
// picture budget needs more.
constexpr uintmax_t MaxTextureFileBytes = tezora::TzPictureBudget::FileBytes;

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Gives the extension in lower case without its dot, "Wood.PNG" giving "png", and an empty string
// for a name that has none.
std::string ExtensionOf(const fs::path& path)
{
    std::string ext = Lower(path.extension().string());
    return ext.empty() ? ext : ext.substr(1);
}

int ToAddress(WrapMode mode)
{
    switch (mode) {
    case WrapMode::Clamp: return Grafo::Devices::ADDRESS_CLAMP;
    case WrapMode::Mirror: return Grafo::Devices::ADDRESS_MIRROR;
    case WrapMode::Border: return Grafo::Devices::ADDRESS_BORDER;
    default: return Grafo::Devices::ADDRESS_WRAP;
    }
}

// In both 32-bit formats the fourth byte of a pixel is its alpha, hence the start at 3 and the
// step of 4. Images in other formats are reported as opaque without a look at their bytes.
bool HasTranslucentPixels(const Grafo::Devices::ImageData& image)
{
    if (image.format != Grafo::Devices::FORMAT_BGRA8 && image.format != Grafo::Devices::FORMAT_RGBA8)
        return false;
    for (size_t i = 3; i < image.bytes.size(); i += 4)
        if (image.bytes[i] != 255)
            return true;
    return false;
}

// Sets reason only for a file that is too large; in the other failures the caller's own text
// stays, so the caller must fill it in beforehand. An empty file counts as a failure.
bool ReadFileBytes(const fs::path& path, std::vector<uint8_t>& bytes, std::string& reason)
{
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    // On an error file_size returns the largest possible value, so ec is tested first; otherwise a
    // missing file would be reported as too large.
    if (!ec && size > MaxTextureFileBytes)
        reason = "it is larger than " + std::to_string(MaxTextureFileBytes >> 20) + " MiB";
    if (ec || size == 0 || size > MaxTextureFileBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.resize(size_t(size));
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)));
}

fs::path ToPath(const std::wstring& wide)
{
    return fs::path(VexaUtf8::Encode(wide.data(), wide.size()));
}

std::wstring ToWide(const fs::path& path)
{
    const std::string s = path.string();
    return VexaUtf8::Decode(s.data(), s.size());
}

} // namespace

namespace {

// Whether a path lies in the folder or below it, the links of both followed
// (a file that does not exist: by its path alone).
bool LiesIn(const fs::path& path, const fs::path& realFolder)
{
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    // An empty realFolder means that the model's folder could not be resolved; then no path counts
    // as inside it.
    if (ec || realFolder.empty())
        return false;
    // Compares whole path components: from /m/car, /m/car/tex/a.png gives tex/a.png and is inside,
    // while /m/cars/a.png gives ../cars/a.png and is outside, though a plain prefix test would
    // accept it.
    const fs::path relative = real.lexically_relative(realFolder);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

std::wstring MaterialLibrary::ResolveTexturePath(const std::string& texturePath, const std::wstring& modelFolder,
                                                 std::wstring* refused)
{
    if (refused)
        refused->clear();
    std::string text = texturePath;
    if (text.rfind("file://", 0) == 0)
        text = text.substr(7);
    // Must come before the path is built: where the backslash is an ordinary character,
    // "tex\a.png" would otherwise be one single file name.
    std::replace(text.begin(), text.end(), '\\', '/');
    const fs::path given(text);
    const fs::path folder = ToPath(modelFolder);
    std::error_code ec;
    const fs::path realFolder = fs::canonical(folder, ec);
    const fs::path joined = given.is_absolute() ? given : folder / given;
    // The path as given (against the folder), else the bare file name in
    // the folder: the first that exists and lies in the folder. A model
    // names no file elsewhere, however it spells it: a step up, an absolute
    // path, a link.
    std::vector<fs::path> candidates = {joined};
    // Serves models that carry paths from another machine: "D:\art\wood.png" is looked for as
    // wood.png in the folder. A path ending in a separator has no file name and gets no second
    // candidate.
    if (!given.filename().empty())
        candidates.push_back(folder / given.filename());
    std::wstring outside;
    for (const fs::path& candidate : candidates) {
        if (!fs::is_regular_file(candidate, ec))
            continue;
        if (LiesIn(candidate, realFolder))
            return ToWide(candidate);
        // The first existing file outside the folder is remembered for refused, but the search
        // goes on, since the bare name may still be found inside.
        if (outside.empty())
            outside = ToWide(candidate);
    }
    // Returning a path that does not exist lets the caller fail on reading it and name it in the
    // warning. Once an existing file outside was found, the answer is a refusal instead.
    if (outside.empty() && LiesIn(joined, realFolder))
        return ToWide(joined); // none exists: the path it would have
    if (refused)
        *refused = outside.empty() ? ToWide(joined) : outside;
    return std::wstring();
}

namespace {

// A NaN component fails its comparisons, so a colour with one is refused too.
bool InUnit(const Color& c)
{
    return c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1;
}

// The pixels of a material's texture and the file they came from (empty
// for a texture stored in the model file).
bool LoadImageOf(const Scene& scene, const Material& material, const std::wstring& modelFolder,
                 Grafo::Devices::ImageData& image, std::wstring& source)
{
    // A stored texture takes precedence over a path. If its index is out of range or its decoding
    // fails, the path is not tried.
    if (material.embeddedTexture >= 0) {
        if (size_t(material.embeddedTexture) >= scene.textures.size())
            return false;
        const EmbeddedTexture& t = scene.textures[size_t(material.embeddedTexture)];
        if (t.IsRaw()) {
            // Raw pixels are taken over unchanged as four bytes each, so the size must match
            // exactly: 64 by 32 needs 8192 bytes. The cast makes the product run in size_t.
            if (t.bytes.size() != size_t(t.width) * t.height * 4)
                return false;
            image.width = t.width;
            image.height = t.height;
            image.format = Grafo::Devices::FORMAT_RGBA8;
            image.bytes = t.bytes;
            return true;
        }
        std::string why;
        if (TextureDecoder::Decode(t.bytes.data(), t.bytes.size(), t.formatHint, image, &why))
            return true;
        Grafo::Objects::ObjModel::Warning(L"Cannot decode a texture stored in a 3D model: " +
                                          VexaUtf8::Decode(t.name.data(), t.name.size()) + L": " +
                                          VexaUtf8::Decode(why.data(), why.size()) + L"; it is left out.");
        return false;
    }
    if (material.texturePath.empty())
        return false;
    std::wstring refused;
    source = MaterialLibrary::ResolveTexturePath(material.texturePath, modelFolder, &refused);
    // The path was not empty, so an empty source can only mean a refusal here; a file that is
    // merely missing comes back with its path and fails further down.
    if (source.empty()) {
        const std::wstring name = VexaUtf8::Decode(material.texturePath.data(), material.texturePath.size());
        Grafo::Objects::ObjModel::Warning(L"The texture \"" + name + L"\" of a 3D model (" + refused +
                                          L") lies outside the model's folder " + modelFolder + L"; it is not read.");
        return false;
    }
    const fs::path file = ToPath(source);
    bool ok = false;
    std::wstring why;
    // DDS files are loaded by the graphics layer's image handler from their path; other files are
    // read into memory under the size limit and decoded there, with the extension as a hint.
    if (ExtensionOf(file) == "dds") {
        ok = Grafo::Devices::Sys::ImageHandler().LoadImage(source, image, why);
    } else {
        std::vector<uint8_t> bytes;
        std::string reason = "it cannot be read";
        ok = ReadFileBytes(file, bytes, reason) &&
             TextureDecoder::Decode(bytes.data(), bytes.size(), ExtensionOf(file), image, &reason);
        why = VexaUtf8::Decode(reason.data(), reason.size());
    }
    if (!ok)
        Grafo::Objects::ObjModel::Warning(L"Cannot read the texture of a 3D model: " + source + L": " + why +
                                          L"; it is left out.");
    return ok;
}

AutoPtr<Grafo::Devices::ASimpleTexture> MakeTexture(Grafo::Devices::ImageData image, const std::wstring& source)
{
    AutoPtr<Grafo::Devices::ASimpleTexture> texture = Grafo::Devices::ASimpleTexture::Create(std::move(image));
    if (texture)
        texture->SetSourceName(source);
    return texture;
}

} // namespace

// A colour is taken or refused as a whole: (1.2, 0.5, 0.5) leaves all three components at their
// previous values. The other setters below work the same way.
void MaterialValues::SetDiffuse(const Color& c)
{
    if (InUnit(c))
        diffuse = c;
}

void MaterialValues::SetAmbient(const Color& c)
{
    if (InUnit(c))
        ambient = c;
}

void MaterialValues::SetSpecular(const Color& c)
{
    if (InUnit(c))
        specular = c;
}

void MaterialValues::SetEmissive(const Color& c)
{
    if (c.r >= 0 && c.g >= 0 && c.b >= 0)
        emissive = c;
}

void MaterialValues::SetGlossiness(float g)
{
    if (g >= 0)
        glossiness = g;
}

void MaterialValues::SetOpacity(float o)
{
    if (o >= 0 && o <= 1)
        opacity = o;
}

int MaterialLibrary::AddressMode(WrapMode mode)
{
    return ToAddress(mode);
}

MaterialValues MaterialLibrary::Values(const Material& m)
{
    MaterialValues v;
    v.SetDiffuse(m.diffuse);
    v.SetAmbient(m.ambient);
    v.SetSpecular(m.specular);
    v.SetEmissive(m.emissive);
    // The basic material takes glossiness 1 to 128; files that state none
    // keep its default.
    if (m.shininess > 0)
        v.SetGlossiness(std::clamp(m.shininess, 1.0f, 128.0f));
    v.SetOpacity(std::clamp(m.opacity, 0.0f, 1.0f));
    return v;
}

bool MaterialLibrary::LoadImage(const Scene& scene, const Material& material, const std::wstring& modelFolder,
                                Grafo::Devices::ImageData& image, std::wstring& source)
{
    // LoadImageOf does not touch source for a stored texture, so a name left from an earlier call
    // would otherwise remain.
    source.clear();
    return LoadImageOf(scene, material, modelFolder, image, source);
}

AutoPtr<Grafo::Devices::ASimpleTexture> MaterialLibrary::LoadTexture(const Scene& scene, const Material& material,
                                                                     const std::wstring& modelFolder)
{
    Grafo::Devices::ImageData image;
    std::wstring source;
    if (!LoadImageOf(scene, material, modelFolder, image, source))
        return nullptr;
    return MakeTexture(std::move(image), source);
}

AutoPtr<Grafo::Devices::BasicMaterialEffectInstance>
MaterialLibrary::Translate(const Scene& scene, int index, const std::wstring& modelFolder,
                           Grafo::Devices::BasicMaterialEffect& effect) const
{
    using namespace Grafo::Devices;
    if (index < 0 || size_t(index) >= scene.materials.size())
        return nullptr;
    const Material& m = scene.materials[size_t(index)];
    AutoPtr<EffectInstance> made(effect.NewInstance());
    // An effect whose instances are of another type yields null here, as an index out of range
    // does above.
    AutoPtr<BasicMaterialEffectInstance> out(dynamic_cast<BasicMaterialEffectInstance*>(made.get()));
    if (!out)
        return nullptr;
    // The same values the SFF model file is written with (Values).
    const MaterialValues v = Values(m);
    out->DiffuseColor({v.diffuse.r, v.diffuse.g, v.diffuse.b});
    out->AmbientColor({v.ambient.r, v.ambient.g, v.ambient.b});
    out->SpecularColor({v.specular.r, v.specular.g, v.specular.b});
    out->EmissiveColor({v.emissive.r, v.emissive.g, v.emissive.b});
    out->Glossiness(v.glossiness);
    out->Opacity(v.opacity);
    if (m.HasTexture()) {
        ImageData image;
        std::wstring source;
        if (LoadImageOf(scene, m, modelFolder, image, source)) {
            // Has to be worked out before the next line, which moves the pixels out of image.
            const bool translucent = HasTranslucentPixels(image);
            AutoPtr<ASimpleTexture> texture = MakeTexture(std::move(image), source);
            if (texture) {
                AutoPtr<ASamplerState> sampler(new ASamplerState);
                sampler->SetAddressU(ToAddress(m.wrapU));
                sampler->SetAddressV(ToAddress(m.wrapV));
                sampler->SetFilter(FILTER_TRILINEAR);
                AutoPtr<TextureInstance> instance(new TextureInstance(texture.get(), sampler.get()));
                out->BaseTexture(instance.get());
                out->BaseTextureAlphaFlag(translucent);
            }
        }
    }
    return out;
}

} // namespace ybx
