// YbxMesh::createSffFile: the placed model as an SFF model file, with its
// texture files converted and placed beside it.

#include "YbxMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

#include "ADevMatrix.h"
#include "AtomicFile.h"
#include "AIndexBuffer.h"
#include "ASamplerState.h"
#include "ASimpleTexture.h"
#include "AVertexBuffer.h"
#include "BasicMaterialEffectInstance.h"
#include "DDSFileUtil.h"
#include "File.h"
#include "GeometryNode.h"
#include "GrafoImageUtil.h"
#include "GroupNode.h"
#include "ImageUtil.h"
#include "LODTexture.h"
#include "Log.h"
#include "RastixImageHandler.h"
#include "SimpleMesh.h"
#include "StringConvert.h"
#include "TextureInstance.h"
#include "VertexFormat.h"
#include "YbxMeshPriv.h"
#include "ZYL2Grafo.h"
#include "sff/sff_file_os.h"
#include "sff/sff_writer.h"

namespace zyl {

namespace {

using Grafo::mat4;
using Grafo::Objects::ADevMatrix;
using namespace Grafo::Devices;

struct TextureSettings {
    bool overwrite = true;
    bool convertOtherFormats = true;
    bool powerOfTwo = true;
    uint64_t maximumSize = 0; // none
    bool keepTextureFolders = false;
};

// A folder of our own under the system's temporary folder (mkdtemp, mode
// 0700), removed with its content when the object goes: textures that live
// only inside a model are saved there under predictable names that no other
// user can take first.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::string pattern = W2A_SLOW(File::ConcatPaths(File::TempPath(), L"ybx-XXXXXX"));
        if (::mkdtemp(pattern.data()))
            m_path = A2W_SLOW(pattern);
    }
    ~PrivateFolder()
    {
        if (!m_path.empty())
            File::DeleteFolder(m_path, true);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

bool SameContent(const std::wstring& a, const std::wstring& b)
{
    std::ifstream fa(W2A_SLOW(a), std::ios::binary), fb(W2A_SLOW(b), std::ios::binary);
    if (!fa || !fb)
        return false;
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

// "wall.png.jpg" becomes "wall.png_2.jpg" and so on.
std::wstring Numbered(const std::wstring& path, int n)
{
    const std::wstring ext = File::GetExtensionName(path, false);
    return path.substr(0, path.size() - ext.size()) + L"_" + std::to_wstring(n) + ext;
}

// Where content (a file) is to go: the destination itself when it is free
// or already holds the same bytes, else the first numbered name that is.
// Another model's texture of the same name is never replaced.
std::wstring FreeDestination(const std::wstring& content, const std::wstring& destination)
{
    std::wstring candidate = destination;
    for (int n = 2; File::Exists(candidate) && !SameContent(content, candidate); ++n)
        candidate = Numbered(destination, n);
    return candidate;
}

bool PngHasAlpha(const std::wstring& path)
{
    // Colour type 4 (grey, alpha) or 6 (RGBA) in the header, or a
    // transparency chunk before the image data.
    std::ifstream in(W2A_SLOW(path), std::ios::binary);
    unsigned char head[33];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    if (head[25] == 4 || head[25] == 6)
        return true;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const uint32_t length = uint32_t(chunk[0]) << 24 | uint32_t(chunk[1]) << 16 | uint32_t(chunk[2]) << 8 | chunk[3];
        if (std::memcmp(chunk + 4, "tRNS", 4) == 0)
            return true;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0)
            return false;
        in.seekg(std::streamoff(length) + 4, std::ios::cur);
    }
    return false;
}

uint64_t NextPowerOfTwo(uint64_t side)
{
    uint64_t p = 1;
    while (p < side)
        p <<= 1;
    return p;
}

// Places one texture file for the model and returns its path relative to
// the target folder (also when loading or saving it failed).
std::wstring PlaceTexture(const std::wstring& name, const std::wstring& targetFolder, const std::wstring& modelFolder,
                          const TextureSettings& settings)
{
    const std::wstring ext = File::GetExtensionName(name, true);
    const bool absolute = File::IsAbsolute(name);
    const std::wstring source = absolute ? name : File::ConcatPaths(modelFolder, name);
    const std::wstring relative = absolute ? File::RelativeFilePath(modelFolder, name) : name;
    const std::wstring flat = File::ConcatPaths(targetFolder, File::FileName(source));

    std::wstring destination = flat;
    if (settings.keepTextureFolders) {
        // Only a part that stays below the model's folder is kept: no
        // absolute path, no step up.
        bool inside = !File::IsAbsolute(relative);
        size_t begin = 0;
        while (inside && begin <= relative.size()) {
            const size_t end = std::min(relative.find_first_of(L"/\\", begin), relative.size());
            inside = relative.compare(begin, end - begin, L"..") != 0;
            begin = end + 1;
        }
        if (inside) {
            destination = File::ConcatPaths(targetFolder, relative);
            if (!File::CheckCreateDirectory(File::PathName(destination))) {
                ZYL_LOG_WARN(L"Failed to preserve texture file hierarchy during YBX conversion.");
                destination = flat;
            }
        }
    }

    const bool convert = settings.powerOfTwo || settings.maximumSize > 0 ||
                         (settings.convertOtherFormats && ext != L".jpg" && ext != L".jpeg" && ext != L".png");
    if (convert) {
        IImageConstPtr image;
        try {
            image = ImageUtil::Load(source, IImage::RGBA);
            if (image && image->isCompressed())
                image = ImageUtil::DecompressImage(image, IImage::RGBA);
            else if (image && image->format() != IImage::RGBA)
                image = ImageUtil::ForceFormat(image, IImage::RGBA);
        } catch (const std::exception&) {
            image.reset();
        }
        if (!image) {
            ZYL_LOG_ERROR(L"Failed to load image from " + source + L".");
            return File::RelativeFilePath(targetFolder, destination);
        }
        bool alpha = true;
        if (ext == L".png")
            alpha = PngHasAlpha(source);
        else if (ext == L".jpg" || ext == L".jpeg")
            alpha = false;
        else if (ext != L".dds" && ext != L".tga")
            alpha = ImageUtil::ComputeAlphaHint(image) != ImageUtil::AlphaOpaque;
        const std::wstring outExt = alpha ? L".png" : L".jpg";
        ImageUtil::Size size(image->width(), image->height());
        if (settings.maximumSize > 0) {
            size.width = std::min(size.width, settings.maximumSize);
            size.height = std::min(size.height, settings.maximumSize);
        }
        if (settings.powerOfTwo)
            size = ImageUtil::Size(NextPowerOfTwo(size.width), NextPowerOfTwo(size.height));
        const bool resized = size != ImageUtil::Size(image->width(), image->height());
        if (!resized && ext == outExt) {
            // Nothing to convert after all: copied below.
        } else {
            destination += resized && ext == outExt ? L".scaled" + outExt : outExt;
            if (!File::Exists(destination) || settings.overwrite) {
                IImageConstPtr scaled = resized ? ImageUtil::Resize(image, size, alpha) : image;
                File::MakePath(File::PathName(destination));
                // Written beside its destination first: a file of the same
                // name that is not ours stays as it is.
                const std::wstring temp =
                    File::TempFileName(File::PathName(destination).c_str(), L".ybx-", outExt.c_str() + 1);
                ImageData data;
                data.width = uint32_t(scaled ? scaled->width() : 0);
                data.height = uint32_t(scaled ? scaled->height() : 0);
                data.format = FORMAT_RGBA8;
                if (scaled) {
                    const auto* bytes = scaled->lineData(0, 0);
                    data.bytes.assign(bytes, bytes + size_t(data.width) * data.height * 4);
                }
                RastixImageHandler writer(false);
                std::wstring error;
                if (temp.empty() || !writer.SaveImage(data, temp, error)) {
                    ZYL_LOG_ERROR(L"Failed to save image to " + destination);
                    if (!temp.empty())
                        File::Remove(temp);
                } else {
                    destination = FreeDestination(temp, destination);
                    // The temporary was made for its owner only; the texture
                    // is a file of the model like the others and follows
                    // the user's umask.
                    ::chmod(W2A_SLOW(temp).c_str(), 0666 & ~AtomicFile::processUmask());
                    if (File::Exists(destination))
                        File::Remove(temp);
                    else
                        File::Rename(temp, destination);
                }
            }
            return File::RelativeFilePath(targetFolder, destination);
        }
    }

    if (!File::Equals(destination, source) && (!File::Exists(destination) || settings.overwrite)) {
        destination = FreeDestination(source, destination);
        if (!File::Exists(destination))
            File::Copy(source, destination, false);
    }
    return File::RelativeFilePath(targetFolder, destination);
}

bool IsIdentity(const mat4<float>& m) { return m == mat4<float>(); }

void TransformPoint(const mat4<float>& m, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    out[0] = x * m.M11 + y * m.M21 + z * m.M31 + m.M41;
    out[1] = x * m.M12 + y * m.M22 + z * m.M32 + m.M42;
    out[2] = x * m.M13 + y * m.M23 + z * m.M33 + m.M43;
}

// One pass of the model's writing: the SFF writer, the folders, the
// placement and the textures already written.
struct SffModelWriter {
    sff_writer& out;
    std::wstring targetFolder;
    std::wstring modelFolder;
    std::wstring modelStem;
    mat4<float> placement;
    TextureSettings settings;
    std::unique_ptr<PrivateFolder> scratch;
    std::map<IBaseRaster*, std::wstring> embedded;

