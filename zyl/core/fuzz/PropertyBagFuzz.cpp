// libFuzzer entry for the property bag's text form (import configurations):
// any text either decodes or is refused; a decoded bag encodes into a text
// that decodes into the same bag, and every typed read of every key either
// gives a value or reports that it has none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Color4B.h"
#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "PropertyBag.h"
#include "Vec.h"

namespace {

struct Keys : zyl::IEnumerate<const wchar_t*> {
    std::vector<std::wstring> all;
    bool operator()(const wchar_t* const& k) override
    {
        all.emplace_back(k);
        return true;
    }
};

struct Count : zyl::IEnumerate<const wchar_t*> {
    size_t n = 0;
    bool operator()(const wchar_t* const&) override
    {
        ++n;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    if (size > 65536)
        return 0;
    const std::wstring text = fuzztext::Wide(data, size);

    zyl::PropertyBag::Map map;
    if (zyl::PropertyBag::Decode(text, map)) {
        const std::wstring encoded = zyl::PropertyBag::Encode(map);
        zyl::PropertyBag::Map back;
        fuzztext::Check(zyl::PropertyBag::Decode(encoded, back), "an encoded bag decodes");
        fuzztext::Check(back == map, "an encoded bag decodes into the same entries");
    }

    zyl::PropertyBag bag;
    if (zyl::PropertyBag::Decode(text, bag)) {
        Keys keys;
        bag.GetKeys(keys);
        for (const auto& k : keys.all) {
            bool b;
            int i;
            int64_t l;
            float f;
            double d;
            std::wstring s;
            zyl::Vec<2, double> v2;
            zyl::Vec<3, double> v3;
            zyl::Color4B c;
            Count list;
            zyl::PropertyBag::Map nested;
            bag.GetValue(k.c_str(), b);
            bag.GetValue(k.c_str(), i);
            bag.GetValue(k.c_str(), l);
            bag.GetValue(k.c_str(), f);
            bag.GetValue(k.c_str(), d);
            bag.GetValue(k.c_str(), s);
            bag.GetValue(k.c_str(), v2);
            bag.GetValue(k.c_str(), v3);
            bag.GetValue(k.c_str(), c);
            bag.GetValue(k.c_str(), list);
            bag.GetValue(k.c_str(), nested);
        }
    }

    Count lines;
    zyl::PropertyBag::Decode(text, lines);
    fuzztext::Check(zyl::PropertyBag::Unescape(zyl::PropertyBag::Escape(text)) == std::wstring(text.c_str()),
                    "escaping reads back up to the first NUL");
    return 0;
}

// Seeds: a bag with a value of every type, a list and a nested bag, from the
// writer, and a text with escapes.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    zyl::PropertyBag bag;
    bag.SetValue(L"Flag", true);
    bag.SetValue(L"Count", 42);
    bag.SetValue(L"Big", int64_t(-9007199254740993LL));
    bag.SetValue(L"Ratio", 0.1f);
    bag.SetValue(L"Height", 1234.5678901234567);
    bag.SetValue(L"Name", std::wstring(L"line one\nline #two > three"));
    bag.SetValue(L"Offset", zyl::Vec<2, double>(1.5, -2.25));
    bag.SetValue(L"Origin", zyl::Vec<3, double>(500000.0, 5400000.0, 12.0));
    bag.SetValue(L"Color", zyl::Color4B(255, 128, 0, 200));
    zyl::PropertyBag::Map nested = {{L"a", L"1"}, {L"b", L"x=y"}};
    bag.SetValue(L"Nested", nested);
    const std::wstring text = zyl::PropertyBag::Encode(bag);
    seeds.Add(std::string(text.begin(), text.end()));
    seeds.Add(std::string("Color=(0.5, 0.25, 1, 1)\nList=a#>b##c>>d\nEmpty=\n"));
}
