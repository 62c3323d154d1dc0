#include "JsonText.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include "IJsonDeserializer.h"
#include "Log.h"

namespace zyl {

namespace {

struct ParserDeleter {
    void operator()(JSON_parser_struct* parser) const { JSON_parser_destroy(parser); }
};
using ParserPtr = std::unique_ptr<JSON_parser_struct, ParserDeleter>;

ParserPtr MakeParser(IJsonDeserializer* reader)
{
    JSON_parser_config config;
    JSON_parser_config_init(&config);
    config.callback = JsonDeserializerCallback;
    config.context = reader;
    config.depth = -1;
    config.allowComments = 1;
    config.floatsAsText = 0;
    return ParserPtr(JSON_parser_create(&config));
}

} // namespace

int JsonDeserializerCallback(void* context, int kind, const JSON_parser_value* value)
{
    IJsonDeserializer* reader = static_cast<IJsonDeserializer*>(context);
    if (!reader)
        return 1;
    switch (kind) {
    case JSON_T_OBJECT_BEGIN: reader->BeginObject(); break;
    case JSON_T_OBJECT_END: reader->EndObject(); break;
    case JSON_T_ARRAY_BEGIN: reader->BeginArray(); break;
    case JSON_T_ARRAY_END: reader->EndArray(); break;
    case JSON_T_INTEGER: reader->ProcessInteger(value->integer); break;
    case JSON_T_FLOAT: reader->ProcessFloat(value->real); break;
    case JSON_T_NULL: reader->ProcessNull(); break;
    case JSON_T_TRUE: reader->ProcessBool(true); break;
    case JSON_T_FALSE: reader->ProcessBool(false); break;
    case JSON_T_STRING: reader->ProcessString(value->text); break;
    case JSON_T_KEY: reader->ProcessKey(value->text); break;
    default: break;
    }
    return 1;
}

int ParseJsonString(const char* text, IJsonDeserializer* reader, size_t* errorAt)
{
    ParserPtr parser = MakeParser(reader);
    if (!text)
        text = "";
    size_t i = 0;
    for (; text[i]; ++i) {
        if (!JSON_parser_char(parser.get(), static_cast<unsigned char>(text[i]))) {
            parser.reset();
            std::fprintf(stderr, "JSON_parser_char: syntax error, byte %zu\n", i);
            std::fprintf(stderr, "%s\n", text);
            std::fprintf(stderr, "%s^\n", std::string(i, ' ').c_str());
            if (errorAt)
                *errorAt = i;
            return 1;
        }
    }
    if (!JSON_parser_end(parser.get())) {
        parser.reset();
        std::fprintf(stderr, "JSON_parser_end: syntax error\n");
        if (errorAt)
            *errorAt = i;
        return 1;
    }
    return 0;
}

int ParseJsonStream(FILE* stream, IJsonDeserializer* reader, size_t* errorAt)
{
    ParserPtr parser = MakeParser(reader);
    std::vector<unsigned char> block(65536);
    size_t index = 0;
    size_t got;
    while (stream && (got = std::fread(block.data(), 1, block.size(), stream)) > 0) {
        for (size_t k = 0; k < got; ++k, ++index) {
            if (!JSON_parser_char(parser.get(), block[k])) {
                std::fprintf(stderr, "JSON_parser_char: syntax error, byte %zu\n", index);
                if (errorAt)
                    *errorAt = index;
                return 1;
            }
        }
    }
    if (!JSON_parser_end(parser.get())) {
        ZYL_LOG_ERROR(L"JSON_parser_end: syntax error");
        if (errorAt)
            *errorAt = index;
        return 1;
    }
    return 0;
}

int FormatDouble(char* buffer, double value)
{
    // to_chars with a precision is printf's "%.17g" in the "C" locale.
    auto [end, ec] = std::to_chars(buffer, buffer + 31, value, std::chars_format::general, 17);
    if (ec != std::errc())
        end = buffer;
    *end = '\0';
    return static_cast<int>(end - buffer);
}

void AppendJsonEscaped(std::string& out, const char* text)
{
    if (!text)
        return;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '\b': out += "\\b"; break;
        default:
            if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

} // namespace zyl
