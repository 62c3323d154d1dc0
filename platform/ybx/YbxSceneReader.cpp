#include "YbxSceneReader.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <set>
#include <vector>

#include "VexaUtf8.h"
#include "VexaXmlNestingScanner.h"
#include "YbxModelFileSystem.h"

namespace ybx {

namespace {

// Model files larger than this are refused before they are read.
constexpr uint64_t MaxFileBytes = uint64_t(1) << 31;
// The importer descends recursively into nested XML elements and node
// hierarchies; deeper files are refused before it reads them (20,000 levels
// exhaust a thread's stack, real models nest a few dozen).
constexpr uint32_t MaxNesting = 1000;
// Names from a file are cut to this many characters in messages.
constexpr size_t MaxNameInMessage = 80;

std::wstring Wide(const std::string& text)
{
    return VexaUtf8::Decode(text.data(), text.size());
}
std::string Narrow(const std::wstring& text)
{
    return VexaUtf8::Encode(text.data(), text.size());
}

std::wstring LowerExtension(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return std::wstring();
    std::wstring ext = path.substr(dot);
    for (wchar_t& c : ext)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return ext;
}

// A name from the file as a message shows it: quoted, cut when long.
std::wstring Quoted(const std::string& name)
{
    std::wstring wide = Wide(name);
    if (wide.size() > MaxNameInMessage)
        wide = wide.substr(0, MaxNameInMessage) + L"...";
    return L"\"" + wide + L"\"";
}

uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// aiMatrix4x4 is for column vectors; the scene's matrices are for row
// vectors, so the element order is transposed.
Matrix ToRowVector(const aiMatrix4x4& m)
{
    return {m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4};
}

Color ReadColor(const aiMaterial& material, const char* key, unsigned type, unsigned index, Color fallback)
{
    aiColor3D c;
    if (material.Get(key, type, index, c) != AI_SUCCESS)
        return fallback;
    return Color{c.r, c.g, c.b};
}

WrapMode ToWrap(int mode)
{
    switch (mode) {
    case aiTextureMapMode_Clamp: return WrapMode::Clamp;
    case aiTextureMapMode_Mirror: return WrapMode::Mirror;
    case aiTextureMapMode_Decal: return WrapMode::Border;
    default: return WrapMode::Wrap;
    }
}

Material ConvertMaterial(const aiScene& source, const aiMaterial& m)
{
    Material out;
    aiString name;
    if (m.Get(AI_MATKEY_NAME, name) == AI_SUCCESS)
        out.name = name.C_Str();
    out.diffuse = ReadColor(m, AI_MATKEY_COLOR_DIFFUSE, out.diffuse);
    out.ambient = ReadColor(m, AI_MATKEY_COLOR_AMBIENT, out.ambient);
    out.specular = ReadColor(m, AI_MATKEY_COLOR_SPECULAR, out.specular);
    out.emissive = ReadColor(m, AI_MATKEY_COLOR_EMISSIVE, out.emissive);
    float f = 0;
    if (m.Get(AI_MATKEY_SHININESS, f) == AI_SUCCESS)
        out.shininess = f;
    if (m.Get(AI_MATKEY_OPACITY, f) == AI_SUCCESS && f >= 0 && f <= 1)
        out.opacity = f;
    int twoSided = 0;
    if (m.Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS)
        out.twoSided = twoSided != 0;

    // glTF files name their colour texture the base colour; the others the
    // diffuse texture.
    for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}) {
        if (m.GetTextureCount(type) == 0)
            continue;
        aiString path;
        aiTextureMapMode modes[2] = {aiTextureMapMode_Wrap, aiTextureMapMode_Wrap};
        if (m.GetTexture(type, 0, &path, nullptr, nullptr, nullptr, nullptr, modes) != AI_SUCCESS)
            continue;
        int mode = 0;
        out.wrapU = ToWrap(m.Get(AI_MATKEY_MAPPINGMODE_U(type, 0), mode) == AI_SUCCESS ? mode : modes[0]);
        out.wrapV = ToWrap(m.Get(AI_MATKEY_MAPPINGMODE_V(type, 0), mode) == AI_SUCCESS ? mode : modes[1]);
        const auto embedded = source.GetEmbeddedTextureAndIndex(path.C_Str());
        if (embedded.first)
            out.embeddedTexture = embedded.second;
        else
            out.texturePath = path.C_Str();
        break;
    }
    return out;
}

