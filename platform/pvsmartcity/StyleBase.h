#pragma once

#include <string>
#include <vector>

#include "CatalogueType.h"
#include "Color4B.h"
#include "IEnumerate.h"
#include "pvsmartcity_export.h"

namespace SmartCity::APIStyles {

class CatalogueCollection;
class StyleFields;

// Where a style's references and files are looked up when it is checked:
// the catalogues that its reference ids name, and the folders of its files
// (a model's files folder and the program's resource folder, each ending
// with a separator or empty).
struct PVSMARTCITY_EXPORT ValidationContext {
    const CatalogueCollection* collection = nullptr;
    std::wstring cityPath;
    std::wstring resourcePath;
};

// The common part of every style: its own id, its name and the id of the
// catalogue that holds it. Within its catalogue a style is filed under its
// reference id, "<catalogue id>:<style id>".
//
// A style is a value: copies are independent, and the catalogue that holds
// a style owns it. Not thread-safe by itself; the catalogue manager guards
// the styles it holds.
class PVSMARTCITY_EXPORT StyleBase {
public:
    // The separator of a reference id.
    static constexpr wchar_t RefSeparator = L':';

    std::wstring id;
    std::wstring name;
    std::wstring catID;

    virtual ~StyleBase();

    virtual CatalogueType getCatalogueType() const = 0;
    // A new copy of the same type.
    virtual StyleBase* clone() const = 0;

    std::wstring getRefID() const { return MakeRefID(catID, id); }
    static std::wstring MakeRefID(const std::wstring& catalogueId, const std::wstring& styleId)
    {
        return catalogueId + RefSeparator + styleId;
    }

    void setID(const std::wstring& value) { id = value; }
    void setName(const std::wstring& value) { name = value; }
    void setCatID(const std::wstring& value) { catID = value; }

    // Checks the style's values, references and files: each problem found
    // goes to the sink (may be null) as one English sentence, and the result
    // is true when there is none. Without a context the catalogue manager's
    // collection and the folders of its last load are used.
    virtual bool validate(zyl::IEnumerate<const wchar_t*>* sink, const ValidationContext* context) const;

    // The style's own values, each under a fixed key, for the catalogue
    // files and comparisons. Identity (id, name, catalogue) is not part of it.
    virtual void fields(StyleFields& f) = 0;
    void fields(StyleFields& f) const { const_cast<StyleBase*>(this)->fields(f); }

    // Same type and the same values and identity.
    bool sameAs(const StyleBase& other) const;

protected:
    StyleBase() = default;
    // A style with a fresh id: the type name, "_" and a new unique suffix.
    StyleBase(const std::wstring& typeName, const std::wstring& styleName);
    StyleBase(const StyleBase&) = default;
    StyleBase& operator=(const StyleBase&) = default;

    // The checks of the types, each reporting one sentence per problem.
    class Checker {
    public:
        Checker(zyl::IEnumerate<const wchar_t*>* sink, const ValidationContext* context);
        // A size that must be a finite number above zero.
        void positive(const wchar_t* what, double value);
        void atLeast(const wchar_t* what, int value, int minimum);
        // An optional (or required) reference to a style of the given type.
        void reference(const wchar_t* what, const std::wstring& refId, CatalogueType type, bool required);
        void references(const wchar_t* what, const std::vector<std::wstring>& refIds, CatalogueType type);
        // A texture or model file: empty when optional, else a plain name
        // present in the resources' "assets" folder or the model's files
        // folder; builtIn names a built-in id that counts as present.
        void file(const wchar_t* what, const std::wstring& name, bool required, bool (*builtIn)(const std::wstring&));
        void effect(const wchar_t* what, const std::wstring& effectId);
        void fail(const std::wstring& sentence);
        bool ok() const { return m_ok; }

    private:
        zyl::IEnumerate<const wchar_t*>* m_sink;
        ValidationContext m_context;
        bool m_ok = true;
    };
    virtual void check(Checker& checker) const = 0;
};

// The visitor over a style's values (StyleBase::fields).
class PVSMARTCITY_EXPORT StyleFields {
public:
    virtual ~StyleFields();
    virtual void number(const wchar_t* key, double& value) = 0;
    virtual void integer(const wchar_t* key, int& value) = 0;
    virtual void color(const wchar_t* key, zyl::Color4B& value) = 0;
    virtual void text(const wchar_t* key, std::wstring& value) = 0;
    virtual void list(const wchar_t* key, std::vector<std::wstring>& values) = 0;
};

} // namespace SmartCity::APIStyles
