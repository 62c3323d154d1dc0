// YbxMesh::createSffFile: the placed model as an SFF model file, with its
// texture files converted and placed beside it, written from the model read
// on the CPU.

#include "YbxMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

#include "ADevMatrix.h"
#include "ARenderNode.h"
#include "ASamplerState.h"
#include "AtomicFile.h"
#include "DDSFileUtil.h"
#include "File.h"
#include "Formats.h"
#include "GrafoImageUtil.h"
#include "IBaseRaster.h"
#include "ImageUtil.h"
#include "Log.h"
#include "wexception.h"
#include "RastixImageHandler.h"
#include "StringConvert.h"
#include "TzPictureBudget.h"
#include "YbxMeshPriv.h"
#include "YbxSffTextures.h"
#include "ZYL2Grafo.h"
#include "sff/sff_file_os.h"
#include "sff/sff_writer.h"

namespace zyl {

namespace {

using Grafo::mat4;
using Grafo::Objects::ADevMatrix;
using namespace Grafo::Devices;

// createSffFile sets only keepTextureFolders, through the YbxSffTextures constructor, so the other
// fields keep these defaults for a model export.
struct TextureSettings {
    // With overwrite on, an existing destination does not stop the write, but FreeDestination
    // still turns to a numbered name when the bytes differ. With it off, an existing file of that
    // name is taken as it is, without comparing its content.
    bool overwrite = true;
    bool convertOtherFormats = true;
    // While this is on, PlaceTexture decodes each texture, whatever its type, because the sides
    // are known only after loading.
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
        // mkdtemp writes the final name over the six X characters in place, so it needs this
        // writable narrow copy. If it fails, m_path stays empty, and SaveEmbedded tests for that
        // before building a path.
        std::string pattern = W2A_SLOW(File::ConcatPaths(File::TempPath(), L"ybx-XXXXXX"));
        if (::mkdtemp(pattern.data()))
            m_path = A2W_SLOW(pattern);
    }
    ~PrivateFolder()
    {
        if (!m_path.empty())
            File::DeleteFolder(m_path, true);
    }
    // A copy would delete the same folder a second time, and the first of the two to go would take
    // the files from the other.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

// True when both files can be opened and hold the same bytes. A file that cannot be opened counts
// as different, which makes FreeDestination move on to another name instead of taking that one.
bool SameContent(const std::wstring& a, const std::wstring& b)
{
    std::ifstream fa(W2A_SLOW(a), std::ios::binary), fb(W2A_SLOW(b), std::ios::binary);
    if (!fa || !fb)
        return false;
    // The form of std::equal with four iterators also compares the lengths: a file that is only
    // the beginning of the other is not equal, while two empty files are.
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
    // Each candidate is built from the original destination, so the names run wall_2.png,
    // wall_3.png and not wall_2_3.png. The result may exist already, but then it holds the wanted
    // bytes: callers test File::Exists once more and skip the write in that case.
    for (int n = 2; File::Exists(candidate) && !SameContent(content, candidate); ++n)
        candidate = Numbered(destination, n);
    return candidate;
}

bool PngHasAlpha(const std::wstring& path)
{
    // Colour type 4 (grey, alpha) or 6 (RGBA) in the header, or a
    // transparency chunk before the image data.
    std::ifstream in(W2A_SLOW(path), std::ios::binary);
    // 33 bytes are the 8-byte PNG signature and the whole IHDR chunk: 4 length, 4 type, 13 data, 4
    // checksum. The colour type is the tenth data byte, at 8 + 8 + 9 = 25, and the stream is left
    // at the start of the next chunk.
    unsigned char head[33];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    if (head[25] == 4 || head[25] == 6)
        return true;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        // PNG stores chunk lengths with the high byte first, so the bytes 0, 0, 1, 2 give 258.
        const uint32_t length =
            uint32_t(chunk[0]) << 24 | uint32_t(chunk[1]) << 16 | uint32_t(chunk[2]) << 8 | chunk[3];
        if (std::memcmp(chunk + 4, "tRNS", 4) == 0)
            return true;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0)
            return false;
        // The length counts the chunk's data alone; the 4 more bytes are its checksum. Without
        // them the next read would start inside this chunk.
        in.seekg(std::streamoff(length) + 4, std::ios::cur);
    }
    return false;
}