EmbeddedTexture ConvertTexture(const aiTexture& t)
{
    EmbeddedTexture out;
    out.name = t.mFilename.C_Str();
    if (t.mHeight == 0) {
        // Compressed: mWidth bytes of a picture file.
        out.formatHint = std::string(t.achFormatHint, strnlen(t.achFormatHint, sizeof(t.achFormatHint)));
        for (char& c : out.formatHint)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(t.pcData);
        out.bytes.assign(bytes, bytes + t.mWidth);
        return out;
    }
    out.width = t.mWidth;
    out.height = t.mHeight;
    out.bytes.reserve(size_t(t.mWidth) * t.mHeight * 4);
    for (size_t i = 0, n = size_t(t.mWidth) * t.mHeight; i < n; ++i) {
        const aiTexel& p = t.pcData[i];
        out.bytes.insert(out.bytes.end(), {p.r, p.g, p.b, p.a});
    }
    return out;
}

Mesh ConvertMesh(const aiMesh& m)
{
    Mesh out;
    out.name = m.mName.C_Str();
    out.material = int(m.mMaterialIndex);
    const size_t n = m.mNumVertices;
    out.positions.reserve(n * 3);
    for (size_t i = 0; i < n; ++i)
        out.positions.insert(out.positions.end(), {m.mVertices[i].x, m.mVertices[i].y, m.mVertices[i].z});
    if (m.mNormals) {
        out.normals.reserve(n * 3);
        for (size_t i = 0; i < n; ++i)
            out.normals.insert(out.normals.end(), {m.mNormals[i].x, m.mNormals[i].y, m.mNormals[i].z});
    }
    if (m.mTextureCoords[0]) {
        out.texcoords.reserve(n * 2);
        for (size_t i = 0; i < n; ++i)
            out.texcoords.insert(out.texcoords.end(), {m.mTextureCoords[0][i].x, m.mTextureCoords[0][i].y});
    }
    out.faceSizes.reserve(m.mNumFaces);
    for (unsigned f = 0; f < m.mNumFaces; ++f) {
        const aiFace& face = m.mFaces[f];
        // The reader validates its scenes, so every corner names a vertex;
        // checked again because the loaders index arrays with them.
        bool valid = true;
        for (unsigned c = 0; c < face.mNumIndices; ++c)
            valid = valid && face.mIndices[c] < n;
        if (!valid)
            continue;
        out.faceSizes.push_back(face.mNumIndices);
        out.corners.insert(out.corners.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }
    return out;
}

// Depth first, parents before children, as the loaders walk nodes; with a
// stack of its own, as the hierarchy may be deep.
void CollectNodes(const aiNode& root, const aiScene& source, Scene& scene)
{
    struct Pending {
        const aiNode* node;
        aiMatrix4x4 parent;
    };
    std::vector<Pending> pending{{&root, aiMatrix4x4()}};
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const aiNode& node = *next.node;
        const aiMatrix4x4 global = next.parent * node.mTransformation;
        Node out;
        out.name = node.mName.C_Str();
        out.world = ToRowVector(global);
        for (unsigned i = 0; i < node.mNumMeshes; ++i)
            if (node.mMeshes[i] < source.mNumMeshes)
                out.meshes.push_back(int(node.mMeshes[i]));
        bool visible = true;
        if (node.mMetaData && node.mMetaData->Get("Visibility", visible))
            out.visible = visible;
        scene.nodes.push_back(std::move(out));
        for (unsigned i = node.mNumChildren; i-- > 0;)
            if (node.mChildren[i])
                pending.push_back({node.mChildren[i], global});
    }
}

