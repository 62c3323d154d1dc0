#include "Stylization/StyleTypes.h"

#include <QCoreApplication>
#include <QObject>

namespace zyl {

namespace {

struct StyleTypeRow {
    int value;
    const char* text;
};

#define PLENVIA_STYLE_ROW(Type, Value, Text, Resolve) {Value, Text},
constexpr StyleTypeRow Rows[] = {PLENVIA_STYLE_TYPES(PLENVIA_STYLE_ROW)};
#undef PLENVIA_STYLE_ROW
static_assert(sizeof(Rows) / sizeof(Rows[0]) == StyleTypeCount, "eleven style types");

} // namespace

int StyleTypeValueOfRow(int row)
{
    return row >= 0 && row < StyleTypeCount ? Rows[row].value : -1;
}

int StyleTypeRowOfValue(int value)
{
    for (int row = 0; row < StyleTypeCount; ++row)
        if (Rows[row].value == value)
            return row;
    return -1;
}

QString StyleTypeDisplayText(int value)
{
    const int row = StyleTypeRowOfValue(value);
    if (row < 0)
        return QStringLiteral("UNKNOWN_CATALOG_TYPE");
    return QObject::tr(Rows[row].text, "SmartCity::APIStyles::CatalogueType");
}

void RegisterStyleMetaTypes()
{
    // Registered under the names item data is documented with; Qt 5 keeps
    // "> >" in its normalised spelling of nested templates, so that is the
    // spelling registered and found by qvariant_cast.
    qRegisterMetaType<const SmartCity::CatalogueManager*>("const SmartCity::CatalogueManager*");
    qRegisterMetaType<SP<SmartCity::APIStyles::StyleBase>>("SP<SmartCity::APIStyles::StyleBase>");
#define PLENVIA_STYLE_REGISTER(Type, Value, Text, Resolve)                                                          \
    qRegisterMetaType<const SmartCity::PtrVector<SmartCity::APIStyles::StyleCatalog<SmartCity::APIStyles::Type>>*>( \
        "const SmartCity::PtrVector<SmartCity::APIStyles::StyleCatalog<SmartCity::APIStyles::" #Type "> >*");       \
    qRegisterMetaType<const SmartCity::APIStyles::StyleCatalog<SmartCity::APIStyles::Type>*>(                       \
        "const SmartCity::APIStyles::StyleCatalog<SmartCity::APIStyles::" #Type ">*");                              \
    qRegisterMetaType<const SmartCity::APIStyles::Type*>("const SmartCity::APIStyles::" #Type "*");                 \
    qRegisterMetaType<SP<SmartCity::APIStyles::Type>>("SP<SmartCity::APIStyles::" #Type ">");
    PLENVIA_STYLE_TYPES(PLENVIA_STYLE_REGISTER)
#undef PLENVIA_STYLE_REGISTER
}

} // namespace zyl
