#pragma once

#include <cstdint>

// The codes of the SFF format (its layout is described in sff_writer.h),
// named once for the writer, the reader and every callback that tells
// records apart by their codes.

// Record types: the first varint of a record. Types up to
// sff_type_last_fixed have a fixed payload and no length field.
enum sff_type : uint32_t {
    sff_type_group = 0,         // a group's start (its value) or end
    sff_type_float = 1,         // one float
    sff_type_float4 = 2,        // four floats (a colour)
    sff_type_matrix = 3,        // sixteen floats
    sff_type_matrix_double = 6, // sixteen doubles
    sff_type_varint = 7,        // one varint
    sff_type_last_fixed = 7,
    sff_type_float_pairs = 33,    // texture coordinates; an extra field holds the channel
    sff_type_float_triples = 34,  // positions, normals
    sff_type_double_triples = 38, // positions in doubles
    sff_type_packed = 41,         // packed varints (indices)
    sff_type_string = 42,         // narrow string without terminator
    sff_type_bytes = 43,          // raw bytes
};

// Group tags (records of sff_type_group).
enum sff_group_tag : uint32_t {
    sff_group_model = 64,
    sff_group_65 = 65,
    sff_group_object = 66,
    sff_group_mesh = 67,
    sff_group_material = 68,
    sff_group_instance = 69,
    sff_group_texture = 70, // value = the texture slot
    sff_group_spatial_index = 71,
    sff_group_end = 80, // ends the innermost open group; no value
};

// Record tags of the other types; one tag number may mean different things
// under different types (34 is an effect name as a string).
enum sff_tag : uint32_t {
    sff_tag_matrix = 0,                  // sff_type_matrix, sff_type_matrix_double
    sff_tag_diffuse_color = 1,           // sff_type_float4
    sff_tag_ambient_color = 2,           // sff_type_float4
    sff_tag_specular_color = 3,          // sff_type_float4
    sff_tag_emissive_color = 4,          // sff_type_float4
    sff_tag_shininess = 5,               // sff_type_float
    sff_tag_disjoint_id = 7,             // sff_type_varint
    sff_tag_texture_blend_mode = 8,      // sff_type_varint
    sff_tag_positions = 16,              // sff_type_float_triples, sff_type_double_triples
    sff_tag_normals = 17,                // sff_type_float_triples
    sff_tag_texcoords = 18,              // sff_type_float_pairs
    sff_tag_indices = 19,                // sff_type_packed
    sff_tag_bytes21 = 21,                // sff_type_bytes
    sff_tag_texture_image = 22,          // sff_type_bytes (a DDS file)
    sff_tag_colors = 23,                 // sff_type_bytes (four bytes per colour)
    sff_tag_texture_address_mode_u = 26, // sff_type_varint
    sff_tag_texture_address_mode_v = 27, // sff_type_varint
    sff_tag_texture_file = 32,           // sff_type_string
    sff_tag_instance_file = 33,          // sff_type_string
    sff_tag_effect_name = 34,            // sff_type_string
    sff_tag_bvh_nodes = 100,             // sff_type_bytes
    sff_tag_bvh_primitives = 101,        // sff_type_packed
};