// Why the scene's geometry cannot be placed (empty when it can): every
// vertex and every node's placement is a finite number.
std::wstring CheckFinite(const Scene& scene)
{
    auto finite = [](const auto& values) {
        for (const auto v : values)
            if (!std::isfinite(v))
                return false;
        return true;
    };
    for (size_t i = 0; i < scene.meshes.size(); ++i)
        if (!finite(scene.meshes[i].positions))
            return L"mesh " + std::to_wstring(i) + L" " + Quoted(scene.meshes[i].name) +
                   L" has a vertex whose coordinates are not finite numbers";
    for (size_t i = 0; i < scene.nodes.size(); ++i)
        if (!finite(scene.nodes[i].world))
            return L"node " + std::to_wstring(i) + L" " + Quoted(scene.nodes[i].name) +
                   L" is placed by a transformation that is not finite";
    return std::wstring();
}

void ReadAxes(const aiScene& source, Scene& scene)
{
    // Files that state their axes (FBX) say so in the scene's metadata;
    // glTF is Y-up and right-handed, and the COLLADA reader turns Z-up files
    // to Y-up itself.
    if (!source.mMetaData)
        return;
    int32_t axis = 0;
    if (source.mMetaData->Get("UpAxis", axis) && axis >= 0 && axis <= 2)
        scene.upAxis = axis;
    int32_t sign = 0;
    if (source.mMetaData->Get("UpAxisSign", sign) && (sign == 1 || sign == -1))
        scene.upSign = sign;
}

bool Convert(const aiScene* source, Assimp::Importer& importer, const ModelFileSystem& files, const std::wstring& what,
             Scene& scene, std::wstring& error)
{
    if (!files.Refusal().empty()) {
        error = L"Cannot read the 3D model " + what + L": " + files.Refusal() + L".";
        return false;
    }
    if (!source) {
        // The importer reports a failed allocation by the exception's name.
        const std::string why = importer.GetErrorString();
        error = L"Cannot read the 3D model " + what + L": " +
                (why.find("bad_alloc") != std::string::npos
                     ? std::wstring(L"a count or size stated in the file is too large to be held in memory.")
                     : Wide(why));
        return false;
    }
    if (!source->mRootNode) {
        error = L"The 3D model " + what + L" holds no scene.";
        return false;
    }
    Scene out;
    ReadAxes(*source, out);
    for (unsigned i = 0; i < source->mNumTextures; ++i)
        out.textures.push_back(ConvertTexture(*source->mTextures[i]));
    for (unsigned i = 0; i < source->mNumMaterials; ++i)
        out.materials.push_back(ConvertMaterial(*source, *source->mMaterials[i]));
    for (unsigned i = 0; i < source->mNumMeshes; ++i) {
        out.meshes.push_back(ConvertMesh(*source->mMeshes[i]));
        if (out.meshes.back().material >= int(out.materials.size()))
            out.meshes.back().material = -1;
    }
    CollectNodes(*source->mRootNode, *source, out);
    const std::wstring notFinite = CheckFinite(out);
    if (!notFinite.empty()) {
        error = L"Cannot read the 3D model " + what + L": " + notFinite + L".";
        return false;
    }
    scene = std::move(out);
    return true;
}

// Steps that keep damaged files from reaching the loaders (indices out of
// range, counts that do not match). Faces stay as the file has them: the
// loaders split quads themselves and skip other polygons.
constexpr unsigned ReadFlags = aiProcess_ValidateDataStructure;

// The importer reads bytes in memory through a file system of ours that
// holds only them, under a name whose extension picks the format.
const aiScene* ReadBytes(Assimp::Importer& importer, const uint8_t* data, size_t size, const std::string& hint,
                         ModelFileSystem*& files)
{
    const std::string name = "model." + hint;
    files = ModelFileSystem::ForMemory(name, data, size);
    importer.SetIOHandler(files); // the importer owns it
    return importer.ReadFile(name, ReadFlags);
}

