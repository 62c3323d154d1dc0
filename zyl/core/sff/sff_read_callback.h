#pragma once

#include <cstdint>

#include "pvcore_export.h"

// Receiver of the records of an SFF file (see sff_writer.h for the format).
// Every operation but the destructor does nothing here, so an
// implementation overrides what it needs. Pointers point into the reader's
// buffers, suitably aligned for their element type, and are valid only
// during the call.
class PVCORE_EXPORT sff_read_callback {
public:
    virtual ~sff_read_callback();

    // Every record that no other operation takes.
    virtual void record(unsigned type, unsigned tag, const void* data, uint32_t size);
    virtual void begin_model();
    virtual void begin_group65();
    virtual void begin_object(uint64_t id);
    virtual void begin_mesh(uint64_t value);
    virtual void begin_material(uint64_t value);
    virtual void begin_texture(uint8_t slot);
    virtual void begin_instance(uint64_t value);
    // A group of a tag other than 64..71 (the tag is not passed).
    virtual void begin_group(uint64_t value);
    virtual void begin_spatial_index();
    // Tag and value of the group being closed.
    virtual void end_group(uint32_t tag, uint64_t value);
    virtual void disjoint_id(uint64_t value);
    virtual void positions(const float* xyz, uint32_t count);
    virtual void positions_double(const double* xyz, uint32_t count);
    virtual void normals(const float* xyz, uint32_t count);
    virtual void texcoords(const float* uv, uint32_t count, uint32_t channel);
    // Four bytes per colour (red, green, blue, alpha).
    virtual void colors(const unsigned char* rgba8, uint32_t count);
    virtual void indices(const uint32_t* values, uint32_t count);
    virtual void effect_name(const char* name);
    virtual void texture_file(const char* path);
    virtual void bytes21(const void* data, uint32_t size);
    // A complete DDS file.
    virtual void texture_image(const void* data, uint32_t size);
    virtual void texture_address_mode_u(uint64_t mode);
    virtual void texture_address_mode_v(uint64_t mode);
    virtual void texture_blend_mode(uint64_t mode);
    virtual void instance_file(const char* path);
    virtual void diffuse_color(const float* rgba);
    virtual void ambient_color(const float* rgba);
    virtual void specular_color(const float* rgba);
    virtual void emissive_color(const float* rgba);
    virtual void shininess(float value);
    virtual void matrix(const float* m16);
    virtual void matrix_double(const double* m16);
    // 32 bytes per node (vexa::bvh_node).
    virtual void bvh_nodes(const void* data, uint32_t size);
    virtual void bvh_primitives(const uint32_t* values, uint32_t count);
};