// The smallest power of two not below side: 600 gives 1024, 512 stays 512, and 0 gives 1.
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
    // The fallback place, directly in the target folder. Textures of the same name from different
    // folders meet here, and FreeDestination keeps them apart by number.
    const std::wstring flat = File::ConcatPaths(targetFolder, File::FileName(source));

    std::wstring destination = flat;
    if (settings.keepTextureFolders) {
        // Only a part that stays below the model's folder is kept: no
        // absolute path, no step up.
        bool inside = !File::IsAbsolute(relative);
        size_t begin = 0;
        // Walks the path one component at a time and stops at the first that is exactly "..", so a
        // name such as "..old" still passes. For "maps/wood.jpg" the components start at 0 and 5;
        // after the last one begin is 14, past the size of 13, and the loop ends.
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

    // When no setting asks for a change, the file is not decoded at all and goes straight to the
    // copy at the end.
    const bool convert = settings.powerOfTwo || settings.maximumSize > 0 ||
                         (settings.convertOtherFormats && ext != L".jpg" && ext != L".jpeg" && ext != L".png");
    if (convert) {
        IImageConstPtr image;
        std::wstring why;
        try {
            image = ImageUtil::Load(source, IImage::RGBA);
            // The loader may still return a compressed image or another format than the one asked
            // for. The pixels are later copied as four bytes each, so everything is brought to
            // RGBA here.
            if (image && image->isCompressed())
                image = ImageUtil::DecompressImage(image, IImage::RGBA);
            else if (image && image->format() != IImage::RGBA)
                image = ImageUtil::ForceFormat(image, IImage::RGBA);
        } catch (const std::exception& e) {
            // Drops an image that was loaded but failed in a later conversion, so that both kinds
            // of failure reach the same check below.
            image.reset();
            why = L": " + ExceptionMessage(e);
        }
        if (!image) {
            ZYL_LOG_ERROR(L"Failed to load image from " + source + why + L".");
            // Nothing has been written at this point; the model still gets a reference to the
            // place where the texture would have gone.
            return File::RelativeFilePath(targetFolder, destination);
        }
        // Decides the output type: PNG with alpha, JPEG without. PNG files are judged by their
        // header and chunks, JPEG has no alpha, and DDS and TGA keep the initial true, so they
        // become PNG without a look at their pixels. Other types are judged by their pixels.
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
        if (settings.powerOfTwo) {
            // Raised to powers of two, unless that leaves the picture budget
            // (6000 x 10000 would become 8192 x 16384): then lowered.
            const ImageUtil::Size raised(NextPowerOfTwo(size.width), NextPowerOfTwo(size.height));
            // Both sides are halved together, once: the 8192 x 16384 of the example becomes 4096 x
            // 8192. The lower bound of 1 keeps a side of 1 from becoming 0.
            size = tezora::TzPictureBudget::Holds(raised.width, raised.height)
                       ? raised
                       : ImageUtil::Size(std::max<uint64_t>(1, raised.width / 2),
                                         std::max<uint64_t>(1, raised.height / 2));
        }
        const bool resized = size != ImageUtil::Size(image->width(), image->height());
        // A file that already has the right type and size is copied byte for byte, which spares a
        // JPEG a second lossy compression.
        if (!resized && ext == outExt) {
            // Nothing to convert after all: copied below.
        } else {
            // The new extension is added to the old name, not put in its place. An opaque 512 x
            // 512 wall.png becomes wall.png.jpg, and a 300 x 300 wall.jpg, resized to 512 x 512,
            // becomes wall.jpg.scaled.jpg, which keeps it apart from a plain copy of wall.jpg.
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
                    // Relies on the rows lying back to back from the first one, with no padding
                    // between them.
                    data.bytes.assign(bytes, bytes + size_t(data.width) * data.height * 4);
                }
                RastixImageHandler writer(false);
                std::wstring error;
                if (temp.empty() || !writer.SaveImage(data, temp, error)) {
                    ZYL_LOG_ERROR(L"Failed to save image to " + destination);
                    if (!temp.empty())
                        File::Remove(temp);
                } else {
                    // The encoded temporary is compared, not the source, since the files already
                    // there are encoded too. When a second part uses the same material, the
                    // texture comes through here again, and equal bytes lead back to the first
                    // file's name.
                    destination = FreeDestination(temp, destination);
                    // The temporary was made for its owner only; the texture
                    // is a file of the model like the others and follows
                    // the user's umask.
                    ::chmod(W2A_SLOW(temp).c_str(), 0666 & ~AtomicFile::processUmask());
                    // An existing file here has the same bytes as the temporary, so the temporary
                    // is dropped and the existing file serves.
                    if (File::Exists(destination))
                        File::Remove(temp);
                    else
                        File::Rename(temp, destination);
                }
            }
            return File::RelativeFilePath(targetFolder, destination);
        }
    }

    // Exporting into the model's own folder can make source and destination the same file; it is
    // then left alone and only its path is returned.
    if (!File::Equals(destination, source) && (!File::Exists(destination) || settings.overwrite)) {
        destination = FreeDestination(source, destination);
        if (!File::Exists(destination))
            File::Copy(source, destination, false);
    }
    return File::RelativeFilePath(targetFolder, destination);
}