// A format hint is an extension: a few letters and digits.
bool IsPlainHint(const std::string& hint)
{
    return !hint.empty() && hint.size() <= 8 &&
           std::all_of(hint.begin(), hint.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

} // namespace

namespace {

// Why text is not JSON (RFC 8259) nested at most maxDepth levels, empty when
// it is. Checked without recursion before Qt's parser sees the text: that
// parser leaks memory on some malformed documents (a number cut short
// inside nested arrays), and a document it refuses never reaches it.
std::wstring JsonSyntaxError(const char* p, size_t n, size_t maxDepth)
{
    enum class Expect { Value, ValueOrEnd, Key, KeyOrEnd, Colon, CommaOrEnd, Nothing };
    std::vector<char> open; // '{' or '[' of each level
    // The names seen in each open object, escapes resolved: a name given
    // twice is refused too (the parser leaks the value it replaces).
    std::vector<std::set<std::string>> names;
    std::string name;
    Expect expect = Expect::Value;
    size_t i = 0;
    auto at = [&](const wchar_t* what) { return std::wstring(what) + L" at byte " + std::to_wstring(i); };
    auto digits = [&] {
        const size_t from = i;
        while (i < n && p[i] >= '0' && p[i] <= '9')
            ++i;
        return i > from;
    };
    auto string = [&]() -> bool {
        ++i; // the opening quote
        name.clear();
        while (i < n && p[i] != '"') {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++i >= n)
                    return false;
                if (p[i] == 'u') {
                    unsigned unit = 0;
                    for (int k = 0; k < 4; ++k) {
                        if (++i >= n || !std::isxdigit(static_cast<unsigned char>(p[i])))
                            return false;
                        unit = unit * 16 + unsigned(std::isdigit(static_cast<unsigned char>(p[i]))
                                                        ? p[i] - '0'
                                                        : (std::tolower(static_cast<unsigned char>(p[i])) - 'a' + 10));
                    }
                    // A code unit stands for itself: "\u0061" names "a", as
                    // the bytes of "a" do when they are plain ASCII.
                    if (unit < 0x80) {
                        name += char(unit);
                    } else {
                        name += '\\';
                        name += char(unit >> 8);
                        name += char(unit & 0xFF);
                    }
                } else if (!std::strchr("\"\\/bfnrt", p[i]) || p[i] == 0) {
                    return false;
                } else {
                    name += '\\';
                    name += p[i];
                }
            } else {
                name += char(c);
            }
            ++i;
        }
        if (i >= n)
            return false;
        ++i; // the closing quote
        return true;
    };
    auto afterValue = [&] { expect = open.empty() ? Expect::Nothing : Expect::CommaOrEnd; };
    for (;;) {
        while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\n' || p[i] == '\r'))
            ++i;
        if (i >= n)
            return expect == Expect::Nothing ? std::wstring() : at(L"the text ends early");
        const char c = p[i];
        switch (expect) {
        case Expect::Nothing: return at(L"text follows the document");
        case Expect::Colon:
            if (c != ':')
                return at(L"':' expected");
            ++i;
            expect = Expect::Value;
            break;
        case Expect::CommaOrEnd:
            if (c == ',') {
                ++i;
                expect = open.back() == '{' ? Expect::Key : Expect::Value;
            } else if (c == (open.back() == '{' ? '}' : ']')) {
                ++i;
                open.pop_back();
                names.pop_back();
                afterValue();
            } else {
                return at(L"',' or the end of an object or array expected");
            }
            break;
        case Expect::Key:
        case Expect::KeyOrEnd:
            if (expect == Expect::KeyOrEnd && c == '}') {
                ++i;
                open.pop_back();
                names.pop_back();
                afterValue();
            } else if (c != '"' || !string()) {
                return at(L"a name in quotes expected");
            } else if (!names.back().insert(name).second) {
                return at(L"a name given twice in one object");
            } else {
                expect = Expect::Colon;
            }
            break;
        case Expect::Value:
        case Expect::ValueOrEnd:
            if (expect == Expect::ValueOrEnd && c == ']') {
                ++i;
                open.pop_back();
                names.pop_back();
                afterValue();
            } else if (c == '{' || c == '[') {
                if (open.size() >= maxDepth)
                    return at(L"objects and arrays nest too deeply");
                open.push_back(c);
                names.emplace_back();
                ++i;
                expect = c == '{' ? Expect::KeyOrEnd : Expect::ValueOrEnd;
            } else if (c == '"') {
                if (!string())
                    return at(L"a broken string");
                afterValue();
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                if (c == '-')
                    ++i;
                if (i < n && p[i] == '0')
                    ++i;
                else if (!digits())
                    return at(L"a broken number");
                if (i < n && p[i] == '.' && (++i, !digits()))
                    return at(L"a broken number");
                if (i < n && (p[i] == 'e' || p[i] == 'E')) {
                    ++i;
                    if (i < n && (p[i] == '+' || p[i] == '-'))
                        ++i;
                    if (!digits())
                        return at(L"a broken number");
                }
                afterValue();
            } else {
                bool word = false;
                for (const char* literal : {"true", "false", "null"}) {
                    const size_t length = std::strlen(literal);
                    if (!word && n - i >= length && std::memcmp(p + i, literal, length) == 0) {
                        i += length;
                        word = true;
                    }
                }
                if (!word)
                    return at(L"a value expected");
                afterValue();
            }
            break;
        }
    }
}

