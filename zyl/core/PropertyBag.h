#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "pvcore_export.h"
#include "Color4B.h"
#include "IDataArray.h"
#include "IEnumerate.h"
#include "Vec.h"

namespace zyl {

// A flat dictionary of wide keys to wide values with typed accessors and a
// line-based text form, the stored form of import configurations.
//
// Text form of a bag: one line "key=escaped value" per entry in ascending key
// order, joined by line feeds, nothing after the last line. Escaping turns a
// line feed into "#>", '#' into "##" and '>' into ">>", so a value never
// spans lines. Keys are written as they are and must hold neither '=' nor a
// line feed. A list of strings is stored as its escaped elements joined by line
// feeds; a nested bag as its own bag text. Both are escaped once more as the
// value of their key and read back exactly.
//
// Typed values are stored as text, numbers always with the "C" locale's '.'.
// Doubles keep 17 and floats 9 significant digits, so every value reads back
// exactly (texts with fewer digits, as older configurations hold, still read).
//
// A plain value: no locking, one thread at a time.
class PVCORE_EXPORT PropertyBag {
public:
    using Map = std::map<std::wstring, std::wstring>;

    PropertyBag();
    PropertyBag(const PropertyBag& other);
    PropertyBag& operator=(const PropertyBag& other);
    ~PropertyBag();

    uint64_t Size() const;
    bool IsEmpty() const;
    bool Contains(const wchar_t* key) const;
    // Every key in ascending order; stops at the first false from the sink.
    void GetKeys(IEnumerate<const wchar_t*>& sink) const;

    // Each stores the value's text under key, replacing an earlier value. A
    // null key is ignored.
    void SetValue(const wchar_t* key, bool value);
    void SetValue(const wchar_t* key, int value);
    void SetValue(const wchar_t* key, int64_t value);
    void SetValue(const wchar_t* key, float value);
    void SetValue(const wchar_t* key, double value);
    void SetValue(const wchar_t* key, const std::wstring& value);
    // A string literal is a string, not a bool (a null pointer stores "").
    void SetValue(const wchar_t* key, const wchar_t* value);
    void SetValue(const wchar_t* key, const Vec<2, double>& value);
    void SetValue(const wchar_t* key, const Vec<3, double>& value);
    void SetValue(const wchar_t* key, const Color4B& value);
    void SetValue(const wchar_t* key, const IDataArray<std::wstring const>& value);
    void SetValue(const wchar_t* key, const Map& value);

    // Each returns false, leaving value untouched, when the key is missing or
    // its text does not read as that type.
    bool GetValue(const wchar_t* key, bool& value) const;
    bool GetValue(const wchar_t* key, int& value) const;
    bool GetValue(const wchar_t* key, int64_t& value) const;
    bool GetValue(const wchar_t* key, float& value) const;
    bool GetValue(const wchar_t* key, double& value) const;
    bool GetValue(const wchar_t* key, std::wstring& value) const;
    bool GetValue(const wchar_t* key, Vec<2, double>& value) const;
    bool GetValue(const wchar_t* key, Vec<3, double>& value) const;
    // "xRRGGBBAA" (or "#RRGGBB[AA]"), else "(r, g, b, a)" with fractions.
    bool GetValue(const wchar_t* key, Color4B& value) const;
    // The list's elements in order; true whenever the key exists.
    bool GetValue(const wchar_t* key, IEnumerate<const wchar_t*>& value) const;
    // The nested bag; value is emptied first when the key exists.
    bool GetValue(const wchar_t* key, Map& value) const;

    static std::wstring Encode(const PropertyBag& bag);
    static std::wstring Encode(const Map& map);
    // Empties bag, then reads the text. Empty lines are skipped; the first
    // '=' of a line ends its key; the last of equal keys wins. A non-empty
    // line without '=' fails and leaves the bag empty.
    static bool Decode(const std::wstring& text, PropertyBag& bag);
    static bool Decode(const std::wstring& text, Map& map);

    static std::wstring Encode(const IDataArray<std::wstring const>& list);
    // Every line, empty ones included, unescaped into the sink: the empty text
    // is one empty element. Never fails.
    static bool Decode(const std::wstring& text, IEnumerate<const wchar_t*>& sink);

    // Both stop at the first NUL character.
    static std::wstring Escape(const std::wstring& text);
    static std::wstring Unescape(const std::wstring& text);

private:
    // The stored text of key, or null when the key is missing.
    const wchar_t* GetValue(const wchar_t* key) const;

    Map m_values;
};

} // namespace zyl
