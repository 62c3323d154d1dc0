// libFuzzer entry for the JSON parser with its callback contract as the
// property: containers open and close in matching pairs, never more open
// than the nesting limit allows; keys stand only where an object expects
// one and every member value follows its key; the top level is one object
// or array; texts are terminated at their length; a finished parse leaves
// nothing open; after an error every further byte is refused. The first
// byte chooses the configuration (nesting limit, comments, reals as text).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "JSON_parser.h"

using namespace zyl;

namespace {

struct Contract {
    int depth = 0; // the configured limit (negative: none)
    bool floatsAsText = false;
    std::vector<int> open;   // JSON_T_ARRAY_BEGIN / JSON_T_OBJECT_BEGIN
    bool keyPending = false; // inside an object: a key was reported, its value not yet
    int tops = 0;            // top-level containers begun

    void Value(bool isContainer)
    {
        if (open.empty()) {
            fuzztext::Check(isContainer, "the top level holds a container only");
            fuzztext::Check(tops++ == 0, "one container at the top level");
            return;
        }
        if (open.back() == JSON_T_OBJECT_BEGIN) {
            fuzztext::Check(keyPending, "a member value follows its key");
            keyPending = false;
        }
    }

    void Event(int kind, const JSON_parser_value* value)
    {
        switch (kind) {
        case JSON_T_ARRAY_BEGIN:
        case JSON_T_OBJECT_BEGIN:
            Value(true);
            open.push_back(kind);
            keyPending = false;
            if (depth >= 0)
                fuzztext::Check(static_cast<int>(open.size()) <= std::max(depth, 1) - 1,
                                "no more containers open than the limit allows");
            break;
        case JSON_T_ARRAY_END:
        case JSON_T_OBJECT_END:
            fuzztext::Check(!open.empty(), "an end has its start");
            fuzztext::Check(open.back() == (kind == JSON_T_ARRAY_END ? JSON_T_ARRAY_BEGIN : JSON_T_OBJECT_BEGIN),
                            "an end matches the innermost open container");
            fuzztext::Check(!keyPending, "an object does not end between a key and its value");
            open.pop_back();
            break;
        case JSON_T_KEY:
            fuzztext::Check(!open.empty() && open.back() == JSON_T_OBJECT_BEGIN, "keys stand inside objects");
            fuzztext::Check(!keyPending, "a key does not follow a key");
            keyPending = true;
            Text(value);
            break;
        case JSON_T_STRING:
            Value(false);
            Text(value);
            break;
        case JSON_T_INTEGER:
            Value(false);
            fuzztext::Check(value != nullptr, "an integer has its value");
            break;
        case JSON_T_FLOAT:
            Value(false);
            fuzztext::Check(value != nullptr, "a real has its value");
            if (floatsAsText)
                Text(value);
            break;
        case JSON_T_NULL:
        case JSON_T_TRUE:
        case JSON_T_FALSE: Value(false); break;
        default: fuzztext::Check(false, "a known kind");
        }
    }

    static void Text(const JSON_parser_value* value)
    {
        fuzztext::Check(value && value->text, "a text has its bytes");
        fuzztext::Check(value->text[value->length] == '\0', "a text is terminated at its length");
        fuzztext::Check(std::strlen(value->text) <= value->length, "no text runs past its length");
    }
};

int OnEvent(void* context, int kind, const JSON_parser_value* value)
{
    static_cast<Contract*>(context)->Event(kind, value);
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const uint8_t mode = data[0];
    static const int depths[8] = {-1, 0, 1, 2, 3, 20, 127, 300};
    Contract contract;
    JSON_parser_config config;
    JSON_parser_config_init(&config);
    config.callback = OnEvent;
    config.context = &contract;
    config.depth = depths[mode & 7];
    config.allowComments = (mode >> 3) & 1;
    config.floatsAsText = (mode >> 4) & 1;
    contract.depth = config.depth;
    contract.floatsAsText = config.floatsAsText;

    JSON_parser parser = JSON_parser_create(&config);
    bool failed = false;
    for (size_t i = 1; i < size; ++i) {
        const int ok = JSON_parser_char(parser, data[i]);
        if (failed)
            fuzztext::Check(!ok, "after an error every byte is refused");
        failed = failed || !ok;
    }
    if (!failed && JSON_parser_end(parser)) {
        fuzztext::Check(contract.open.empty(), "a finished text leaves nothing open");
        fuzztext::Check(contract.tops == 1, "a finished text holds one top-level container");
    }
    JSON_parser_destroy(parser);
    return 0;
}

// Seeds: texts of every value kind, with comments, deep nesting, escapes and
// surrogate pairs, each under a few configurations (first byte).
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    static const char* const texts[] = {
        "{\"a\": [1, -2.5e3, true, false, null, \"x\\u00e9\\ud83d\\ude00\\n\"], \"b\": {}}",
        "[[[[[[[[1]]]]]]]]",
        "[/* c */ 1, 2 /* d */]",
        "{\"k\": 9223372036854775808}",
        "[\"a\\u0000b\"]",
        "{\"type\": \"Point\", \"coordinates\": [1000.5, 2000]}",
        "[0, -0, 0.5e-3, 1E+2]"};
    for (const char* t : texts)
        for (char mode : {char(0x06), char(0x0e), char(0x16), char(0x03)})
            seeds.Add(std::string(1, mode) + t);
}