    // The file of a texture stored only in memory, saved as DDS in the
    // private folder under the model's name; empty when it cannot be.
    std::wstring SaveEmbedded(ASimpleTexture& texture)
    {
        auto found = embedded.find(&texture);
        if (found != embedded.end())
            return found->second;
        if (!scratch)
            scratch = std::make_unique<PrivateFolder>();
        std::wstring path;
        if (!scratch->path().empty()) {
            path = File::ConcatPaths(scratch->path(),
                                     modelStem + L"_texture" + std::to_wstring(embedded.size()) + L".dds");
            try {
                IImagePtr image = GrafoImageUtil::TextureReadBack(&texture);
                if (!image)
                    path.clear();
                else
                    DDSFileUtil::SaveTexture(image, path);
            } catch (const std::exception&) {
                path.clear();
            }
        }
        embedded[&texture] = path;
        return path;
    }

    mat4<float> WriteMaterial(BasicMaterialEffectInstance& material)
    {
        out.begin_material(0);
        const float opacity = material.Opacity();
        auto colour = [opacity](const Grafo::vec3<float>& c) {
            return std::vector<float>{c.x, c.y, c.z, opacity};
        };
        out.write_diffuse_color(colour(material.DiffuseColor()).data());
        out.write_ambient_color(colour(material.AmbientColor()).data());
        out.write_emissive_color(colour(material.EmissiveColor()).data());
        out.write_specular_color(colour(material.SpecularColor()).data());
        out.write_shininess(material.Glossiness());

        mat4<float> textureMatrix;
        TextureInstance* instance = material.BaseTexture();
        if (instance && instance->TheTexture()) {
            IBaseRaster* raster = instance->TheTexture();
            std::wstring name;
            if (auto* simple = dynamic_cast<ASimpleTexture*>(raster))
                name = simple->SourceName().empty() ? SaveEmbedded(*simple) : simple->SourceName();
            else if (auto* lod = dynamic_cast<LODTexture*>(raster))
                name = lod->FileName();
            if (name.empty()) {
                const Grafo::Objects::Name* kind = raster->ClassName();
                ZYL_LOG_ERROR(L"Unsupported texture type found: " + (kind ? kind->Text() : std::wstring()));
            } else {
                const std::wstring relative = PlaceTexture(name, targetFolder, modelFolder, settings);
                out.begin_texture(0);
                out.write_texture_file(W2A_SLOW(relative).c_str());
                const ASamplerState* sampler = instance->SamplerState();
                out.write_texture_address_mode_u(
                    sampler ? uint8_t(ZYL2Grafo::ConverTamToZyl(_ETextureAddress(sampler->AddressU()))) : 0);
                out.write_texture_address_mode_v(
                    sampler ? uint8_t(ZYL2Grafo::ConverTamToZyl(_ETextureAddress(sampler->AddressV()))) : 0);
                out.write_texture_blend_mode(material.BaseTextureBlendMode() == 1 ? 1 : 0);
                out.end_group();
                textureMatrix = instance->Transform();
            }
        }
        out.end_group();
        return textureMatrix;
    }

