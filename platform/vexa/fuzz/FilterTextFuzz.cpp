// libFuzzer entry for the text forms of filters and expressions: any text
// either parses or throws VexaException*; a parsed tree prints a text that
// parses into the same tree (Parse(ToString(t)) is t, compared node by node).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "../tests/TreeDump.h"
#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

namespace {

// T must offer a static Parse taking text and a ToString; VexaFilter and VexaExpression are the
// two used here. The input text is never compared with the printed one, so ToString may choose its
// own spacing or spelling, as long as the trees agree.
template <class T>
void RoundTrip(const std::wstring& text)
{
    // Declared outside the try so that the first tree outlives it and can be compared with the
    // second one further down.
    VexaPtr<T> tree;
    try {
        // Only a pointer is passed, so a zero character inside the input ends the text that Parse
        // sees.
        tree = VexaPtr<T>(T::Parse(text.c_str()));
    } catch (VexaException* e) {
        // Exceptions are thrown as counted pointers, so the handler that ends one must release it.
        // A refusal here is a normal outcome and not a finding.
        e->Release();
        return;
    }
    if (!tree)
        return;
    // This call stands outside both try blocks: an exception from ToString is not taken for a
    // refusal but leaves RoundTrip.
    const std::wstring printed = tree->ToString();
    try {
        VexaPtr<T> back(T::Parse(printed.c_str()));
        // Trees are compared through their dumps, which also serve as the diagnostic output when
        // they differ.
        if (TreeDump::Of(back.get()) != TreeDump::Of(tree.get())) {
            std::fprintf(stderr, "printed: %s\nfirst:  %s\nback:   %s\n", TreeDump::Narrow(printed.c_str()).c_str(),
                         TreeDump::Of(tree.get()).c_str(), TreeDump::Of(back.get()).c_str());
            fuzztext::Check(false, "the printed text parses into the same tree");
        }
    } catch (VexaException* e) {
        // The message is read before Release, which may destroy the exception that owns it.
        std::fprintf(stderr, "printed: %s\nrefused: %s\n", TreeDump::Narrow(printed.c_str()).c_str(),
                     TreeDump::Narrow(e->GetExceptionMessage()).c_str());
        e->Release();
        fuzztext::Check(false, "the printed text parses again");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bounds the work per run; exactly 65536 bytes are still tried.
    if (size > 65536)
        return 0;
    const std::wstring text = fuzztext::Wide(data, size);
    // Both parsers get every input, because a refusal inside the first call returns normally and
    // does not keep the second from running.
    RoundTrip<VexaFilter>(text);
    RoundTrip<VexaExpression>(text);
    return 0;
}

// Seeds: filter and expression texts of the kinds the tests use.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    // Filters and expressions can share one list, since each input goes to both parsers.
    static const char* const texts[] = {"A = 1",
                                        "(A = 1 OR B = 2) AND C = 3",
                                        "NOT (A <> 1 AND b != 2)",
                                        "A + B * C - D / E = -F",
                                        "-(-5) = -(-5)",
                                        "A = (1.0 / 0.0)",
                                        "1 IN (1, 2, 'x')",
                                        "A IN (B)",
                                        "A + 1 IS NULL",
                                        "Name LIKE 'a%'",
                                        "\"dist.m\" > 2.5",
                                        "Roads.Width >= 2147483648",
                                        "A = DATE '2011-05-04'",
                                        "T = TIME '13:07:09.5'",
                                        "T = TIMESTAMP '2011-05-04 13:07:09'",
                                        "Geometry INTERSECTS GeomFromText('POINT (1 2)')",
                                        "Geometry WITHINDISTANCE GeomFromText('LINESTRING (0 0, 1 1)') 5",
                                        "Concat(A, 'x') = 'ax'",
                                        "Upper(Name) = 'X'",
                                        ":param = 3",
                                        "A = -9223372036854775808",
                                        "'a' = 'a'",
                                        "A > 1 OR A >= 2 OR A < 3 OR A <= 4",
                                        "Length2D(Geometry) + 1 AS len"};
    for (const char* t : texts)
        seeds.Add(std::string(t));
}
