// sffinfo: prints what an SFF tile or model file holds, for developers.
//
//   sffinfo [--model] file.sff ...
//
// First the file's records as written (groups with their values, nested by
// indentation; arrays with their element counts; strings; embedded images
// with their size and format), then what the renderer makes of it: the
// identity table, each merged mesh with its effect, vertex and triangle
// counts, box, textures and hierarchy, and the placements. Exit status 1
// when a file cannot be read.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "DDSFileUtil.h"
#include "EffectDefinition.h"
#include "IImage.h"
#include "ModelData.h"
#include "ObjectInfoBuilder.h"
#include "SFF2TileData.h"
#include "SharedModelData.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileWorkloadTracker.h"
#include "bvh/bvh.h"
#include "sff/sff_file_is.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_reader.h"

namespace {

// All output goes through the narrow std::cout, so wide names are turned into UTF-8 before they
// are printed.
std::string N(const std::wstring& s)
{
    return zyl::StringUtils::WString2Utf8String(s);
}

// The result is a string literal, so the caller never frees it. A format without a case of its own
// prints as "unknown" instead of failing.
const char* FormatName(zyl::IImage::Format f)
{
    switch (f) {
    case zyl::IImage::RGBA: return "RGBA";
    case zyl::IImage::BGRA: return "BGRA";
    case zyl::IImage::DXT1: return "DXT1";
    case zyl::IImage::DXT5: return "DXT5";
    case zyl::IImage::Float32: return "Float32";
    default: return "unknown";
    }
}

// The records as the file holds them.
class Dumper final : public sff_read_callback {
public:
    // The begin calls all go through open(), which prints the header and indents what follows.
    // Groups that carry no value pass 0, so a model shows as "model 0".
    void begin_model() override { open("model", 0); }
    void begin_group65() override { open("group 65", 0); }
    void begin_object(uint64_t id) override { open("object", id); }
    void begin_mesh(uint64_t v) override { open("mesh", v); }
    void begin_material(uint64_t v) override { open("material", v); }
    void begin_texture(uint8_t slot) override { open("texture", slot); }
    void begin_instance(uint64_t v) override { open("reference", v); }
    void begin_group(uint64_t v) override { open("group", v); }
    void begin_spatial_index() override { open("spatial index", 0); }
    // One handler closes every kind of group. Only the depth is tracked, so the arguments are not
    // needed.
    void end_group(uint32_t, uint64_t) override
    {
        // An end without a matching begin leaves the depth at 0. A negative depth would make later
        // groups print with too little indentation.
        if (m_depth > 0)
            --m_depth;
    }
    void record(unsigned type, unsigned tag, const void*, uint32_t size) override
    {
        line() << "record type " << type << " tag " << tag << ": " << size << " bytes\n";
    }
    void disjoint_id(uint64_t v) override { line() << "disjoint id " << v << "\n"; }
    void positions(const float*, uint32_t n) override { line() << "positions: " << n << "\n"; }
    void positions_double(const double*, uint32_t n) override { line() << "positions (double): " << n << "\n"; }
    void normals(const float*, uint32_t n) override { line() << "normals: " << n << "\n"; }
    void texcoords(const float*, uint32_t n, uint32_t channel) override
    {
        line() << "texture coordinates, channel " << channel << ": " << n << "\n";
    }
    void colors(const unsigned char*, uint32_t n) override { line() << "colours: " << n << "\n"; }
    // Integer division drops an incomplete last triangle: 7 indices print as 2 triangles.
    void indices(const uint32_t*, uint32_t n) override
    {
        line() << "indices: " << n << " (" << n / 3 << " triangles)\n";
    }
    void effect_name(const char* s) override { line() << "effect: " << s << "\n"; }
    void texture_file(const char* s) override { line() << "texture file: " << s << "\n"; }
    void instance_file(const char* s) override { line() << "model file: " << s << "\n"; }
    // The size is printed before the image is decoded, so it shows even when decoding fails. The
    // exception is caught here because otherwise it would leave the reader in the middle of the
    // file, and Report would give up on the whole file for one bad picture.
    void texture_image(const void* data, uint32_t size) override
    {
        line() << "texture image: " << size << " bytes";
        try {
            // The image is loaded only to learn its size, format and level count, and is released
            // at the end of the try block.
            const auto image = zyl::DDSFileUtil::LoadTextureFromBuffer(static_cast<const unsigned char*>(data), size);
            std::cout << ", " << image->width() << " x " << image->height() << " " << FormatName(image->format())
                      << ", " << image->mipLevels() << " level(s)";
        } catch (const std::exception& e) {
            std::cout << ", not a readable DDS image (" << e.what() << ")";
        }
        // Ends the line for both outcomes, since the success and the failure text each continue
        // the line begun above.
        std::cout << "\n";
    }
    // Only the low byte counts, read as signed: 255 prints as -1. The outer int makes the stream
    // print a number, because an int8_t would come out as a character.
    void texture_address_mode_u(uint64_t m) override { line() << "address mode U: " << int(int8_t(m)) << "\n"; }
    void texture_address_mode_v(uint64_t m) override { line() << "address mode V: " << int(int8_t(m)) << "\n"; }
    void texture_blend_mode(uint64_t m) override { line() << "blend mode: " << int(int8_t(m)) << "\n"; }
    void diffuse_color(const float* c) override { colour("diffuse", c); }
    void ambient_color(const float* c) override { colour("ambient", c); }
    void specular_color(const float* c) override { colour("specular", c); }
    void emissive_color(const float* c) override { colour("emissive", c); }
    void shininess(float v) override { line() << "shininess: " << v << "\n"; }
    // Only elements 12 to 14, the translation of a 4 x 4 matrix stored as 16 consecutive values,
    // are printed.
    void matrix(const float* m) override
    {
        line() << "matrix, translation " << m[12] << " " << m[13] << " " << m[14] << "\n";
    }
    void matrix_double(const double* m) override
    {
        line() << "matrix (double), translation " << m[12] << " " << m[13] << " " << m[14] << "\n";
    }
    // The size is in bytes, unlike the element counts of the other arrays. A node takes 32 bytes,
    // so 320 bytes print as 10 nodes.
    void bvh_nodes(const void*, uint32_t size) override { line() << "hierarchy nodes: " << size / 32 << "\n"; }
    void bvh_primitives(const uint32_t*, uint32_t n) override { line() << "hierarchy primitives: " << n << "\n"; }

private:
    // Writes the indentation, two spaces per open group, and returns the stream. The caller
    // finishes the line, newline included.
    std::ostream& line()
    {
        for (int i = 0; i < m_depth; ++i)
            std::cout << "  ";
        return std::cout;
    }
    // The header is written before the depth grows, so it stands at its parent's level. A mesh
    // directly inside a model is indented by two spaces and its contents by four.
    void open(const char* kind, uint64_t value)
    {
        line() << kind << " " << value << "\n";
        ++m_depth;
    }
    // Reads four components, so c must point to at least four floats.
    void colour(const char* kind, const float* c)
    {
        line() << kind << " colour: " << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << "\n";
    }
    // Number of groups now open. Report makes a new Dumper for each file, so a file that ends
    // inside a group does not shift the output of the next one.
    int m_depth = 0;
};

// Used for the meshes of a tile and of a shared model alike. The printed numbers are positions in
// the vector.
void PrintMeshes(const std::vector<zyl::ModelData>& meshes)
{
    for (size_t i = 0; i < meshes.size(); ++i) {
        const zyl::ModelData& m = meshes[i];
        // A mesh without a vertex buffer is listed with 0 vertices.
        const uint32_t vertices = m.vertexBuffer ? m.vertexBuffer->VertexCount() : 0;
        std::cout << "  mesh " << i << ": " << N(m.material.effectName) << ", " << vertices << " vertices, "
                  << m.triangleCount() << " triangles, " << zyl::TileWorkloadTracker::SizeInBytes(m, true)
                  << " bytes with textures";
        // An empty box has no corners worth printing, so it is left out.
        if (!m.box.IsEmpty())
            std::cout << ", box (" << m.box.Min().x << " " << m.box.Min().y << " " << m.box.Min().z << ") - ("
                      << m.box.Max().x << " " << m.box.Max().y << " " << m.box.Max().z << ")";
        // The parentheses are needed because << binds more tightly than the conditional operator.
        std::cout << (m.spatialIndex ? ", hierarchy" : ", no hierarchy") << "\n";
        for (size_t t = 0; t < m.material.textures.size(); ++t) {
            const auto& tex = m.material.textures[t];
            // The label depends on the file name alone. The pixel details follow only when an
            // image is present.
            std::cout << "    texture " << t << ": " << (tex.fileName.empty() ? "(embedded)" : N(tex.fileName));
            if (tex.image)
                std::cout << ", " << tex.image->width() << " x " << tex.image->height() << " "
                          << FormatName(tex.image->format()) << ", " << tex.image->sizeInBytes() << " bytes";
            std::cout << "\n";
        }
    }
}

// Makes two passes over the file, first the raw records, then the loader's result, and returns 0
// or 1. A file can pass the first and fail the second, in which case its records have already been
// printed.
int Report(const std::string& path, bool model)
{
    std::cout << path << "\n";
    try {
        // The reader holds a pointer to the stream, so the stream is declared first and outlives
        // it.
        sff_file_is in(path.c_str());
        sff_reader reader(&in);
        Dumper dumper;
        // The Dumper prints as the callbacks arrive, so the records read before an error stay in
        // the output.
        reader.read(dumper);
    } catch (const std::exception& e) {
        std::cout << "cannot read: " << e.what() << "\n";
        return 1;
    }
    // Read as the tile source reads, whatever the file is called.
    std::shared_ptr<zyl::TileData> tile;
    try {
        // The first pass has consumed its stream, so the file is opened again from the start.
        sff_file_is in(path.c_str());
        if (model) {
            const auto shared = zyl::SFF2TileData::ReadSharedModel(in, false);
            std::cout << "as a shared model: " << shared->meshes.size() << " mesh(es), " << shared->sizeInBytes
                      << " bytes\n";
            PrintMeshes(shared->meshes);
            return 0;
        }
        tile = zyl::SFF2TileData::ReadTileData(in, false);
    } catch (const std::exception& e) {
        std::cout << "cannot load: " << e.what() << "\n";
        return 1;
    }
    // A tile without identity data counts as 0 objects. The loop below relies on this, as it uses
    // idData without another check.
    const uint32_t ids = tile->idData ? tile->idData->localIDCount() : 0;
    std::cout << "as a tile: " << ids << " object(s), " << tile->meshes.size() << " mesh(es), "
              << tile->instancedModels.size() << " placed model(s)\n";
    for (uint32_t id = 0; id < ids; ++id) {
        const zyl::ObjectInfo& info = tile->idData->objectInfos[id];
        std::cout << "  object " << id << ":";
        for (int j = 0; j < zyl::ObjectInfoBuilder::GetLength(info); ++j)
            std::cout << " " << zyl::ObjectInfoBuilder::GetValue(info, j);
        std::cout << "\n";
    }
    PrintMeshes(tile->meshes);
    for (const auto& entry : tile->instancedModels)
        std::cout << "  model " << N(entry.modelPath) << ": " << entry.instances.size() << " placement(s)\n";
    return 0;
}

} // namespace

// Returns 0 when every file was read, 1 when at least one failed, and 2 when no file was named.
int main(int argc, char** argv)
{
    // Holds for the files after the option: in "a.sff --model b.sff" the first is read as a tile,
    // the second as a shared model.
    bool model = false;
    int status = 0, files = 0;
    // With badbit set, text sent to std::wcerr is dropped and does not mix with the report.
    std::wcerr.setstate(std::ios::badbit);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--model") {
            model = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            std::cout << "usage: sffinfo [--model] file.sff ...\n";
            return 0;
        }
        // The bits are combined, so one failure keeps the status at 1 while the remaining files
        // are still reported. An unknown option also arrives here and is taken as a path.
        status |= Report(arg, model);
        ++files;
    }
    // Files are counted apart from arguments, so "--model" alone also ends with the usage text.
    if (files == 0) {
        std::cerr << "usage: sffinfo [--model] file.sff ...\n";
        return 2;
    }
    return status;
}
