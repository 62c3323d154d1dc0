// libFuzzer entry for geometry in JSON (the feature files of the exploded
// model tree): any text is either refused by the parser or builds bytes; a
// whole geometry is one complete VGF geometry of exactly that length.
#include <cstddef>
#include <cstdint>

#include "GeometryToJson.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"
#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "JSON_parser.h"
#include "JsonGeomReader.h"
#include "JsonText.h"
#include "Vgf.h"
#include "VgfError.h"

// Feeds the text byte by byte to the JSON parser, whose callback lets the reader build VGF bytes,
// then holds those bytes against two independent readers of the format, VgfSkip and VgfToIsoWkb. A
// refused text returns 0 like any other, since refusal is a valid outcome here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    if (size > (1u << 20))
        return 0;
    zyl::JsonGeomReader reader;
    zyl::JSON_parser_config config;
    zyl::JSON_parser_config_init(&config);
    config.callback = zyl::JsonDeserializerCallback;
    // The callback gets the context back as an untyped pointer, so it has to be stored as the
    // interface pointer the callback works with, not as a pointer to the concrete reader.
    config.context = static_cast<zyl::IJsonDeserializer*>(&reader);
    zyl::JSON_parser parser = zyl::JSON_parser_create(&config);
    bool ok = true;
    for (size_t i = 0; ok && i < size; ++i)
        ok = zyl::JSON_parser_char(parser, data[i]) != 0;
    // A text can be accepted byte by byte and still be cut short, such as "[1"; the end call finds
    // that. It is not reached after a refused byte.
    ok = ok && zyl::JSON_parser_end(parser);
    zyl::JSON_parser_destroy(parser);
    if (!ok)
        return 0;
    // Valid JSON need not hold a whole geometry; with no length there are no bytes to check.
    const int length = reader.Length();
    if (length > 0) {
        const unsigned char* begin = reader.Bytes();
        const unsigned char* pos = begin;
        try {
            vexa::VgfSkip(pos, begin + length);
        } catch (const vexa::VgfError&) {
            fuzztext::Check(false, "a whole geometry is complete VGF");
        }
        // VgfSkip moves pos past one geometry. With a length of 21, pos must have moved by exactly
        // 21: less would mean bytes left over after the geometry.
        fuzztext::Check(pos == begin + length, "a whole geometry is exactly its length");
        try {
            (void)vexa::VgfToIsoWkb(begin, static_cast<size_t>(length));
        } catch (const vexa::VgfError&) {
            fuzztext::Check(false, "a whole geometry converts to WKB");
        }
    }
    return 0;
}

// Seeds: geometry objects of the six kinds, 2D and 3D, from the JSON writer, and
// positions with the special ordinates.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    static const wchar_t* const texts[] = {L"POINT (1000.5 2000)",
                                           L"POINT Z (1 2 3)",
                                           L"LINESTRING (0 0, 1 1, 2 0)",
                                           L"LINESTRING Z (0 0 5, 1 1 5)",
                                           L"POLYGON ((0 0, 4 0, 4 4, 0 0), (1 1, 2 1, 2 2, 1 1))",
                                           L"MULTIPOINT Z ((1 2 3), (4 5 6))",
                                           L"MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))",
                                           L"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))"};
    VexaVgfGeometryFactory* factory = VexaVgfGeometryFactory::GetInstance();
    for (const wchar_t* t : texts) {
        try {
            VexaPtr<VexaIGeometry> g(factory->CreateGeometry(t));
            VexaPtr<VexaByteArray> vgf(factory->GetVgf(g.get()));
            std::string json;
            // The writer's text is put between braces here to make it a complete JSON object.
            if (zyl::GeometryToJson(json, vgf->GetData(), vgf->GetCount()))
                seeds.Add("{" + json + "}");
        } catch (VexaException* e) {
            // The exception arrives as a pointer and is released by its catcher; a text that fails
            // costs its own seed and the loop goes on.
            e->Release();
        }
    }
    // Written by hand: ordinates given as strings, and a position of two ordinates followed by one
    // of three.
    seeds.Add(
        std::string("{\"type\": \"LineString\", \"coordinates\": [[\"NaN\", 1], [\"Infinity\", \"-Infinity\", 2]]}"));
}