// What the importer takes on trust in a glTF document and crashes on
// otherwise: primitives with at least one face and no indexed line loops,
// and embedded images whose MIME type names a subtype ("image/png"), which
// it looks up after the "/".
std::wstring CheckGltfJson(const uint8_t* json, uint32_t length)
{
    // Qt's parser allows 1,024 levels; far fewer are refused here first.
    const std::wstring syntax = JsonSyntaxError(reinterpret_cast<const char*>(json), length, 512);
    if (!syntax.empty())
        return L"the JSON chunk of the binary glTF is not a JSON object (" + syntax + L")";
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(json), int(length)), &parseError);
    if (!document.isObject())
        return L"the JSON chunk of the binary glTF is not a JSON object (" + parseError.errorString().toStdWString() +
               L")";
    const QJsonObject root = document.object();
    // Every primitive has the vertices of at least one of its points, lines
    // or triangles: the importer counts a strip's faces as its vertices less
    // two, unsigned, and allocates that many for fewer.
    const QJsonArray accessors = root.value(QStringLiteral("accessors")).toArray();
    const QJsonArray meshes = root.value(QStringLiteral("meshes")).toArray();
    for (int m = 0; m < meshes.size(); ++m) {
        const QJsonArray primitives = meshes.at(m).toObject().value(QStringLiteral("primitives")).toArray();
        for (int p = 0; p < primitives.size(); ++p) {
            const QJsonObject primitive = primitives.at(p).toObject();
            const int mode = primitive.value(QStringLiteral("mode")).toInt(4);
            static const int kLeastVertices[] = {1, 2, 2, 2, 3, 3, 3};
            if (mode < 0 || mode > 6)
                return L"primitive " + std::to_wstring(p) + L" of mesh " + std::to_wstring(m) +
                       L" of the binary glTF has an unknown mode";
            const QJsonValue indices = primitive.value(QStringLiteral("indices"));
            // The importer reads an indexed line loop past its faces.
            if (mode == 2 && !indices.isUndefined())
                return L"primitive " + std::to_wstring(p) + L" of mesh " + std::to_wstring(m) +
                       L" of the binary glTF is a line loop with indices, which cannot be read";
            const QJsonValue accessor =
                indices.isUndefined()
                    ? primitive.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("POSITION"))
                    : indices;
            const int index = accessor.toInt(-1);
            const double count = index >= 0 && index < accessors.size()
                                     ? accessors.at(index).toObject().value(QStringLiteral("count")).toDouble(0)
                                     : 0;
            if (!(count >= kLeastVertices[mode]))
                return L"primitive " + std::to_wstring(p) + L" of mesh " + std::to_wstring(m) +
                       L" of the binary glTF has too few vertices for one of its faces";
        }
    }
    // Nodes name their children; the importer descends into them
    // recursively, so the hierarchy's depth is bounded (and a node that is
    // its own ancestor refused).
    const QJsonArray nodes = root.value(QStringLiteral("nodes")).toArray();
    std::vector<int> parent(size_t(nodes.size()), -1);
    for (int n = 0; n < nodes.size(); ++n) {
        const QJsonArray children = nodes.at(n).toObject().value(QStringLiteral("children")).toArray();
        for (const QJsonValue child : children) {
            const int c = child.toInt(-1);
            if (c >= 0 && c < nodes.size())
                parent[size_t(c)] = n;
        }
    }
    std::vector<uint32_t> level(parent.size(), 0); // 0: not yet known
    std::vector<int> path;
    for (size_t n = 0; n < parent.size(); ++n) {
        path.clear();
        int at = int(n);
        while (at >= 0 && level[size_t(at)] == 0) {
            path.push_back(at);
            if (path.size() > MaxNesting)
                return L"the nodes of the glTF document nest deeper than " + std::to_wstring(MaxNesting) +
                       L" levels (or a node is its own ancestor)";
            at = parent[size_t(at)];
        }
        uint32_t depth = at >= 0 ? level[size_t(at)] : 0;
        if (depth + path.size() > MaxNesting)
            return L"the nodes of the glTF document nest deeper than " + std::to_wstring(MaxNesting) + L" levels";
        for (size_t k = path.size(); k-- > 0;)
            level[size_t(path[k])] = ++depth;
    }
    const QJsonArray images = root.value(QStringLiteral("images")).toArray();
    for (int i = 0; i < images.size(); ++i) {
        const QJsonValue mimeType = images.at(i).toObject().value(QStringLiteral("mimeType"));
        if (!mimeType.isUndefined() && !mimeType.toString().contains(QLatin1Char('/')))
            return L"image " + std::to_wstring(i) + L" of the binary glTF has no MIME type of the form type/subtype";
    }
    return std::wstring();
}

