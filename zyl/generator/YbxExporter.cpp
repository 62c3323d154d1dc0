/*
 * Gathers the reported meshes in a State and writes them as one scene file. BeginObject and
 * EndObject track the nesting depth; AddMesh and AddInstanceMesh merge geometry into the pending
 * meshes by material, and flushNode turns those into a scene node whenever a class or feature
 * object starts or ends. Materials, textures and placed models are looked up once and cached in
 * the State, failures included. Calls must come between BeginModel, which discards earlier state,
 * and EndModel, which writes a temporary file and renames it over the target.
 */
#include "YbxExporter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "EffectDefinition.h"
#include "File.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "Log.h"
#include "StringConvert.h"
#include "TriangleMesh.h"
#include "YbxScene.h"
#include "YbxSceneReader.h"
#include "YbxSceneWriter.h"

namespace zyl {

namespace fs = std::filesystem;

namespace {

constexpr int NoFeature = -1;

// Both separators count on every platform, so a reference written with backslashes is checked like
// one with slashes.
bool IsPathSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Whether inner lies strictly below folder; both are real paths.
bool IsInsideFolder(const fs::path& inner, const fs::path& folder)
{
    // Compares whole path elements, not characters: /data/maps2 is not inside /data/maps. Equal
    // paths give false as well, because nothing of inner is left over.
    auto f = folder.begin();
    auto i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (i == inner.end() || *i != *f)
            return false;
    }
    return i != inner.end();
}

// Alpha is dropped here; materialIndex stores that of the diffuse colour as the opacity.
ybx::Color ToColor(const Color4B& c)
{
    return ybx::Color{c.r / 255.f, c.g / 255.f, c.b / 255.f};
}

ybx::WrapMode ToWrap(EffectDefinition::TextureAddressMode mode)
{
    switch (mode) {
    case EffectDefinition::Clamp: return ybx::WrapMode::Clamp;
    case EffectDefinition::Mirror:
    case EffectDefinition::MirrorOnce: return ybx::WrapMode::Mirror;
    case EffectDefinition::Border: return ybx::WrapMode::Border;
    default: return ybx::WrapMode::Wrap;
    }
}

// A picture as PNG file bytes; empty when it cannot be had.
std::vector<uint8_t> EncodePng(const std::shared_ptr<const IImage>& source)
{
    if (!source || source->width() == 0 || source->height() == 0 || source->width() > 32768 || source->height() > 32768)
        return {};
    const IImageConstPtr rgba = ImageUtil::ForceFormat(source, IImage::RGBA);
    if (!rgba)
        return {};
    const int w = int(rgba->width()), h = int(rgba->height());
    QImage image(w, h, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    // Copied line by line, since the two images need not lay out their lines alike in memory.
    for (int y = 0; y < h; ++y) {
        const unsigned char* line = rgba->lineData(uint64_t(y), 0);
        if (!line)
            return {};
        std::copy(line, line + size_t(w) * 4, image.scanLine(y));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Every mesh of a file with its node's transform applied, in a Z-up frame
// (positions only and normals where all of them are given).
struct LoadedModel {
    // Stays false for a model that was refused or could not be read. The entry is cached all the
    // same, so further placements of it neither try again nor repeat the warning.
    bool valid = false;
    std::vector<ybx::Mesh> meshes;
};

// Row vector p times row-major m.
void Apply(const ybx::Matrix& m, double x, double y, double z, double w, double out[3])
{
    // The translation sits in m[12] to m[14] and takes effect through w = 1. There is no division
    // by a resulting w, so m must be affine.
    for (int c = 0; c < 3; ++c)
        out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + w * m[12 + c];
}

} // namespace

// All that is collected for one model. BeginModel replaces it as a whole, so nothing of an
// abandoned model gets into the next.
struct YbxExporter::State {
    ybx::Scene scene;
    int depth = 0;
    int16_t classID = 0;
    int64_t featureID = NoFeature;
    // The meshes of the node being collected, one per material index + 1.
    std::map<int, ybx::Mesh> pending;
    // Keyed by address: equal definitions at different addresses become separate materials, and
    // null has an entry of its own.
    std::map<const EffectDefinition*, int> materials;
    // Index into scene.textures, or -1 for a texture that could not be had.
    std::map<std::wstring, int> textures;
    std::map<std::wstring, std::shared_ptr<IImage>> madeTextures;
    std::map<std::wstring, LoadedModel> models;
    std::map<std::wstring, bool> warned;
    bool modelOpen = false;
    size_t leftOut = 0;
};

YbxExporter::YbxExporter(Config config) : m_config(std::move(config)), m_state(std::make_unique<State>()) {}

YbxExporter::~YbxExporter() = default;

std::wstring YbxExporter::ResolveReference(const std::vector<std::wstring>& folders, const std::wstring& reference,
                                           std::wstring& why)
{
    why.clear();
    if (reference.empty())
        return std::wstring();
    // The test for a colon in second place catches drive letters such as C:, which
    // File::IsAbsolute may not regard as absolute.
    if (IsPathSeparator(reference.front()) || File::IsAbsolute(reference) ||
        (reference.size() > 1 && reference[1] == L':')) {
        why = L"an absolute path";
        return std::wstring();
    }
    for (wchar_t c : reference)
        if (c < 32) {
            why = L"a control character";
            return std::wstring();
        }
    // No step may climb: a ".." element, whichever separator delimits it.
    size_t start = 0;
    // Walks the elements between separators, so "a\..\b" is refused while "a..b" passes. The <=
    // lets the loop see an empty last element, as in "a/"; compare accepts a start equal to the
    // size and would throw beyond it.
    while (start <= reference.size()) {
        size_t end = start;
        while (end < reference.size() && !IsPathSeparator(reference[end]))
            ++end;
        if (reference.compare(start, end - start, L"..") == 0) {
            why = L"a step out of its folder (\"..\")";
            return std::wstring();
        }
        start = end + 1;
    }
    // On POSIX systems std::filesystem takes a backslash for an ordinary character of a name, so
    // it has to become a slash before the paths are joined.
    std::wstring relative = reference;
    for (wchar_t& c : relative)
        if (c == L'\\')
            c = L'/';
    for (const std::wstring& folder : folders) {
        if (folder.empty())
            continue;
        std::error_code error;
        const fs::path candidate = fs::path(folder) / fs::path(relative);
        if (!fs::is_regular_file(candidate, error))
            continue;
        // canonical resolves symbolic links on both sides; without that, a link inside the folder
        // would pass the containment test under its own name.
        const fs::path realFolder = fs::canonical(fs::path(folder), error);
        if (error)
            continue;
        const fs::path real = fs::canonical(candidate, error);
        if (error)
            continue;
        // A link that leads outside ends the search at once; later folders are not tried for this
        // reference.
        if (!IsInsideFolder(real, realFolder)) {
            why = L"a link out of its folder";
            return std::wstring();
        }
        // The joined path is returned, not the resolved one, so the callers see the extension of
        // the reference and not that of a link's target.
        return candidate.generic_wstring();
    }
    return std::wstring();
}

void YbxExporter::BeginModel()
{
    m_state = std::make_unique<State>();
    m_state->modelOpen = true;
    m_complete = false;
}

void YbxExporter::BeginObject(const int64_t& id)
{
    State& s = *m_state;
    ++s.depth;
    if (s.depth == 1) {
        // Flushed before the ids change, because flushNode names the node by the current classID
        // and featureID.
        flushNode();
        s.classID = int16_t(id);
        s.featureID = NoFeature;
    } else if (s.depth == 2) {
        // Meshes reported so far lie directly in the class object and get a node of their own
        // before the feature's begin.
        flushNode();
        s.featureID = id;
    }
}

void YbxExporter::EndObject()
{
    State& s = *m_state;
    if (s.depth <= 0) {
        ZYL_LOG_WARN(L"EndObject without an open object ignored.");
        return;
    }
    // Objects deeper than 2 leave their meshes pending, so they end up in the node of the
    // enclosing feature.
    if (s.depth <= 2)
        flushNode();
    // Reset after the flush: the feature's node keeps its id, and meshes that follow in the class
    // object are named by the class alone.
    if (s.depth == 2)
        s.featureID = NoFeature;
    --s.depth;
}

int YbxExporter::CurrentLevel() const
{
    return m_state->depth;
}

void YbxExporter::flushNode()
{
    State& s = *m_state;
    // An object without meshes leaves no node behind.
    if (s.pending.empty())
        return;
    ybx::Node node;
    // Without a display name, class 5 with feature 12 gives "Class 5 12".
    const auto named = m_config.classNames.find(s.classID);
    node.name = named != m_config.classNames.end() && !named->second.empty() ? named->second
                                                                             : "Class " + std::to_string(s.classID);
    if (s.featureID != NoFeature)
        node.name += " " + std::to_string(s.featureID);
    for (auto& entry : s.pending) {
        entry.second.name = node.name;
        // The index is taken before the push, so it is the position the mesh is about to get.
        node.meshes.push_back(int(s.scene.meshes.size()));
        s.scene.meshes.push_back(std::move(entry.second));
    }
    s.pending.clear();
    s.scene.nodes.push_back(std::move(node));
}

int YbxExporter::textureIndex(const std::wstring& reference)
{
    State& s = *m_state;
    // The first lookup decides for the whole model, and each reference warns at most once. A
    // generated texture must therefore be registered with AddTextureFile before a material first
    // asks for its name.
    const auto known = s.textures.find(reference);
    if (known != s.textures.end())
        return known->second;
    int index = -1;
    ybx::EmbeddedTexture texture;
    texture.name = W2A_SLOW(File::FileName(reference));
    // Generated pictures come first; only names not registered there are looked up in the search
    // folders.
    const auto made = s.madeTextures.find(reference);
    if (made != s.madeTextures.end()) {
        texture.bytes = EncodePng(made->second);
        texture.formatHint = "png";
        texture.name = W2A_SLOW(File::BaseName(File::FileName(reference))) + ".png";
    } else {
        std::wstring why;
        const std::wstring path = ResolveReference(m_config.searchFolders, reference, why);
        if (!why.empty()) {
            ZYL_LOG_WARN(L"3D model export: texture \"" << reference << L"\" refused (" << why
                                                        << L"); its material keeps its colour.");
        } else if (path.empty()) {
            ZYL_LOG_WARN(L"3D model export: texture \""
                         << reference << L"\" is in no search folder; its material keeps its colour.");
        } else {
            const std::wstring extension = File::GetExtensionName(path, true);
            if (extension == L".png" || extension == L".jpg" || extension == L".jpeg") {
                File::ReadBytes(path, texture.bytes);
                texture.formatHint = extension == L".png" ? "png" : "jpg";
            } else {
                // A loader that throws is treated like an unreadable file: the bytes stay empty,
                // the warning below follows and the export goes on.
                try {
                    texture.bytes = EncodePng(ImageUtil::Load(path, IImage::RGBA));
                } catch (...) {
                    texture.bytes.clear();
                }
                texture.formatHint = "png";
                texture.name = W2A_SLOW(File::BaseName(File::FileName(reference))) + ".png";
            }
            if (texture.bytes.empty())
                ZYL_LOG_WARN(L"3D model export: texture file " << path
                                                               << L" cannot be read; its material keeps its colour.");
        }
    }
    if (!texture.bytes.empty()) {
        index = int(s.scene.textures.size());
        s.scene.textures.push_back(std::move(texture));
    }
    s.textures[reference] = index;
    return index;
}

int YbxExporter::materialIndex(const TriangleMesh& mesh, const EffectDefinition* material)
{
    // With -1 for every mesh, all meshes of a node merge into one.
    if (!m_config.exportMaterials)
        return -1;
    State& s = *m_state;
    const auto known = s.materials.find(material);
    if (known != s.materials.end())
        return known->second;
    // Stands in for a null material, which thus gets the default colours.
    static const EffectDefinition plain;
    const EffectDefinition& m = material ? *material : plain;
    ybx::Material out;
    out.name = W2A_SLOW(!m.auxName.empty() ? m.auxName : m.effectName);
    // Numbered by the position the material will take, so the first nameless one in an empty list
    // is "material0".
    if (out.name.empty())
        out.name = "material" + std::to_string(s.scene.materials.size());
    out.diffuse = ToColor(m.diffuseColor);
    out.ambient = ToColor(m.ambientColor);
    out.specular = ToColor(m.specularColor);
    out.emissive = ToColor(m.emissiveColor);
    out.shininess = m.glossiness;
    // An alpha of 255 gives 1.0, and 51 gives 0.2.
    out.opacity = m.diffuseColor.a / 255.f;
    const bool hasUv = !mesh.texCoords[0].empty();
    if (!m.textures.empty()) {
        // Only the first texture slot is used; its sampler sets the wrap modes even when its
        // picture cannot be had.
        const EffectDefinition::Texture& t = m.textures.front();
        out.wrapU = ToWrap(t.sampler.addressModeU);
        out.wrapV = ToWrap(t.sampler.addressModeV);
        if (t.image) {
            // Pictures held in memory are cached by address, so materials that share one also
            // share its texture. The leading control character keeps these keys apart from file
            // references, as ResolveReference refuses such characters.
            const std::wstring key = L"\x01image:" + std::to_wstring(reinterpret_cast<uintptr_t>(t.image.get()));
            if (s.textures.find(key) == s.textures.end()) {
                ybx::EmbeddedTexture texture;
                texture.name = W2A_SLOW(File::BaseName(File::FileName(t.fileName))) + ".png";
                texture.bytes = EncodePng(t.image);
                texture.formatHint = "png";
                s.textures[key] = texture.bytes.empty() ? -1 : int(s.scene.textures.size());
                if (!texture.bytes.empty())
                    s.scene.textures.push_back(std::move(texture));
            }
            out.embeddedTexture = s.textures[key];
        } else if (!t.fileName.empty()) {
            out.embeddedTexture = textureIndex(t.fileName);
        }
    } else if (hasUv && !m.effectName.empty()) {
        // A textured material without texture slots names its picture by
        // its effect name; other effect names are no files.
        const std::wstring extension = File::GetExtensionName(m.effectName, true);
        if (extension == L".png" || extension == L".jpg" || extension == L".jpeg" || extension == L".dds" ||
            extension == L".tga" || extension == L".bmp")
            out.embeddedTexture = textureIndex(m.effectName);
    }
    const int index = int(s.scene.materials.size());
    s.scene.materials.push_back(std::move(out));
    s.materials[material] = index;
    return index;
}

void YbxExporter::AddMesh(ObjectLOD, const TriangleMesh* mesh, const EffectDefinition* material)
{
    State& s = *m_state;
    if (!mesh || mesh->positions.empty())
        return;
    if (!s.modelOpen) {
        ZYL_LOG_WARN(L"3D model export: a mesh outside a model left out.");
        return;
    }
    const size_t n = mesh->positions.size();
    // Attributes count only when there is one per vertex; otherwise they are left out and the mesh
    // is still taken.
    const bool normals = mesh->normals.size() == n;
    const bool uv = m_config.exportMaterials && mesh->texCoords[0].size() == n;
    // Indices and positions are checked in full before anything is stored, so a rejected mesh adds
    // no material and no half-filled pending entry. EndModel reports how many were left out.
    for (size_t i = 0; i < mesh->indices.size(); ++i)
        if (mesh->indices[i] >= n) {
            ++s.leftOut;
            return;
        }
    for (size_t i = 0; i < n; ++i) {
        const Vec<3, double>& p = mesh->positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            ++s.leftOut;
            return;
        }
    }
    const int index = materialIndex(*mesh, material);
    // Index -1 is the entry without a material, which AddInstanceMesh fills as well.
    ybx::Mesh& out = s.pending[index];
    out.material = index;
    // Meshes merged into one keep one attribute set: a mesh that lacks an
    // attribute the others have drops it for all.
    const bool first = out.positions.empty();
    const bool keepNormals = normals && (first || out.normals.size() == out.positions.size());
    // Two floats per vertex against three: with 4 vertices, 8 * 3 equals 12 * 2. The test fails
    // once an earlier mesh has dropped the attribute, so it stays dropped.
    const bool keepUv = uv && (first || out.texcoords.size() * 3 == out.positions.size() * 2);
    if (!keepNormals)
        out.normals.clear();
    if (!keepUv)
        out.texcoords.clear();
    // Must be read before the vertices are appended. If 4 vertices are there already, index 2 of
    // this mesh becomes corner 6.
    const uint32_t base = uint32_t(out.VertexCount());
    const Vec<3, double>& o = m_config.offset;
    for (size_t i = 0; i < n; ++i) {
        const Vec<3, double>& p = mesh->positions[i];
        // The offset is subtracted in double and only the difference narrowed: near 5,500,000 a
        // float moves in steps of 0.5, whereas 123.25 is kept exactly. With a zero offset, (10,
        // 20, 5) becomes (10, 5, -20).
        out.positions.insert(out.positions.end(), {float(p.x - o.x), float(p.z - o.z), float(-(p.y - o.y))});
        if (keepNormals) {
            const Vec<3, float>& v = mesh->normals[i];
            // Directions take the same turn but no offset.
            out.normals.insert(out.normals.end(), {v.x, v.z, -v.y});
        }
        if (keepUv) {
            // The generator's V runs down the picture; the scene's runs up
            // (the writer turns it back for the file).
            const Vec<2, double>& t = mesh->texCoords[0][i];
            out.texcoords.insert(out.texcoords.end(), {float(t.x), float(1.0 - t.y)});
        }
    }
    // Only whole triangles are taken: 10 indices give 9 corners and 3 faces. Without indices, each
    // three consecutive vertices form a triangle.
    const size_t corners = mesh->indices.empty() ? n - n % 3 : mesh->indices.size() - mesh->indices.size() % 3;
    for (size_t i = 0; i < corners; ++i)
        out.corners.push_back(base + (mesh->indices.empty() ? uint32_t(i) : mesh->indices[i]));
    out.faceSizes.insert(out.faceSizes.end(), corners / 3, 3u);
}

void YbxExporter::AddInstanceMesh(ObjectLOD, const Mat<4, double>& placement, const wchar_t* model)
{
    State& s = *m_state;
    const std::wstring name = model ? model : L"";
    if (name.empty() || !s.modelOpen)
        return;
    // Read once per name and kept in its own coordinates; every placement then transforms the
    // cached copy.
    auto found = s.models.find(name);
    if (found == s.models.end()) {
        LoadedModel loaded;
        std::wstring why;
        const std::wstring path = ResolveReference(m_config.searchFolders, name, why);
        const std::wstring extension = File::GetExtensionName(path, true);
        bool readable = false;
        for (const std::wstring& e : ybx::SceneReader::Extensions())
            readable = readable || e == extension;
        ybx::Scene scene;
        std::wstring error;
        if (!why.empty()) {
            ZYL_LOG_WARN(L"3D model export: placed model \"" << name << L"\" refused (" << why << L"); left out.");
        } else if (path.empty() || !readable) {
            ZYL_LOG_WARN(L"3D model export: placed model \""
                         << name << L"\" is no model file of the search folders; left out.");
        } else if (!ybx::SceneReader::Read(path, scene, error)) {
            ZYL_LOG_WARN(L"3D model export: placed model left out: " << error);
        } else {
            loaded.valid = true;
            for (const ybx::Node& node : scene.nodes)
                for (int i : node.meshes) {
                    // A copy, because several nodes may use the same mesh, each with its own
                    // transform.
                    ybx::Mesh mesh = scene.meshes[size_t(i)];
                    // Into the city's frame: Z up.
                    const bool yUp = scene.upAxis == 1;
                    for (size_t v = 0; v < mesh.VertexCount(); ++v) {
                        double p[3];
                        Apply(node.world, mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2],
                              1.0, p);
                        if (yUp) {
                            // (x, y, z) with Y up -> (x, -z, y) with Z up.
                            const double up = p[1];
                            // The old y is saved first, as this line overwrites it: (1, 2, 3)
                            // becomes (1, -3, 2).
                            p[1] = -p[2];
                            p[2] = up;
                        }
                        for (int c = 0; c < 3; ++c)
                            mesh.positions[3 * v + c] = float(p[c]);
                    }
                    // Only the positions were transformed, so the normals would no longer fit
                    // them. Placed models carry no material either, which leaves the texture
                    // coordinates without a use.
                    mesh.normals.clear();
                    mesh.texcoords.clear();
                    loaded.meshes.push_back(std::move(mesh));
                }
        }
        found = s.models.emplace(name, std::move(loaded)).first;
    }
    if (!found->second.valid)
        return;
    ybx::Matrix m;
    // Rows stay rows, so Apply finds the translation in the fourth row of placement.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[size_t(4 * r + c)] = placement[r][c];
    const Vec<3, double>& o = m_config.offset;
    for (const ybx::Mesh& source : found->second.meshes) {
        ybx::Mesh& out = s.pending[-1];
        out.material = -1;
        // Clears the normals and texture coordinates of the whole entry, including those of meshes
        // AddMesh merged into it earlier, since the vertices added here have none.
        out.normals.clear();
        out.texcoords.clear();
        const uint32_t base = uint32_t(out.VertexCount());
        for (size_t v = 0; v < source.VertexCount(); ++v) {
            double p[3];
            Apply(m, source.positions[3 * v], source.positions[3 * v + 1], source.positions[3 * v + 2], 1.0, p);
            // The placement leads to absolute target coordinates, which then get the same offset
            // and turn as in AddMesh.
            out.positions.insert(out.positions.end(), {float(p[0] - o.x), float(p[2] - o.z), float(-(p[1] - o.y))});
        }
        for (uint32_t c : source.corners)
            out.corners.push_back(base + c);
        // Faces keep the sizes they have in the model file, whereas AddMesh adds triangles only.
        out.faceSizes.insert(out.faceSizes.end(), source.faceSizes.begin(), source.faceSizes.end());
    }
}

std::wstring YbxExporter::AddTextureFile(const wchar_t* name, const std::shared_ptr<IImage>& image, int)
{
    // Only the last path element is kept, and names that denote a folder are replaced.
    std::wstring stored = File::FileName(name ? name : L"");
    if (stored.empty() || stored == L"." || stored == L"..")
        stored = L"texture";
    // The prefix separates a generated picture from a file of the same name in a search folder.
    // Registering a name again replaces its picture; with a null image the name is returned but
    // not registered.
    stored = L"generated/" + stored;
    if (image)
        m_state->madeTextures[stored] = image;
    return stored;
}

void YbxExporter::EndModel()
{
    State& s = *m_state;
    // Closes objects left open, so their meshes still reach nodes named by class and feature.
    while (s.depth > 0)
        EndObject();
    flushNode();
    s.modelOpen = false;
    if (s.leftOut > 0)
        ZYL_LOG_WARN(L"3D model export: " << s.leftOut << L" meshes with faulty indices or positions left out.");
    // Thrown before any file is created, so an existing target stays untouched.
    if (s.scene.meshes.empty())
        throw std::runtime_error("Nothing to export in the region.");

    const std::wstring& target = m_config.targetPath;
    static std::atomic<unsigned> counter{0};
    const fs::path targetPath(target);
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    // Process id and counter keep simultaneous exports to one target apart, as in
    // ".city.ybx.4711.0.tmp".
    const std::wstring temporary =
        (targetPath.parent_path() / fs::path(L"." + targetPath.filename().wstring() + L"." +
                                             std::to_wstring(::getpid()) + L"." + std::to_wstring(counter++) + L".tmp"))
            .wstring();
    std::wstring error;
    // A target named ".dxf" is a drawing of the faces; any other a ".ybx" file.
    const std::wstring extension = targetPath.extension().wstring();
    // The extension includes its dot, hence the size of 4, and is compared without regard to case.
    // The format is passed explicitly because the temporary name ends in ".tmp".
    const bool drawing = extension.size() == 4 && (extension[1] == L'd' || extension[1] == L'D') &&
                         (extension[2] == L'x' || extension[2] == L'X') &&
                         (extension[3] == L'f' || extension[3] == L'F');
    const ybx::SceneWriter::Format format = drawing ? ybx::SceneWriter::Format::Dxf : ybx::SceneWriter::Format::Ybx;
    if (!ybx::SceneWriter::Write(s.scene, temporary, format, error)) {
        // A failed removal is ignored so that the exception carries the reason the writing failed.
        std::error_code ignored;
        fs::remove(fs::path(temporary), ignored);
        throw std::runtime_error(W2A_SLOW(error));
    }
    std::error_code renameError;
    // On POSIX systems this replaces an existing target in one step, so a reader finds either the
    // old file or the complete new one.
    fs::rename(fs::path(temporary), fs::path(target), renameError);
    if (renameError) {
        std::error_code ignored;
        fs::remove(fs::path(temporary), ignored);
        throw std::runtime_error("Cannot put the 3D model in place as " + W2A_SLOW(target) + ": " +
                                 renameError.message() + ".");
    }
    m_complete = true;
}

} // namespace zyl
