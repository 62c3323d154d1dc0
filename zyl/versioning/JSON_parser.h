#pragma once

#include <cstddef>
#include <cstdint>

#include "pvgit_export.h"

// A push parser for JSON text (RFC 4627: one object or array at the top
// level). The caller feeds bytes one at a time; every recognised value goes to
// a callback at once, without building a document.
//
// Beyond the RFC: block comments "/* */" where white space may stand (when
// enabled); a nesting limit; integers are 64-bit; numbers are read in the "C"
// notation whatever the process locale says.

namespace zyl {

enum JSON_type {
    JSON_T_NONE = 0,
    JSON_T_ARRAY_BEGIN = 1,
    JSON_T_ARRAY_END = 2,
    JSON_T_OBJECT_BEGIN = 3,
    JSON_T_OBJECT_END = 4,
    JSON_T_INTEGER = 5,
    JSON_T_FLOAT = 6,
    JSON_T_NULL = 7,
    JSON_T_TRUE = 8,
    JSON_T_FALSE = 9,
    JSON_T_STRING = 10,
    JSON_T_KEY = 11,
};

// The value of a reported kind. Texts are decoded (escapes resolved, UTF-8),
// NUL-terminated, owned by the parser and valid during the callback only.
// An integer beyond the 64-bit range is reported as a real (kind 6).
// Only the member of the reported kind is set.
struct JSON_parser_value {
    int64_t integer;
    double real;
    const char* text;
    size_t length;
};

// Receives each value; returning 0 stops the parse with an error.
typedef int (*JSON_parser_callback)(void* context, int kind, const JSON_parser_value* value);

struct JSON_parser_config {
    JSON_parser_callback callback;
    void* context;
    // Nesting limit: at most depth - 1 arrays and objects open at once;
    // negative means no limit.
    int depth;
    int allowComments;
    // Reals are handed over as their text instead of converted.
    int floatsAsText;
};

struct JSON_parser_struct;
typedef JSON_parser_struct* JSON_parser;

// All members zero, depth 127.
PVGIT_EXPORT void JSON_parser_config_init(JSON_parser_config* config);
// A new parser (null config: the values of JSON_parser_config_init).
PVGIT_EXPORT JSON_parser JSON_parser_create(const JSON_parser_config* config);
// Feeds one byte: 1, or 0 on any error (then the parser can only be destroyed).
PVGIT_EXPORT int JSON_parser_char(JSON_parser parser, int byte);
// 1 when the text fed so far is complete.
PVGIT_EXPORT int JSON_parser_end(JSON_parser parser);
PVGIT_EXPORT void JSON_parser_destroy(JSON_parser parser);

} // namespace zyl