// Why a model file's structure nests too deeply for the importer (empty
// when it does not): XML elements (COLLADA and the other XML formats) or,
// in a glTF document, its nodes. Read in pieces, never whole, unless it is
// a glTF document.
// Why the bytes, the beginning of a PLY file, cannot be read (empty when
// they may): the importer reads a header without "end_header" without end.
// Checked for a file named PLY and for any that begins with "ply" (the
// importer takes "plyM" for a PLY file too; found by fuzzing).
std::wstring CheckPlyHeader(const uint8_t* data, size_t size, bool namedPly)
{
    const std::string head(reinterpret_cast<const char*>(data), std::min<size_t>(size, 65536));
    const bool looksPly = head.size() >= 3 && std::tolower(static_cast<unsigned char>(head[0])) == 'p' &&
                          std::tolower(static_cast<unsigned char>(head[1])) == 'l' &&
                          std::tolower(static_cast<unsigned char>(head[2])) == 'y';
    if (!namedPly && !looksPly)
        return std::wstring();
    // The line's word stands alone: the importer reads on without end past
    // "end_headerx" or an "end_header" that ends the file.
    static const std::string kEnd = "end_header";
    for (size_t at = head.find('\n'); at != std::string::npos; at = head.find('\n', at + 1)) {
        size_t word = at + 1;
        while (word < head.size() && head[word] == ' ')
            ++word;
        const size_t after = word + kEnd.size();
        if (head.compare(word, kEnd.size(), kEnd) == 0 && after < head.size() &&
            (head[after] == ' ' || head[after] == '\t' || head[after] == '\r' || head[after] == '\n'))
            return std::wstring();
    }
    return L"its PLY header has no end_header line within its first 64 KiB";
}

// Why an OBJ model cannot be read (empty when it may): the importer runs
// into endless recursion on a material library named like a URL ("mtllib
// a://", found by fuzzing); no such name can be read from a file anyway.
// Fed the file in pieces; lines may run across them.
class ObjMaterialLibraryCheck {
public:
    void feed(const char* data, size_t size)
    {
        for (size_t i = 0; i < size && m_problem.empty(); ++i) {
            const char c = data[i];
            if (c == '\n' || c == '\r') {
                check();
                m_line.clear();
            } else if (m_line.size() < kLongestKept) {
                m_line.push_back(c);
            }
        }
    }
    std::wstring finish()
    {
        if (m_problem.empty())
            check();
        return m_problem;
    }

private:
    // Longer lines are judged by their beginning.
    static constexpr size_t kLongestKept = 4096;

