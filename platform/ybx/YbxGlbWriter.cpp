#include "YbxGlbWriter.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace ybx {

namespace {

// glTF's numbers for component types, buffer view targets, primitive modes
// and sampler wrap modes.
constexpr int FloatComponent = 5126;
constexpr int UnsignedIntComponent = 5125;
constexpr int ArrayBufferTarget = 34962;
constexpr int ElementArrayBufferTarget = 34963;
constexpr int TrianglesMode = 4;
constexpr int RepeatWrap = 10497;
constexpr int ClampToEdgeWrap = 33071;
constexpr int MirroredRepeatWrap = 33648;

QString Text(const std::string& utf8)
{
    // Bytes that are not UTF-8 become U+FFFD: the JSON stays valid.
    return QString::fromUtf8(utf8.data(), int(utf8.size()));
}

int ToGltfWrap(WrapMode mode)
{
    switch (mode) {
    case WrapMode::Clamp:
    case WrapMode::Border: return ClampToEdgeWrap; // glTF has no border colour
    case WrapMode::Mirror: return MirroredRepeatWrap;
    default: return RepeatWrap;
    }
}

bool IsIdentity(const Matrix& m)
{
    return m == IdentityMatrix();
}

template <typename T>
bool AllFinite(const T& values)
{
    for (const auto v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// ---- PNG of raw pixels (glTF images are picture files) ---------------------

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBE32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

// RGBA pixels, rows from the top, as a PNG with uncompressed deflate blocks:
// exact and quick; the exporters hand on picture files, raw pixels are rare.
std::vector<uint8_t> EncodePng(const EmbeddedTexture& t)
{
    const size_t row = size_t(t.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * t.height);
    for (uint32_t y = 0; y < t.height; ++y) {
        raw.push_back(0); // filter: none
        for (size_t x = 0; x < row; ++x) {
            const size_t at = y * row + x;
            raw.push_back(at < t.bytes.size() ? t.bytes[at] : 0);
        }
    }
    std::vector<uint8_t> z{0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.insert(z.end(), {uint8_t(last ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
    } while (at < raw.size());
    PutBE32(z, (b << 16) | a);

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBE32(header, t.width);
    PutBE32(header, t.height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

// The MIME type of a picture file: by its first bytes, else by its hint.
QString MimeType(const std::vector<uint8_t>& bytes, const std::string& hint)
{
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return QStringLiteral("image/png");
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return QStringLiteral("image/jpeg");
    if (hint == "jpg" || hint == "jpeg")
        return QStringLiteral("image/jpeg");
    if (hint.empty() || hint == "png")
        return QStringLiteral("image/png");
    return QStringLiteral("image/") + Text(hint);
}

// ---- the binary chunk, laid out before it is written ------------------------

struct Piece {
    const uint8_t* data;
    size_t size;
};

class BinaryChunk {
public:
    // Adds bytes (kept by the caller until written) as a buffer view; the
    // views start at multiples of 4.
    int AddView(const void* data, size_t size, int target, QJsonArray& views)
    {
        QJsonObject view{{"buffer", 0}, {"byteOffset", double(m_size)}, {"byteLength", double(size)}};
        if (target)
            view.insert("target", target);
        views.append(view);
        m_pieces.push_back({static_cast<const uint8_t*>(data), size});
        m_size += (size + 3) / 4 * 4;
        return views.size() - 1;
    }
    size_t Size() const { return m_size; }
    const std::vector<Piece>& Pieces() const { return m_pieces; }

private:
    std::vector<Piece> m_pieces;
    size_t m_size = 0;
};

// A ybx mesh's accessors as one glTF primitive (less its material).
struct Primitive {
    int position = -1, normal = -1, texcoord = -1, indices = -1;
};

class Layout {
public:
    explicit Layout(const Scene& scene) : m_scene(scene) {}

    bool Build(std::wstring& why);
    const QByteArray& Json() const { return m_json; }
    const BinaryChunk& Binary() const { return m_binary; }

private:
    bool AddMesh(size_t index, std::wstring& why);
    QJsonObject MaterialJson(const Material& material);
    int TextureFor(int image, const Material& material);
    int ExternalImage(const Material& material);

    const Scene& m_scene;
    BinaryChunk m_binary;
    QJsonArray m_views, m_accessors;
    std::vector<Primitive> m_primitives;            // per ybx mesh; indices < 0 when it has no triangles
    std::vector<std::vector<uint32_t>> m_triangles; // fans of faces of more than three corners
    std::vector<std::vector<uint8_t>> m_encoded;    // raw textures as PNG
    std::vector<std::vector<float>> m_copies;       // normals and texture coordinates as the file has them
    QJsonArray m_images, m_textures, m_samplers;
    std::map<std::pair<int, int>, int> m_textureOf; // (image, sampler) -> texture
    std::map<std::pair<int, int>, int> m_samplerOf; // (wrap S, wrap T) -> sampler
    QByteArray m_json;
};

bool Layout::AddMesh(size_t index, std::wstring& why)
{
    const Mesh& mesh = m_scene.meshes[index];
    Primitive& p = m_primitives[index];
    const size_t n = mesh.VertexCount();
    if (!AllFinite(mesh.positions) || !AllFinite(mesh.normals) || !AllFinite(mesh.texcoords)) {
        why = L"mesh " + std::to_wstring(index) + L" has a coordinate that is not a finite number";
        return false;
    }
    const bool onlyTriangles =
        std::all_of(mesh.faceSizes.begin(), mesh.faceSizes.end(), [](uint32_t k) { return k == 3; });
    const std::vector<uint32_t>* indices = &mesh.corners;
    if (!onlyTriangles) {
        std::vector<uint32_t> fans;
        size_t at = 0;
        for (uint32_t k : mesh.faceSizes) {
            for (uint32_t c = 1; k >= 3 && c + 1 < k; ++c)
                fans.insert(fans.end(), {mesh.corners[at], mesh.corners[at + c], mesh.corners[at + c + 1]});
            at += k;
        }
        m_triangles.push_back(std::move(fans));
        indices = &m_triangles.back();
    }
    if (n == 0 || indices->empty())
        return true; // nothing to draw: no primitive
    if (n > std::numeric_limits<uint32_t>::max()) {
        why = L"mesh " + std::to_wstring(index) + L" has too many vertices";
        return false;
    }

    std::array<float, 3> lo{mesh.positions[0], mesh.positions[1], mesh.positions[2]}, hi = lo;
    for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], mesh.positions[3 * i + c]);
            hi[c] = std::max(hi[c], mesh.positions[3 * i + c]);
        }
    auto accessor = [&](int view, int component, size_t count, const char* type) {
        m_accessors.append(
            QJsonObject{{"bufferView", view}, {"componentType", component}, {"count", double(count)}, {"type", type}});
        return m_accessors.size() - 1;
    };
    p.position = accessor(m_binary.AddView(mesh.positions.data(), n * 12, ArrayBufferTarget, m_views), FloatComponent,
                          n, "VEC3");
    QJsonObject positions = m_accessors[p.position].toObject();
    positions.insert("min", QJsonArray{lo[0], lo[1], lo[2]});
    positions.insert("max", QJsonArray{hi[0], hi[1], hi[2]});
    m_accessors[p.position] = positions;
    if (mesh.normals.size() == n * 3) {
        // glTF's normals are of unit length (those that are within a float's
        // precision are kept bit for bit).
        std::vector<float> unit(mesh.normals);
        for (size_t i = 0; i < unit.size(); i += 3) {
            const float length = std::sqrt(unit[i] * unit[i] + unit[i + 1] * unit[i + 1] + unit[i + 2] * unit[i + 2]);
            if (length > 0 && std::abs(length - 1) > 1e-6f)
                unit[i] /= length, unit[i + 1] /= length, unit[i + 2] /= length;
        }
        m_copies.push_back(std::move(unit));
        p.normal = accessor(m_binary.AddView(m_copies.back().data(), n * 12, ArrayBufferTarget, m_views),
                            FloatComponent, n, "VEC3");
    }
    if (mesh.texcoords.size() == n * 2) {
        // The file's texture coordinates start at the picture's top, the
        // scene's at its bottom.
        std::vector<float> flipped(mesh.texcoords);
        for (size_t i = 1; i < flipped.size(); i += 2)
            flipped[i] = 1.0f - flipped[i];
        m_copies.push_back(std::move(flipped));
        p.texcoord = accessor(m_binary.AddView(m_copies.back().data(), n * 8, ArrayBufferTarget, m_views),
                              FloatComponent, n, "VEC2");
    }
    p.indices = accessor(m_binary.AddView(indices->data(), indices->size() * 4, ElementArrayBufferTarget, m_views),
                         UnsignedIntComponent, indices->size(), "SCALAR");
    return true;
}

int Layout::TextureFor(int image, const Material& material)
{
    const std::pair<int, int> wraps{ToGltfWrap(material.wrapU), ToGltfWrap(material.wrapV)};
    auto sampler = m_samplerOf.find(wraps);
    if (sampler == m_samplerOf.end()) {
        m_samplers.append(QJsonObject{{"wrapS", wraps.first}, {"wrapT", wraps.second}});
        sampler = m_samplerOf.emplace(wraps, m_samplers.size() - 1).first;
    }
    const std::pair<int, int> key{image, sampler->second};
    auto texture = m_textureOf.find(key);
    if (texture == m_textureOf.end()) {
        m_textures.append(QJsonObject{{"sampler", key.second}, {"source", key.first}});
        texture = m_textureOf.emplace(key, m_textures.size() - 1).first;
    }
    return texture->second;
}

QJsonObject Layout::MaterialJson(const Material& m)
{
    // The metallic-roughness model carries the base colour with the opacity
    // as its alpha; the specular-glossiness extension beside it the specular
    // colour and the shininess (glossiness is shininess / 1000), which the
    // readers take back from it.
    const bool white = m.diffuse.r == 1 && m.diffuse.g == 1 && m.diffuse.b == 1;
    QJsonObject pbr{{"metallicFactor", 0}};
    if (!white || m.opacity != 1)
        pbr.insert("baseColorFactor", QJsonArray{m.diffuse.r, m.diffuse.g, m.diffuse.b, m.opacity});
    if (m.shininess > 0)
        pbr.insert("roughnessFactor", std::clamp(1.0 - std::sqrt(double(m.shininess) / 1000.0) / 2.0, 0.0, 1.0));
    QJsonObject specularGlossiness{{"specularFactor", QJsonArray{m.specular.r, m.specular.g, m.specular.b}},
                                   {"glossinessFactor", std::clamp(double(m.shininess) / 1000.0, 0.0, 1.0)}};
    if (!white)
        specularGlossiness.insert("diffuseFactor", QJsonArray{m.diffuse.r, m.diffuse.g, m.diffuse.b, 1.0});
    const int image = m.embeddedTexture >= 0 ? m.embeddedTexture : ExternalImage(m);
    if (image >= 0) {
        const QJsonObject texture{{"index", TextureFor(image, m)}};
        pbr.insert("baseColorTexture", texture);
        specularGlossiness.insert("diffuseTexture", texture);
    }
    QJsonObject out{{"name", m.name.empty() ? QStringLiteral("material") : Text(m.name)},
                    {"pbrMetallicRoughness", pbr},
                    {"extensions", QJsonObject{{"KHR_materials_pbrSpecularGlossiness", specularGlossiness}}}};
    if (m.emissive.r != 0 || m.emissive.g != 0 || m.emissive.b != 0)
        out.insert("emissiveFactor", QJsonArray{m.emissive.r, m.emissive.g, m.emissive.b});
    if (m.opacity < 1)
        out.insert("alphaMode", "BLEND");
    if (m.twoSided)
        out.insert("doubleSided", true);
    return out;
}

int Layout::ExternalImage(const Material& m)
{
    if (m.texturePath.empty())
        return -1;
    // A texture file beside the model, named as the material names it.
    m_images.append(QJsonObject{{"uri", Text(m.texturePath)}});
    return m_images.size() - 1;
}

bool Layout::Build(std::wstring& why)
{
    const Scene& s = m_scene;
    m_primitives.resize(s.meshes.size());
    m_triangles.reserve(s.meshes.size());
    for (size_t i = 0; i < s.meshes.size(); ++i)
        if (!AddMesh(i, why))
            return false;
    for (size_t i = 0; i < s.nodes.size(); ++i)
        if (!AllFinite(s.nodes[i].world)) {
            why = L"node " + std::to_wstring(i) + L" is placed by a transformation that is not finite";
            return false;
        }

    // Every primitive has a material: a scene without any gets a plain one.
    std::vector<Material> materials = s.materials;
    if (materials.empty())
        materials.emplace_back();

    // Images first, in the scene's order, so that texture i stays image i.
    QJsonArray& images = m_images;
    for (const EmbeddedTexture& t : s.textures) {
        const std::vector<uint8_t>* bytes = &t.bytes;
        if (t.IsRaw()) {
            m_encoded.push_back(EncodePng(t));
            bytes = &m_encoded.back();
        }
        QJsonObject image{{"bufferView", m_binary.AddView(bytes->data(), bytes->size(), 0, m_views)},
                          {"mimeType", MimeType(*bytes, t.IsRaw() ? std::string("png") : t.formatHint)}};
        if (!t.name.empty())
            image.insert("name", Text(t.name));
        images.append(image);
    }
    QJsonArray materialsJson;
    for (const Material& m : materials)
        materialsJson.append(MaterialJson(m));

    auto primitiveJson = [&](size_t mesh) {
        const Primitive& p = m_primitives[mesh];
        QJsonObject attributes{{"POSITION", p.position}};
        if (p.normal >= 0)
            attributes.insert("NORMAL", p.normal);
        if (p.texcoord >= 0)
            attributes.insert("TEXCOORD_0", p.texcoord);
        const int material = s.meshes[mesh].material;
        return QJsonObject{{"attributes", attributes},
                           {"indices", p.indices},
                           {"material", material >= 0 && size_t(material) < materials.size() ? material : 0},
                           {"mode", TrianglesMode}};
    };
    // A node's meshes are one glTF mesh's primitives; meshes no node names
    // are kept as meshes of their own.
    QJsonArray meshes;
    auto addMesh = [&](const std::vector<int>& of, const std::string& name) {
        QJsonArray primitives;
        for (int i : of)
            if (m_primitives[size_t(i)].indices >= 0)
                primitives.append(primitiveJson(size_t(i)));
        if (primitives.isEmpty())
            return -1;
        meshes.append(QJsonObject{{"name", Text(name)}, {"primitives", primitives}});
        return meshes.size() - 1;
    };
    QJsonArray nodes;
    QJsonArray children;
    std::vector<bool> named(s.meshes.size(), false);
    nodes.append(QJsonObject{{"name", "root"}});
    for (size_t i = 0; i < s.nodes.size(); ++i) {
        const Node& node = s.nodes[i];
        QJsonObject json{{"name", node.name.empty() ? QStringLiteral("node%1").arg(i) : Text(node.name)}};
        if (!IsIdentity(node.world)) {
            // Row-major for row vectors is column-major for column vectors.
            QJsonArray matrix;
            for (double v : node.world)
                matrix.append(v);
            json.insert("matrix", matrix);
        }
        for (int m : node.meshes)
            named[size_t(m)] = true;
        const int mesh = addMesh(node.meshes, node.meshes.empty() ? node.name : s.meshes[size_t(node.meshes[0])].name);
        if (mesh >= 0)
            json.insert("mesh", mesh);
        children.append(nodes.size());
        nodes.append(json);
    }
    for (size_t i = 0; i < s.meshes.size(); ++i)
        if (!named[i])
            addMesh({int(i)}, s.meshes[i].name);
    if (!children.isEmpty()) {
        QJsonObject root = nodes[0].toObject();
        root.insert("children", children);
        nodes[0] = root;
    }

    QJsonObject doc{{"asset", QJsonObject{{"generator", "Plenvia"}, {"version", "2.0"}}},
                    {"extensionsUsed", QJsonArray{"KHR_materials_pbrSpecularGlossiness"}},
                    {"scene", 0},
                    {"scenes", QJsonArray{QJsonObject{{"nodes", QJsonArray{0}}}}},
                    {"nodes", nodes},
                    {"materials", materialsJson}};
    if (!meshes.isEmpty())
        doc.insert("meshes", meshes);
    if (!m_accessors.isEmpty())
        doc.insert("accessors", m_accessors);
    if (!m_views.isEmpty())
        doc.insert("bufferViews", m_views);
    if (m_binary.Size() > 0)
        doc.insert("buffers", QJsonArray{QJsonObject{{"byteLength", double(m_binary.Size())}}});
    if (!images.isEmpty())
        doc.insert("images", images);
    if (!m_samplers.isEmpty())
        doc.insert("samplers", m_samplers);
    if (!m_textures.isEmpty())
        doc.insert("textures", m_textures);
    m_json = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    while (m_json.size() % 4 != 0)
        m_json.append(' ');
    return true;
}

void PutLE32(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v), at[1] = uint8_t(v >> 8), at[2] = uint8_t(v >> 16), at[3] = uint8_t(v >> 24);
}

} // namespace

bool WriteGlb(const Scene& scene, const std::string& path, std::wstring& why)
{
    Layout layout(scene);
    if (!layout.Build(why))
        return false;
    const QByteArray& json = layout.Json();
    const size_t bin = layout.Binary().Size();
    const uint64_t total = 12 + 8 + uint64_t(json.size()) + (bin > 0 ? 8 + uint64_t(bin) : 0);
    if (total > std::numeric_limits<uint32_t>::max()) {
        why = L"the model is larger than a binary glTF file can hold (4 GiB)";
        return false;
    }
    uint8_t header[20];
    std::memcpy(header, "glTF", 4);
    PutLE32(header + 4, 2);
    PutLE32(header + 8, uint32_t(total));
    PutLE32(header + 12, uint32_t(json.size()));
    std::memcpy(header + 16, "JSON", 4);

    // Beside the target, so that the rename stays on one file system; the
    // target is replaced only by a complete file.
    static std::atomic<unsigned> counter{0};
    const std::string temporary = path + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".part";
    auto failed = [&](const wchar_t* what, int code) {
        why = std::wstring(what) + L" (" + QString::fromLocal8Bit(std::strerror(code)).toStdWString() + L")";
        return false;
    };
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return failed(L"the file cannot be created", errno);
    std::vector<char> buffer(size_t(1) << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    auto put = [file](const void* data, size_t size) { return size == 0 || std::fwrite(data, 1, size, file) == size; };
    bool ok = put(header, sizeof header) && put(json.constData(), size_t(json.size()));
    if (ok && bin > 0) {
        uint8_t chunk[8];
        PutLE32(chunk, uint32_t(bin));
        std::memcpy(chunk + 4, "BIN\0", 4);
        static const uint8_t zeros[4] = {0, 0, 0, 0};
        ok = put(chunk, sizeof chunk);
        for (const Piece& piece : layout.Binary().Pieces())
            ok = ok && put(piece.data, piece.size) && put(zeros, (4 - piece.size % 4) % 4);
    }
    int code = ok ? 0 : errno;
    if (std::fflush(file) != 0 && ok)
        ok = false, code = errno;
    if (std::fclose(file) != 0 && ok)
        ok = false, code = errno;
    if (!ok) {
        std::remove(temporary.c_str());
        return failed(L"the file cannot be written", code);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        code = errno;
        std::remove(temporary.c_str());
        return failed(L"the file cannot be put in place", code);
    }
    return true;
}

} // namespace ybx
