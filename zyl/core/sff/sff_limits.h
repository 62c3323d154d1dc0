#pragma once

#include <cstdint>

// Limits shared by the SFF writer, reader and compressed streams.

// Bodies of compressed ("SFZ0") files up to this many bytes (decompressed)
// are compressed whole, in memory, through libdeflate, and decompressed
// whole through libdeflate too.
// Larger bodies stream through zlib in 64 KiB chunks: the writer switches
// to zlib when its buffered body would grow past the limit, the reader when
// the compressed bytes or the decompressed body would. Both forms are the
// same zlib format (RFC 1950), so either side reads what the other writes.
constexpr uint64_t sff_whole_body_limit = uint64_t(32) << 20;

// Deepest nesting of groups a reader accepts; the system's writers nest a
// handful of levels (model, object levels, mesh, material, texture). A
// deeper file is refused as "Invalid SFF stream!", so hostile nesting costs
// a fixed, small amount of memory.
constexpr uint32_t sff_max_group_depth = 256;