    void check()
    {
        const size_t word = m_line.find_first_not_of(" \t");
        if (word == std::string::npos || m_line.compare(word, 6, "mtllib") != 0)
            return;
        if (m_line.find("://", word + 6) != std::string::npos)
            m_problem = L"its material library is named like a URL (\"://\"), which cannot be read";
    }

    std::string m_line;
    std::wstring m_problem;
};

std::wstring CheckNesting(const uint8_t* data, size_t size, const std::string& hint)
{
    if (hint == "obj") {
        ObjMaterialLibraryCheck obj;
        obj.feed(reinterpret_cast<const char*>(data), size);
        const std::wstring problem = obj.finish();
        if (!problem.empty())
            return problem;
    }
    const std::wstring ply = CheckPlyHeader(data, size, hint == "ply");
    if (!ply.empty())
        return ply;
    if (hint == "gltf")
        return CheckGltfJson(data, uint32_t(std::min<size_t>(size, std::numeric_limits<uint32_t>::max())));
    if (!VexaXmlNestingScanner::LooksLikeXml(data, size))
        return std::wstring();
    VexaXmlNestingScanner scanner;
    if (!scanner.Feed(data, size, MaxNesting))
        return L"its XML elements nest deeper than " + std::to_wstring(MaxNesting) + L" levels";
    return std::wstring();
}

std::wstring CheckNestingOfFile(const std::string& path, const std::wstring& extension)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::wstring(); // the importer says why it cannot open it
    if (extension == L".gltf") {
        in.seekg(0, std::ios::end);
        const std::streamoff length = in.tellg();
        in.seekg(0, std::ios::beg);
        if (length < 0 || uint64_t(length) > MaxFileBytes)
            return L"the file is too large";
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length))
            return std::wstring();
        return CheckNesting(bytes.data(), bytes.size(), "gltf");
    }
    std::vector<char> chunk(size_t(1) << 16);
    if (extension == L".obj") {
        ObjMaterialLibraryCheck obj;
        while (in) {
            in.read(chunk.data(), std::streamsize(chunk.size()));
            obj.feed(chunk.data(), size_t(in.gcount()));
        }
        const std::wstring problem = obj.finish();
        if (!problem.empty())
            return problem;
        in.clear();
        in.seekg(0, std::ios::beg);
    }
    VexaXmlNestingScanner scanner;
    bool first = true;
    while (in) {
        in.read(chunk.data(), std::streamsize(chunk.size()));
        const size_t got = size_t(in.gcount());
        if (got == 0)
            break;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
        if (first) {
            const std::wstring ply = CheckPlyHeader(bytes, got, extension == L".ply");
            if (!ply.empty())
                return ply;
        }
        if (first && !VexaXmlNestingScanner::LooksLikeXml(bytes, got))
            return std::wstring();
        first = false;
        if (!scanner.Feed(bytes, got, MaxNesting))
            return L"its XML elements nest deeper than " + std::to_wstring(MaxNesting) + L" levels";
    }
    return std::wstring();
}

} // namespace

std::wstring SceneReader::CheckBinaryGltfHeader(const uint8_t* data, size_t size)
{
    if (size < 12)
        return L"the file is too short for a binary glTF header (" + std::to_wstring(size) + L" bytes)";
    if (std::memcmp(data, "glTF", 4) != 0)
        return L"the file does not begin with the binary glTF magic \"glTF\"";
    const uint32_t version = ReadLE32(data + 4);
    if (version != 2)
        return L"binary glTF version " + std::to_wstring(version) + L" is not supported (only 2)";
    const uint32_t length = ReadLE32(data + 8);
    if (length > size)
        return L"the file is truncated: its header states " + std::to_wstring(length) + L" bytes, it holds " +
               std::to_wstring(size);
    // Every chunk (length, type, content) lies within the stated length,
    // the first one being the JSON chunk: the importer allocates a chunk's
    // stated length before it reads it, so a stated length beyond the data
    // would ask for up to 4 GiB.
    uint64_t offset = 12;
    for (int chunk = 0; offset < length; ++chunk) {
        if (length - offset < 8)
            return L"chunk " + std::to_wstring(chunk) + L" of the binary glTF has no complete chunk header";
        const uint32_t chunkLength = ReadLE32(data + offset);
        if (chunk == 0 && std::memcmp(data + offset + 4, "JSON", 4) != 0)
            return L"the first chunk of the binary glTF is not its JSON chunk";
        if (chunkLength > length - offset - 8)
            return L"chunk " + std::to_wstring(chunk) + L" of the binary glTF states " + std::to_wstring(chunkLength) +
                   L" bytes, beyond the file's end";
        offset += 8 + uint64_t(chunkLength);
    }
    if (offset == 12)
        return L"the binary glTF has no JSON chunk";
    return CheckGltfJson(data + 20, ReadLE32(data + 12));
}

