#pragma once

// The eleven style types of the style catalogue model, in one place.
//
// PLENVIA_STYLE_TYPES(X) expands X(Type, Value, Text, Resolve) once per type,
// in the row order of the type items under the model's root: barrier,
// facade, material and material group first, facade themes last. Type is
// the style structure of SmartCity::APIStyles, Value its CatalogueType,
// Text the display text of its type item and Resolve the collection's
// look-up by reference id. Every per-type list (meta-types, template
// instances, type items) is made from it.

#include <memory>

#include <QCoreApplication>
#include <QMetaType>
#include <QString>

#include "APIStyles.h"
#include "CatalogueManager.h"
#include "CatalogueType.h"
#include "PtrVector.h"
#include "StyleCatalog.h"
#include "pvframework_export.h"

#define PLENVIA_STYLE_TYPES(X)                                               \
    X(BarrierStyle, 0, "Barrier", resolveBarrierStyleID)                     \
    X(FacadeStyle, 2, "Facade", resolveFacadeStyleID)                        \
    X(Material, 4, "Material", resolveMaterialID)                            \
    X(MaterialGroupStyle, 12, "Material Group", resolveMaterialGroupStyleID) \
    X(InstancedModelStyle, 11, "Model", resolveInstancedModelStyleID)        \
    X(PipeConnectorStyle, 6, "Pipe Connector", resolvePipeConnectorStyleID)  \
    X(PipelineStyle, 5, "Pipeline", resolvePipelineStyleID)                  \
    X(RailwayStyle, 9, "Railway", resolveRailwayStyleID)                     \
    X(StreetStyle, 8, "Road", resolveStreetStyleID)                          \
    X(WaterAreaStyle, 10, "Water Area", resolveWaterAreaStyleID)             \
    X(FacadeTheme, 3, "Facade Theme", resolveFacadeThemeID)

// A shared copy of a style as item data carries it.
template <class T>
using SP = std::shared_ptr<T>;

Q_DECLARE_METATYPE(const SmartCity::CatalogueManager*)
Q_DECLARE_METATYPE(SP<SmartCity::APIStyles::StyleBase>)

#define PLENVIA_STYLE_DECLARE_METATYPES(Type, Value, Text, Resolve)                                                 \
    Q_DECLARE_METATYPE(const SmartCity::PtrVector<SmartCity::APIStyles::StyleCatalog<SmartCity::APIStyles::Type>>*) \
    Q_DECLARE_METATYPE(const SmartCity::APIStyles::StyleCatalog<SmartCity::APIStyles::Type>*)                       \
    Q_DECLARE_METATYPE(const SmartCity::APIStyles::Type*)                                                           \
    Q_DECLARE_METATYPE(SP<SmartCity::APIStyles::Type>)
PLENVIA_STYLE_TYPES(PLENVIA_STYLE_DECLARE_METATYPES)
#undef PLENVIA_STYLE_DECLARE_METATYPES

namespace zyl {

// How many style types the model shows.
constexpr int StyleTypeCount = 11;

// The CatalogueType value of the type item in the row, -1 for a row
// outside 0..10.
PVFRAMEWORK_EXPORT int StyleTypeValueOfRow(int row);
// The row of the type item of the value, -1 when no type item has it
// (1, 7, -1 and everything outside the table).
PVFRAMEWORK_EXPORT int StyleTypeRowOfValue(int value);
// The display text of the type item of the value, translated in the
// context "QObject"; "UNKNOWN_CATALOG_TYPE", untranslated, for a value
// without a type item.
PVFRAMEWORK_EXPORT QString StyleTypeDisplayText(int value);

// Registers the meta-types of item data under their written names
// (safe to call more than once; the model calls it when made).
PVFRAMEWORK_EXPORT void RegisterStyleMetaTypes();

// The library's display name of T, translated in the context
// "SmartCity::APIStyles".
template <class T>
QString StyleTypeDisplayName()
{
    return QCoreApplication::translate("SmartCity::APIStyles", T::GetTypeDisplayName());
}

} // namespace zyl
