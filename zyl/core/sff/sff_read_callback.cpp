/*
 * Gives each callback an empty body, so a receiver overrides only what it needs.
 * sff_reader::read() calls them in file order, with begin and end calls nested like the groups.
 */
#include "sff_read_callback.h"

sff_read_callback::~sff_read_callback() = default;
// For a record type the reader does not know, data is null when size is 0.
void sff_read_callback::record(unsigned, unsigned, const void*, uint32_t) {}
void sff_read_callback::begin_model() {}
void sff_read_callback::begin_group65() {}
void sff_read_callback::begin_object(uint64_t) {}
void sff_read_callback::begin_mesh(uint64_t) {}
void sff_read_callback::begin_material(uint64_t) {}
// The reader narrows the group's value to 8 bits, so 256 arrives as slot 0.
void sff_read_callback::begin_texture(uint8_t) {}
void sff_read_callback::begin_instance(uint64_t) {}
// The tag arrives only later, in end_group().
void sff_read_callback::begin_group(uint64_t) {}
void sff_read_callback::begin_spatial_index() {}
void sff_read_callback::end_group(uint32_t, uint64_t) {}
void sff_read_callback::disjoint_id(uint64_t) {}
// count is in triples, not floats: 36 bytes give 3.
void sff_read_callback::positions(const float*, uint32_t) {}
void sff_read_callback::positions_double(const double*, uint32_t) {}
void sff_read_callback::normals(const float*, uint32_t) {}
void sff_read_callback::texcoords(const float*, uint32_t, uint32_t) {}
void sff_read_callback::colors(const unsigned char*, uint32_t) {}
// The values lie in the decode block that strings also use, so a later record overwrites them.
void sff_read_callback::indices(const uint32_t*, uint32_t) {}
void sff_read_callback::effect_name(const char*) {}
void sff_read_callback::texture_file(const char*) {}
void sff_read_callback::bytes21(const void*, uint32_t) {}
void sff_read_callback::texture_image(const void*, uint32_t) {}
void sff_read_callback::texture_address_mode_u(uint64_t) {}
void sff_read_callback::texture_address_mode_v(uint64_t) {}
void sff_read_callback::texture_blend_mode(uint64_t) {}
void sff_read_callback::instance_file(const char*) {}
void sff_read_callback::diffuse_color(const float*) {}
void sff_read_callback::ambient_color(const float*) {}
void sff_read_callback::specular_color(const float*) {}
void sff_read_callback::emissive_color(const float*) {}
void sff_read_callback::shininess(float) {}
// Called for this record type whatever its tag.
void sff_read_callback::matrix(const float*) {}
void sff_read_callback::matrix_double(const double*) {}
// size stays in bytes; the data is aligned for float.
void sff_read_callback::bvh_nodes(const void*, uint32_t) {}
void sff_read_callback::bvh_primitives(const uint32_t*, uint32_t) {}