const std::vector<std::wstring>& SceneReader::Extensions()
{
    static const std::vector<std::wstring> extensions = {L".ybx",  L".fbx", L".obj", L".dae", L".dxf",
                                                         L".gltf", L".glb", L".3ds", L".ply"};
    return extensions;
}

bool SceneReader::ReadMemory(const uint8_t* data, size_t size, const std::string& hint, Scene& scene,
                             std::wstring& error)
{
    const std::wstring what = L"(" + Wide(hint) + L" data in memory)";
    if (!IsPlainHint(hint)) {
        error = L"Cannot read the 3D model " + what + L": the format hint is no file extension.";
        return false;
    }
    if (!data || size == 0) {
        error = L"Cannot read the 3D model " + what + L": no data.";
        return false;
    }
    try {
        const std::wstring refused = hint == "glb" ? CheckBinaryGltfHeader(data, size) : CheckNesting(data, size, hint);
        if (!refused.empty()) {
            error = L"Cannot read the 3D model " + what + L": " + refused + L".";
            return false;
        }
        Assimp::Importer importer;
        ModelFileSystem* files = nullptr;
        const aiScene* source = ReadBytes(importer, data, size, hint, files);
        return Convert(source, importer, *files, what, scene, error);
    } catch (const std::bad_alloc&) {
        error = L"Cannot read the 3D model " + what + L": it is too large to be held in memory.";
        return false;
    }
}

bool SceneReader::Read(const std::wstring& path, Scene& scene, std::wstring& error)
{
    try {
        return ReadFile(path, scene, error);
    } catch (const std::bad_alloc&) {
        error = L"Cannot read the 3D model " + path + L": it is too large to be held in memory.";
        return false;
    }
}

bool SceneReader::ReadFile(const std::wstring& path, Scene& scene, std::wstring& error)
{
    const std::string narrow = Narrow(path);
    const std::wstring extension = LowerExtension(path);
    // Binary glTF is checked before the importer sees it, whatever its name.
    if (extension != L".ybx" && extension != L".glb") {
        const std::wstring refused = CheckNestingOfFile(narrow, extension);
        if (!refused.empty()) {
            error = L"Cannot read the 3D model " + path + L": " + refused + L".";
            return false;
        }
        Assimp::Importer importer;
        // Files are opened read-only, and a model reaches only the files
        // in its own folder and below.
        ModelFileSystem* files = ModelFileSystem::ForPath(narrow);
        importer.SetIOHandler(files); // the importer owns it
        const aiScene* source = importer.ReadFile(narrow, ReadFlags);
        return Convert(source, importer, *files, path, scene, error);
    }

    // The reader does not know the extension: the content is read into
    // memory and named binary glTF.
    std::ifstream in(narrow, std::ios::binary);
    if (!in) {
        error = L"Cannot open the 3D model " + path + L".";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length < 0 || uint64_t(length) > MaxFileBytes) {
        error = L"Cannot read the 3D model " + path + L": the file is too large.";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        error = L"Cannot read the 3D model " + path + L".";
        return false;
    }
    const std::wstring header = CheckBinaryGltfHeader(bytes.data(), bytes.size());
    if (!header.empty()) {
        error = L"Cannot read the 3D model " + path + L": " + header + L".";
        return false;
    }
    Assimp::Importer importer;
    ModelFileSystem* files = nullptr;
    const aiScene* source = ReadBytes(importer, bytes.data(), bytes.size(), "glb", files);
    return Convert(source, importer, *files, path, scene, error);
}

} // namespace ybx