// The comparison is exact: a matrix that differs from the default one by a rounding error is still
// applied.
bool IsIdentity(const mat4<float>& m)
{
    return m == mat4<float>();
}

// Treats the point as a row vector, with the translation in M41 to M43; the fourth column is not
// read. The input is copied to locals first, so in and out may be the same array.
void TransformPoint(const mat4<float>& m, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    out[0] = x * m.M11 + y * m.M21 + z * m.M31 + m.M41;
    out[1] = x * m.M12 + y * m.M22 + z * m.M32 + m.M42;
    out[2] = x * m.M13 + y * m.M23 + z * m.M33 + m.M43;
}

// One pass of the model's writing from the model read on the CPU: the SFF
// writer, the textures and the placement.
struct SffModelWriter {
    // The members are filled by position in createSffFile, so their order matters there. The first
    // four are references and must outlive this object; placement is a copy.
    sff_writer& out;
    YbxSffTextures& textures;
    const YbxModelScene& scene;
    const YbxMeshPriv& options;
    mat4<float> placement;

    // Writes one material group, with the texture group nested inside it. It runs once per part,
    // so a material shared by several parts is written for each of them.
    void WriteMaterial(const YbxModelMaterial& material)
    {
        out.begin_material(0);
        const ybx::MaterialValues& v = material.values;
        // All four colours carry the opacity as their fourth component. The vector is a temporary
        // that lives until the end of the full statement, long enough for the write call that
        // reads its data.
        auto colour = [&v](const ybx::Color& c) { return std::vector<float>{c.r, c.g, c.b, v.opacity}; };
        out.write_diffuse_color(colour(v.diffuse).data());
        out.write_ambient_color(colour(v.ambient).data());
        out.write_emissive_color(colour(v.emissive).data());
        out.write_specular_color(colour(v.specular).data());
        out.write_shininess(v.glossiness);

        if (material.textured) {
            std::wstring name = material.textureFile;
            // An empty file name means that the pixels are held in material.embedded. The
            // material's address is the key, so parts sharing a material share one saved file; the
            // scene must not move its materials while writing.
            if (name.empty())
                name = textures.SaveEmbedded(&material, [&material] {
                    const Grafo::Devices::ImageData& image = material.embedded;
                    MappedRaster raster;
                    raster.data = const_cast<uint8_t*>(image.bytes.data());
                    raster.rowPitch = FormatInfo::RowPitch(image.format, image.width);
                    return GrafoImageUtil::TextureReadBack(raster, image.format, int(image.width), int(image.height));
                });
            // Still empty when the embedded texture could not be saved. The material is then
            // written without a texture group, and the export goes on.
            if (name.empty()) {
                ZYL_LOG_ERROR(L"Unsupported texture type found: ASimpleTexture");
            } else {
                // An embedded texture arrives here as a DDS file and so leaves as PNG:
                // cube_texture0.dds is placed as cube_texture0.dds.png.
                const std::wstring relative = textures.Place(name);
                out.begin_texture(0);
                out.write_texture_file(W2A_SLOW(relative).c_str());
                out.write_texture_address_mode_u(
                    uint8_t(ZYL2Grafo::ConverTamToZyl(_ETextureAddress(material.addressU))));
                out.write_texture_address_mode_v(
                    uint8_t(ZYL2Grafo::ConverTamToZyl(_ETextureAddress(material.addressV))));
                // A material's own blend mode is 0 (modulate); only the
                // override changes it.
                const OverrideTextureBlendMode mode = options.overrideTextureBlendMode;
                out.write_texture_blend_mode(
                    mode != OverrideTextureBlendMode::None && mode != OverrideTextureBlendMode::Modulate ? 1 : 0);
                out.end_group();
            }
        }
        out.end_group();
    }

