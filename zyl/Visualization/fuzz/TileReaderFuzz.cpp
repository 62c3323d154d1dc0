// libFuzzer entry for the SFF tile reader: any bytes either give a tile or
// shared model whose meshes are sound (every index names a vertex, every
// attached hierarchy covers exactly its mesh's triangles and answers ray
// queries on them) or are refused with an exception; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "DDSFileUtil.h"
#include "ImageUtil.h"
#include "FuzzSeeds.h"
#include "Log.h"
#include "ModelData.h"
#include "SFF2TileData.h"
#include "SharedModelData.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileData2SFF.h"
#include "TileID.h"
#include "TileIDData.h"
#include "bvh/bvh.h"
#include "sff/sff_buff_is.h"
#include "sff/sff_output_stream.h"
#include "sff/sff_writer.h"
#include "vb_primitive_intersector.h"

namespace {

// Traps instead of throwing, so the catch blocks in the fuzz entry cannot swallow a broken promise
// and libFuzzer sees a crash.
void Check(const zyl::ModelData& mesh)
{
    // A mesh without a vertex buffer passes with nothing else looked at, because every later test
    // is measured against its vertex or triangle count.
    if (!mesh.vertexBuffer)
        return;
    const uint32_t vertices = mesh.vertexBuffer->VertexCount();
    if (mesh.indexBuffer)
        for (uint32_t i = 0; i < mesh.indexBuffer->IndexCount(); ++i)
            if (mesh.indexBuffer->Index(i) >= vertices)
                __builtin_trap();
    // An empty ID list counts as no list. Otherwise there must be one ID per vertex: with 4
    // vertices, sizes 0 and 4 pass and 3 traps.
    if (mesh.vertexIDs && mesh.vertexIDs->size() != 0 && mesh.vertexIDs->size() != vertices)
        __builtin_trap();
    if (!mesh.spatialIndex)
        return;
    // An equal count alone would still admit a hierarchy that names a triangle past the end, hence
    // the second test. Both come before the ray query, which therefore runs only over a hierarchy
    // that passed them.
    if (uint32_t(mesh.spatialIndex->primitive_count()) != mesh.triangleCount() ||
        !mesh.spatialIndex->primitives_below(int32_t(mesh.triangleCount())))
        __builtin_trap();
    // The ray falls from z = 10 and crosses z = 0 at (1.5, 2.5). Its hit is not compared with
    // anything: the query only has to finish.
    const float o[3] = {0.5f, 0.5f, 10.f}, d[3] = {0.1f, 0.2f, -1.f};
    zyl::vb_primitive_intersector triangles(mesh, zyl::TileID());
    vexa::bvh_hit hit;
    mesh.spatialIndex->intersect(vexa::bvh_ray::make(o, d), hit, triangles);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser runs once per process, on the first input. With badbit set, later
    // output to std::wcerr is dropped.
    static const bool silenced = [] {
        zyl::Log::setSilent(true);
        // The reader's soft warnings go to the wide error stream.
        std::wcerr.setstate(std::ios::badbit);
        return true;
    }();
    (void)silenced;
    // Each reader has its own try block, so bytes refused as a tile are still tried as a shared
    // model. Only std::exception counts as a refusal; anything else thrown leaves the function.
    try {
        sff_buff_is in(data, size);
        const auto tile = zyl::SFF2TileData::ReadTileData(in, false);
        for (const zyl::ModelData& mesh : tile->meshes)
            Check(mesh);
        // A localID of 0xFFFFFFFF is let through before idData is touched. Any other must be below
        // the count: with 3 local IDs, 2 passes and 3 traps.
        for (const auto& entry : tile->instancedModels)
            for (const auto& instance : entry.instances)
                if (instance.localID != 0xFFFFFFFFu && instance.localID >= tile->idData->localIDCount())
                    __builtin_trap();
    } catch (const std::exception&) {
    }
    try {
        // A new stream over the same bytes, because the first read may have stopped anywhere.
        sff_buff_is in(data, size);
        const auto model = zyl::SFF2TileData::ReadSharedModel(in, true);
        for (const zyl::ModelData& mesh : model->meshes)
            Check(mesh);
    } catch (const std::exception&) {
    }
    return 0;
}

// Seeds: a tile with nested objects, two materials, an embedded DDS image,
// a placement and stored hierarchies, plain and compressed.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    // Collects the writer's output in memory, appending each block in call order.
    struct Sink : sff_output_stream {
        std::vector<unsigned char> bytes;
        void write(const void* d, uint64_t n) override
        {
            const auto* p = static_cast<const unsigned char*>(d);
            bytes.insert(bytes.end(), p, p + n);
        }
    };
    // A 4 x 4 image as a whole DDS file, from the project's DDS writer.
    std::vector<unsigned char> dds;
    zyl::DDSFileUtil::SaveTextureToMemory(dds, zyl::ImageUtil::CreateImage(4, 4, zyl::IImage::RGBA, 1));
    // The two passes give up to three seeds: the plain tile, the compressed tile, and the
    // compressed one read and saved again.
    for (bool compress : {false, true}) {
        // Declared outside the inner block because the writer keeps using it through a pointer;
        // the writer is gone before the bytes are read.
        Sink sink;
        {
            sff_writer w(&sink, compress);
            const float pos[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
            const float nrm[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
            const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
            // Two triangles, 0 1 2 and 0 2 3, share the diagonal of the unit square.
            const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
            const float red[4] = {1, 0, 0, 1};
            const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1};
            // Each begin call needs its own end_group. Object 5 holds objects 100 and 101, and
            // object 7 sits inside 101.
            w.begin_model();
            w.begin_object(5);
            w.begin_object(100);
            w.begin_material(0);
            w.write_diffuse_color(red);
            w.end_group();
            w.begin_mesh(0);
            w.write_positions(pos, 4);
            w.write_normals(nrm, 4);
            w.write_indices(idx, 6);
            w.end_group();
            w.end_group();
            w.begin_object(101);
            w.begin_object(7);
            w.begin_material(0);
            w.write_effect_name("BUILTIN_IMPOSTOR_EFFECT");
            w.begin_texture(0);
            w.write_texture_image(dds.data(), uint32_t(dds.size()));
            w.write_texture_address_mode_u(2);
            w.end_group();
            w.begin_texture(1);
            w.write_texture_image(dds.data(), uint32_t(dds.size()));
            w.end_group();
            w.end_group();
            w.begin_mesh(0);
            w.write_positions(pos, 4);
            w.write_texcoords(uv, 4, 0);
            w.write_indices(idx, 6);
            w.end_group();
            w.end_group();
            // Object 7 is already closed here and 101 is still open, so the placement belongs to
            // 101.
            w.write_instance(0, m, "tree.sff", false);
            w.end_group();
            w.end_group();
            w.end_group();
            w.begin_spatial_index();
            // One hierarchy for each of the two meshes above. Both meshes are the same square, so
            // the same node and triangle list serve for both.
            for (uint64_t k = 0; k < 2; ++k) {
                // The box from (0, 0, 0) to (1, 1, 0) encloses the square, and the two primitives
                // match its 6 / 3 = 2 triangles, as Check demands.
                const vexa::bvh_node nodes[1] = {{{0, 0, 0}, 0, {1, 1, 0}, 2}};
                const uint32_t prims[2] = {0, 1};
                w.begin_object(k);
                w.write_bvh_nodes(nodes, sizeof nodes);
                w.write_bvh_primitives(prims, 2);
                w.end_group();
            }
            w.end_group();
            w.finish();
        }
        seeds.Add(sink.bytes);
        if (!compress)
            continue;
        // The same tile as the tile writer stores it again.
        try {
            // A failure from here on costs only this extra seed; the two written directly have
            // already been added.
            sff_buff_is in(sink.bytes.data(), sink.bytes.size());
            const auto tile = zyl::SFF2TileData::ReadTileData(in, false);
            const std::string path = seeds.Scratch("tile.sff");
            zyl::TileData2SFF::SaveTile(*tile, zyl::StringUtils::Utf8String2WString(path), nullptr);
            seeds.AddFile(path);
            std::remove(path.c_str());
        } catch (const std::exception&) {
        }
    }
}
