/*
 * Gives styles a generated id, a comparison by value and a validation that collects all problems
 * instead of stopping at the first. validate builds a Checker, tests the id itself and then passes
 * the Checker to the type's own check, which calls back into positive, reference, file and the
 * others. Each of these reports through fail, which alone clears the result. Comparison takes
 * another path: a visitor writes the values of both styles as text, and the texts are compared.
 */
#include "StyleBase.h"

#include <cmath>
#include <sstream>

#include "AssetName.h"
#include "BuiltInStyles.h"
#include "CatalogueCollection.h"
#include "CatalogueManager.h"
#include "File.h"
#include "StringUtils.h"

namespace SmartCity::APIStyles {

namespace {

// Writes every value as text, so that two styles compare by what their
// files would hold.
class FieldText : public StyleFields {
public:
    std::wostringstream out;
    void number(const wchar_t* key, double& value) override { out << key << L'=' << value << L'\n'; }
    void integer(const wchar_t* key, int& value) override { out << key << L'=' << value << L'\n'; }
    void color(const wchar_t* key, zyl::Color4B& value) override { out << key << L'=' << value.packed() << L'\n'; }
    void text(const wchar_t* key, std::wstring& value) override { out << key << L'=' << value << L'\n'; }
    void list(const wchar_t* key, std::vector<std::wstring>& values) override
    {
        // One line per entry keeps the order and number of entries significant: {a, b} gives
        // "key[]=a" and "key[]=b". An empty list writes nothing.
        for (const std::wstring& v : values)
            out << key << L"[]=" << v << L'\n';
    }
};

std::wstring FieldsOf(const StyleBase& style)
{
    FieldText text;
    // Seventeen digits tell any two different doubles apart; at the stream's default of six, 7 and
    // 7.0000001 would both read "7".
    text.out.precision(17);
    // The const overload casts const away, which holds only because FieldText reads the values and
    // never assigns them.
    style.fields(text);
    return text.out.str();
}

std::wstring WithSeparator(std::wstring path)
{
    // An empty path stays empty, since Checker::file takes that as "no such folder"; a lone "/"
    // would name the root.
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    return path;
}

} // namespace

StyleFields::~StyleFields() = default;

StyleBase::~StyleBase() = default;

// catID stays empty here; StyleCatalog::add fills it in.
StyleBase::StyleBase(const std::wstring& typeName, const std::wstring& styleName) : name(styleName)
{
    // A GUID's first group is enough to tell styles of one catalogue apart;
    // the catalogue item numbers a clash away anyway.
    std::wstring guid = zyl::StringUtils::CreateGUID();
    std::wstring suffix;
    for (wchar_t c : guid)
        if (std::iswxdigit(c))
            suffix += c;
    id = typeName + L"_" + suffix.substr(0, 12);
}

bool StyleBase::sameAs(const StyleBase& other) const
{
    // The cheap comparisons come first, so the texts are built only for styles whose type and
    // identity already agree.
    return getCatalogueType() == other.getCatalogueType() && id == other.id && name == other.name &&
           catID == other.catID && FieldsOf(*this) == FieldsOf(other);
}

bool StyleBase::validate(zyl::IEnumerate<const wchar_t*>* sink, const ValidationContext* context) const
{
    Checker checker(sink, context);
    if (id.empty())
        checker.fail(L"The style has no id.");
    // A colon in the id would make "a:b:c" ambiguous: catalogue "a" with style "b:c", or "a:b"
    // with "c".
    if (id.find(RefSeparator) != std::wstring::npos)
        checker.fail(L"The style id \"" + id + L"\" contains a colon.");
    check(checker);
    return checker.ok();
}

StyleBase::Checker::Checker(zyl::IEnumerate<const wchar_t*>* sink, const ValidationContext* context) : m_sink(sink)
{
    if (context) {
        // The strings are copied, but the collection and the sink are only pointed to and must
        // outlive the Checker.
        m_context = *context;
    } else {
        CatalogueManager& manager = CatalogueManager::GetInstance();
        m_context.collection = &manager;
        m_context.cityPath = manager.getLoadedCityPath();
        m_context.resourcePath = manager.getLoadedResourcePath();
    }
    m_context.cityPath = WithSeparator(m_context.cityPath);
    m_context.resourcePath = WithSeparator(m_context.resourcePath);
}

void StyleBase::Checker::fail(const std::wstring& sentence)
{
    m_ok = false;
    // The text belongs to the caller's string, so a sink that keeps it must copy it.
    if (m_sink)
        (*m_sink)(sentence.c_str());
}

void StyleBase::Checker::positive(const wchar_t* what, double value)
{
    if (!std::isfinite(value) || !(value > 0.0)) {
        std::wostringstream s;
        s << what << L" must be a number above zero (it is " << value << L").";
        fail(s.str());
    }
}

void StyleBase::Checker::atLeast(const wchar_t* what, int value, int minimum)
{
    if (value < minimum) {
        std::wostringstream s;
        s << what << L" must be at least " << minimum << L" (it is " << value << L").";
        fail(s.str());
    }
}

void StyleBase::Checker::reference(const wchar_t* what, const std::wstring& refId, CatalogueType type, bool required)
{
    if (refId.empty()) {
        if (required)
            fail(std::wstring(what) + L" is missing.");
        return;
    }
    // Without a collection a non-empty reference passes unchecked.
    if (m_context.collection && !m_context.collection->resolveAny(type, refId))
        fail(std::wstring(what) + L" \"" + refId + L"\" is not in any catalogue.");
}

void StyleBase::Checker::references(const wchar_t* what, const std::vector<std::wstring>& refIds, CatalogueType type)
{
    if (refIds.empty()) {
        fail(std::wstring(what) + L": the list is empty.");
        return;
    }
    // Passing true makes an empty entry within the list count as missing.
    for (const std::wstring& ref : refIds)
        reference(what, ref, type, true);
}

void StyleBase::Checker::file(const wchar_t* what, const std::wstring& name, bool required,
                              bool (*builtIn)(const std::wstring&))
{
    if (name.empty()) {
        if (required)
            fail(std::wstring(what) + L" is missing.");
        return;
    }
    // Built-in ids are accepted before the file name test and need no file on disk.
    if (builtIn && builtIn(name))
        return;
    if (!AssetName::IsSafe(name)) {
        fail(std::wstring(what) + L" \"" + name + L"\" is not a plain file name.");
        return;
    }
    // One folder is enough. With "/r/" and "/c/", "a.png" is sought as "/r/assets/a.png", then as
    // "/c/a.png". An empty folder is skipped, as the path would otherwise be relative to the
    // working directory.
    const bool found =
        (!m_context.resourcePath.empty() && zyl::File::IsFile(m_context.resourcePath + L"assets/" + name)) ||
        (!m_context.cityPath.empty() && zyl::File::IsFile(m_context.cityPath + name));
    if (!found)
        fail(std::wstring(what) + L" \"" + name + L"\" was not found.");
}

void StyleBase::Checker::effect(const wchar_t* what, const std::wstring& effectId)
{
    if (!effectId.empty() && !zyl::BuiltInStyles::IsEffect(effectId))
        fail(std::wstring(what) + L" \"" + effectId + L"\" is not a built-in effect.");
}

} // namespace SmartCity::APIStyles