    // Whether a material's texture lets light through (for back faces):
    // its pixels as the graphics path has them, a texture file read again
    // through the same decoder.
    static bool SeeThrough(const YbxModelMaterial& material)
    {
        if (!material.textured)
            return false;
        const Grafo::Devices::ImageData* pixels = &material.embedded;
        // Declared outside the block below because pixels may point to it until the read-back.
        Grafo::Devices::ImageData loaded;
        if (!material.textureFile.empty()) {
            std::wstring source;
            // A texture that cannot be loaded counts as opaque, as does an untextured material
            // above, whatever its opacity.
            if (!ybx::MaterialLibrary::LoadImage(ybx::Scene(), material.source, material.modelFolder, loaded, source))
                return false;
            pixels = &loaded;
        }
        MappedRaster raster;
        raster.data = const_cast<uint8_t*>(pixels->bytes.data());
        raster.rowPitch = FormatInfo::RowPitch(pixels->format, pixels->width);
        IImagePtr image =
            GrafoImageUtil::TextureReadBack(raster, pixels->format, int(pixels->width), int(pixels->height));
        return image && ImageUtil::ComputeAlphaHint(*image) != ImageUtil::AlphaOpaque;
    }

    // Splits the interleaved vertices, eight floats each (position 3, normal 3, texture
    // coordinates 2), into the separate arrays the writer takes. Positions go through world,
    // normals through its transposed inverse.
    void WriteMesh(const YbxModelPart& part, const YbxModelMaterial& material, const mat4<float>& world, uint64_t index)
    {
        const std::vector<float>& vertices = part.vertices;
        const uint32_t n = uint32_t(vertices.size() / 8);
        std::vector<float> positions, normals, texcoords;
        positions.reserve(size_t(n) * 3);
        normals.reserve(size_t(n) * 3);
        texcoords.reserve(size_t(n) * 2);
        mat4<float> normalMatrix;
        // Normals need the transposed inverse to stay perpendicular under uneven scaling: doubling
        // x halves the normal's x. If world has no inverse, the normals are written unchanged. For
        // a pure translation by 5 along x the result is not the identity, as M14 holds -5, but
        // TransformPoint does not read that column and the normals keep their values.
        const bool moveNormals =
            ADevMatrix::Invert(world, normalMatrix) && !IsIdentity(normalMatrix = ADevMatrix::Transpose(normalMatrix));
        const bool movePositions = !IsIdentity(world);
        for (uint32_t v = 0; v < n; ++v) {
            const float* vertex = &vertices[size_t(v) * 8];
            float q[3];
            if (movePositions) {
                TransformPoint(world, vertex, q);
                positions.insert(positions.end(), q, q + 3);
            } else {
                positions.insert(positions.end(), vertex, vertex + 3);
            }
            if (moveNormals) {
                // The transposed inverse of an affine matrix has no
                // translation: the point transform turns the normal.
                TransformPoint(normalMatrix, vertex + 3, q);
                normals.insert(normals.end(), q, q + 3);
            } else {
                normals.insert(normals.end(), vertex + 3, vertex + 6);
            }
            texcoords.insert(texcoords.end(), vertex + 6, vertex + 8);
        }
        // The see-through test is passed as a callable because it may read and decode an image
        // file; that work is done only if YbxPartIndices asks for it.
        std::vector<uint32_t> indices =
            YbxPartIndices(n, options.geometryChanges, [&] { return SeeThrough(material); });

        out.begin_mesh(index);
        out.write_positions(positions.data(), n);
        out.write_normals(normals.data(), n);
        out.write_texcoords(texcoords.data(), n, 0);
        out.write_indices(indices.data(), uint32_t(indices.size()));
        out.end_group();
    }

    // Writes one part as a group of its own, material first and then mesh. The first part opens a
    // model group and later ones an object group; the single end_group below closes either.
    void WritePart(const YbxModelPart& part, uint64_t index)
    {
        if (index == 0)
            out.begin_model();
        else
            out.begin_object(0);
        // With row vectors the left matrix acts first: the part is put into the model, then the
        // model is placed.
        const mat4<float> world = ADevMatrix::Multiply(part.world, placement);
        // A negative index stands for a part without a material of its own, which gets the scene's
        // plain one.
        const YbxModelMaterial& material = part.material >= 0 ? scene.materials[size_t(part.material)] : scene.plain;
        WriteMaterial(material);
        WriteMesh(part, material, world, index);
        out.end_group();
    }
};

} // namespace

