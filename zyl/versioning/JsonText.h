#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "JSON_parser.h"
#include "pvgit_export.h"

namespace zyl {

class IJsonDeserializer;

// The JSON_parser_callback that hands each value to the IJsonDeserializer
// given as context. Always 1: a reader cannot stop the parse.
PVGIT_EXPORT int JsonDeserializerCallback(void* context, int kind, const JSON_parser_value* value);

// Parses a NUL-terminated text into the reader (comments allowed, no nesting
// limit). 0 on success, 1 on an error: then standard error gets
// "JSON_parser_char: syntax error, byte <index>", the text and a caret under
// the refused byte, or "JSON_parser_end: syntax error" for an unfinished
// text. errorAt, when given, receives the refused byte's index, or the text's
// length for an unfinished text.
PVGIT_EXPORT int ParseJsonString(const char* text, IJsonDeserializer* reader, size_t* errorAt = nullptr);

// Parses everything the stream delivers, in blocks of 65536 bytes.
PVGIT_EXPORT int ParseJsonStream(FILE* stream, IJsonDeserializer* reader, size_t* errorAt = nullptr);

// Writes the value as "%.17g" in the "C" notation, whatever the process
// locale, so that reading it back gives the same double. The buffer must
// hold 32 bytes. Returns the number of characters written.
PVGIT_EXPORT int FormatDouble(char* buffer, double value);

// Writes the value as a JSON number (FormatDouble's text), or as the
// strings "NaN", "Infinity" and "-Infinity", which JSON has no number for
// and the readers take back. The buffer must hold 32 bytes. Returns the
// number of characters written.
PVGIT_EXPORT int FormatJsonNumber(char* buffer, double value);

// Appends FormatJsonNumber's text of the value. Returns where it begins in
// out.
PVGIT_EXPORT size_t AppendJsonNumber(std::string& out, double value);

// Appends the UTF-8 text as the content of a JSON string: quote, backslash
// and control characters are escaped so that the parser reads the text back
// unchanged.
PVGIT_EXPORT void AppendJsonEscaped(std::string& out, const char* text);

} // namespace zyl