    void WriteMesh(SimpleMesh& mesh, const mat4<float>& world, const mat4<float>& textureMatrix, uint64_t index)
    {
        AVertexBuffer* vb = mesh.VertexBuffer().get();
        if (!vb || !vb->Format())
            return;
        const VertexFormat& format = *vb->Format();
        auto field = [&format](int usage, int type) -> const VertexField* {
            const VertexField* f = format.Find(usage, 0);
            if (f && f->type != type) {
                ZYL_LOG_ERROR(L"Unexpected vertex type found. Skipping this field.");
                return nullptr;
            }
            return f && f->stream == 0 ? f : nullptr;
        };
        const VertexField* position = field(USAGE_POSITION, DECLTYPE_FLOAT3);
        const VertexField* normal = field(USAGE_NORMAL, DECLTYPE_FLOAT3);
        const VertexField* texcoord = field(USAGE_TEXCOORD, DECLTYPE_FLOAT2);
        const VertexField* colour = field(USAGE_COLOR, DECLTYPE_D3DCOLOR);
        if (!position) {
            ZYL_LOG_ERROR(L"No valid position field found. Skipping this mesh.");
            return;
        }
        const uint32_t n = vb->VertexCount();
        const uint32_t stride = vb->Stride();
        std::vector<float> positions, normals, texcoords;
        std::vector<uint8_t> colours;
        positions.reserve(size_t(n) * 3);
        mat4<float> normalMatrix;
        const bool moveNormals = normal && ADevMatrix::Invert(world, normalMatrix) &&
                                 !IsIdentity(normalMatrix = ADevMatrix::Transpose(normalMatrix));
        const bool movePositions = !IsIdentity(world);
        const bool moveTexcoords = !IsIdentity(textureMatrix);
        const auto* bytes = static_cast<const uint8_t*>(vb->Lock(0, 0, LOCK_READONLY));
        if (!bytes)
            return;
        for (uint32_t v = 0; v < n; ++v) {
            const uint8_t* vertex = bytes + size_t(v) * stride;
            float p[3], q[3];
            std::memcpy(p, vertex + position->offset, sizeof p);
            if (movePositions) {
                TransformPoint(world, p, q);
                positions.insert(positions.end(), q, q + 3);
            } else {
                positions.insert(positions.end(), p, p + 3);
            }
            if (normal) {
                std::memcpy(p, vertex + normal->offset, sizeof p);
                if (moveNormals) {
                    // The transposed inverse of an affine matrix has no
                    // translation: the point transform turns the normal.
                    TransformPoint(normalMatrix, p, q);
                    normals.insert(normals.end(), q, q + 3);
                } else {
                    normals.insert(normals.end(), p, p + 3);
                }
            }
            if (texcoord) {
                float uv[2];
                std::memcpy(uv, vertex + texcoord->offset, sizeof uv);
                if (moveTexcoords) {
                    const float u = uv[0], w = uv[1];
                    uv[0] = u * textureMatrix.M11 + w * textureMatrix.M21 + textureMatrix.M41;
                    uv[1] = u * textureMatrix.M12 + w * textureMatrix.M22 + textureMatrix.M42;
                }
                texcoords.insert(texcoords.end(), uv, uv + 2);
            }
            if (colour)
                colours.insert(colours.end(), vertex + colour->offset, vertex + colour->offset + 4);
        }
        vb->Unlock();

        std::vector<uint32_t> indices;
        AIndexBuffer* ib = mesh.IndexBuffer().get();
        if (ib) {
            const uint32_t count = ib->IndexCount();
            indices.resize(count);
            const void* data = ib->Lock(0, 0, LOCK_READONLY);
            if (data) {
                if (ib->HasShortIndex())
                    std::copy(static_cast<const uint16_t*>(data), static_cast<const uint16_t*>(data) + count,
                              indices.begin());
                else
                    std::memcpy(indices.data(), data, size_t(count) * 4);
                ib->Unlock();
            }
        } else {
            indices.resize(n);
            for (uint32_t i = 0; i < n; ++i)
                indices[i] = i;
        }

        out.begin_mesh(index);
        out.write_positions(positions.data(), n);
        if (normal)
            out.write_normals(normals.data(), n);
        if (texcoord)
            out.write_texcoords(texcoords.data(), n, 0);
        if (colour)
            out.write_colors(colours.data(), n);
        out.write_indices(indices.data(), uint32_t(indices.size()));
        out.end_group();
    }