struct YbxSffTextures::Impl {
    std::wstring targetFolder;
    std::wstring modelFolder;
    std::wstring modelStem;
    TextureSettings settings;
    // Made when the first embedded texture is asked for, so a model without any creates no
    // temporary folder. Its files go with this object, so they must be placed before then.
    std::unique_ptr<PrivateFolder> scratch;
    // Maps each key to its saved path. An empty path records a failure.
    std::map<const void*, std::wstring> embedded;
};

YbxSffTextures::YbxSffTextures(const std::wstring& target, const std::wstring& modelFile, bool keepTextureFolders)
    : m(std::make_unique<Impl>())
{
    m->targetFolder = File::PathName(target);
    m->modelFolder = File::PathName(modelFile);
    m->modelStem = File::BaseName(modelFile);
    m->settings.keepTextureFolders = keepTextureFolders;
}

YbxSffTextures::~YbxSffTextures() = default;

std::wstring YbxSffTextures::Place(const std::wstring& name)
{
    return PlaceTexture(name, m->targetFolder, m->modelFolder, m->settings);
}

std::wstring YbxSffTextures::SaveEmbedded(const void* key, const std::function<IImagePtr()>& pixels)
{
    // A recorded failure is returned as well, so a texture that could not be saved is not tried
    // again for each part that uses it.
    auto found = m->embedded.find(key);
    if (found != m->embedded.end())
        return found->second;
    if (!m->scratch)
        m->scratch = std::make_unique<PrivateFolder>();
    std::wstring path;
    if (!m->scratch->path().empty()) {
        // The map does not hold the new entry yet, so the numbers start at 0. Failed saves are
        // recorded too and use up their number.
        path = File::ConcatPaths(m->scratch->path(),
                                 m->modelStem + L"_texture" + std::to_wstring(m->embedded.size()) + L".dds");
        try {
            IImagePtr image = pixels();
            if (!image)
                path.clear();
            else
                DDSFileUtil::SaveTexture(image, path);
        } catch (const std::exception&) {
            path.clear();
        }
    }
    m->embedded[key] = path;
    return path;
}

// Writes the parts in order into one file, placing textures as their materials come up. Texture
// failures are logged and do not change the result; a scene without parts is what returns false.
bool YbxMesh::createSffFile(const std::wstring& target, bool recentre, bool keepTextureFolders, std::wstring* error)
{
    // From the model read on the CPU: no display or graphics device.
    const YbxModelScene& scene = m_priv->model->Scene();
    // Tested before the stream is opened, so an empty model does not touch the target file.
    if (scene.parts.empty()) {
        if (error)
            *error = scene.emptyReason.empty() ? std::wstring(L"it holds no triangle") : scene.emptyReason;
        return false;
    }
    mat4<float> placement = YbxPlacementMatrix(*m_priv, scene.box, scene.upAxis, scene.upSign, scene.leftHanded);
    if (recentre) {
        const Grafo::Objects::SBox3 box = Grafo::Graphics::TransformBox(scene.box, placement);
        if (!box.IsEmpty()) {
            const Grafo::vec3<float> c = box.Center();
            // Applied after the placement, this moves the box's centre to x = y = 0 and its bottom
            // to z = 0. A placed box from (2, 0, 1) to (6, 4, 3) is moved by (-4, -2, -1).
            placement = ADevMatrix::Multiply(placement, ADevMatrix::Translation(-c.x, -c.y, -box.min.z));
        }
    }

    sff_file_os stream(W2A_SLOW(target).c_str());
    sff_writer writer(&stream, true);
    // Lives until the function returns, which keeps the temporary folder in place while the parts
    // are written.
    YbxSffTextures textures(target, m_priv->model->fileName, keepTextureFolders);
    SffModelWriter model{writer, textures, scene, *m_priv, placement};
    writer.begin_model();
    for (size_t i = 0; i < scene.parts.size(); ++i)
        model.WritePart(scene.parts[i], i);
    // Closes the outer model group. It must follow the last part, and finish must come before the
    // stream is closed, as the writer writes through that stream.
    writer.end_group();
    writer.finish();
    stream.close();
    return true;
}

} // namespace zyl