    void WriteNode(Grafo::Graphics::GeometryNode& node, uint64_t index)
    {
        if (index == 0)
            out.begin_model();
        else
            out.begin_object(0);
        if (SimpleMesh* mesh = node.RenderGeometry()) {
            const mat4<float> own = node.WorldMatrix() ? mat4<float>(node.WorldMatrix()->Matrix()) : mat4<float>();
            const mat4<float> world = ADevMatrix::Multiply(own, placement);
            mat4<float> textureMatrix;
            if (auto* material = dynamic_cast<BasicMaterialEffectInstance*>(node.EffectInst()))
                textureMatrix = WriteMaterial(*material);
            WriteMesh(*mesh, world, textureMatrix, index);
        }
        out.end_group();
    }
};

} // namespace

bool YbxMesh::createSffFile(const std::wstring& target, bool recentre, bool keepTextureFolders)
{
    Grafo::Graphics::ARenderNode* node = getRenderNode();
    if (!node)
        return false;
    updateScene();
    mat4<float> placement = node->WorldMatrix()->Matrix();
    if (recentre) {
        const Grafo::Objects::SBox3 box = node->WorldBox();
        if (!box.IsEmpty()) {
            const Grafo::vec3<float> c = box.Center();
            placement = ADevMatrix::Multiply(placement, ADevMatrix::Translation(-c.x, -c.y, -box.min.z));
        }
    }

    sff_file_os stream(W2A_SLOW(target).c_str());
    sff_writer writer(&stream, true);
    SffModelWriter model{writer, File::PathName(target), File::PathName(m_priv->fileName),
                         File::BaseName(m_priv->fileName), placement, TextureSettings(), nullptr, {}};
    model.settings.keepTextureFolders = keepTextureFolders;
    writer.begin_model();
    for (size_t i = 0; i < m_priv->nodes.size(); ++i)
        model.WriteNode(*m_priv->nodes[i], i);
    writer.end_group();
    writer.finish();
    stream.close();
    return true;
}

} // namespace zyl
