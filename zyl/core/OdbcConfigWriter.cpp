/*
 * Adds one table's class to an ODBC configuration document, as a logical class in the schema and
 * as a physical override of the same name in the mapping. Initialize must succeed first; without
 * describe it also puts in the empty mapping that AddClass later looks for. AddClass flattens the
 * source class, decides whether the result has a geometry, builds the new class and override apart
 * from the document, and at the end puts both in place through ReplaceOrAdd. The work is done in
 * lambdas run by VexaCatch, so a library error there comes back as false.
 */
#include "OdbcConfigWriter.h"

#include <set>
#include <vector>

#include "VexaCatch.h"
#include "VexaClass.h"
#include "VexaClassCollection.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaDataPropertyDefinitionCollection.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaOdbcOvClassCollection.h"
#include "VexaOdbcOvClassDefinition.h"
#include "VexaOdbcOvColumn.h"
#include "VexaOdbcOvDataPropertyDefinition.h"
#include "VexaOdbcOvGeometricPropertyDefinition.h"
#include "VexaOdbcOvPhysicalSchemaMapping.h"
#include "VexaOdbcOvPropertyDefinitionCollection.h"
#include "VexaOdbcOvTable.h"
#include "VexaPhysicalSchemaMappingCollection.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaPtr.h"

namespace zyl {

namespace {

// The same name serves the clash test, the point property and its override in AddClass; the last
// two must agree for the override to belong to the property.
const wchar_t kGeometry[] = L"Geometry";

template <class Collection, class Item>
void Append(std::vector<VexaPtr<Item>>& out, Collection* list)
{
    for (int i = 0; i < list->GetCount(); ++i)
        out.emplace_back(list->GetItem(i));
}

// Replaces the entry of the same name, or adds the item.
template <class Collection, class Item>
void ReplaceOrAdd(Collection* list, Item* item)
{
    // Both a missing name and an object the list cannot locate end in -1 and so in Add. A
    // replacement keeps its index, which leaves the order of the other entries alone.
    VexaPtr<Item> same(list->FindItem(item->GetName()));
    const int at = same ? list->IndexOf(same.get()) : -1;
    if (at >= 0)
        list->SetItem(at, item);
    else
        list->Add(item);
}

} // namespace

OdbcConfigWriter::~OdbcConfigWriter() = default;

bool OdbcConfigWriter::Initialize(const std::wstring& schemaName, VexaIConnection* connection, bool describe)
{
    if (!ConfigWriter::Initialize(schemaName, connection, describe))
        return false;
    if (describe)
        return true;
    // A mapping needs a name: without one this document cannot map anything.
    return VexaCatch([&] {
        VexaPtr<VexaOdbcOvPhysicalSchemaMapping> mapping(VexaOdbcOvPhysicalSchemaMapping::Create(schemaName.c_str()));
        Mappings()->Add(mapping.get());
    });
}

bool OdbcConfigWriter::AddClass(const std::wstring& className, const std::wstring& x, const std::wstring& y,
                                const std::wstring& z, const std::wstring& spatialContext, VexaClassDefinition* source)
{
    if (!IsInitialized())
        return false;
    // The lambda can return early without any error, so VexaCatch's result alone does not tell
    // whether the class was written; added turns true only after both replacements.
    bool added = false;
    const bool ok = VexaCatch([&] {
        std::vector<VexaPtr<VexaPropertyDefinition>> properties;
        std::vector<VexaPtr<VexaDataPropertyDefinition>> identities;
        if (source) {
            // The new class is given no base class, so inherited properties and identities are
            // copied in beside its own. Base entries go first, which decides the property order in
            // the new class.
            VexaPtr<VexaPropertyDefinitionCollection> base(source->GetBaseProperties());
            VexaPtr<VexaPropertyDefinitionCollection> own(source->GetProperties());
            Append(properties, base.get());
            Append(properties, own.get());
            VexaPtr<VexaDataPropertyDefinitionCollection> baseIds(source->GetBaseIdentityProperties());
            VexaPtr<VexaDataPropertyDefinitionCollection> ownIds(source->GetIdentityProperties());
            Append(identities, baseIds.get());
            Append(identities, ownIds.get());
        }
        // With several geometries the last one wins, so one of the class's own beats an inherited
        // one. The raw pointer stays valid because properties holds the object.
        VexaGeometricPropertyDefinition* sourceGeometry = nullptr;
        bool hasGeometryName = false;
        for (const auto& p : properties) {
            if (p->GetPropertyType() == VexaPropertyType_GeometricProperty)
                sourceGeometry = static_cast<VexaGeometricPropertyDefinition*>(p.get());
            const std::wstring name = p->GetName();
            // A data column called Geometry is no clash when it is itself x, y or z, since the
            // copy loop leaves those columns out. With x = "Geometry" the name is free again for
            // the point property.
            if (name == kGeometry && name != x && name != y && name != z)
                hasGeometryName = true;
        }
        const bool point = !x.empty() && !y.empty();
        // The point geometry cannot join a class that has geometry already,
        // nor one whose own property already takes its name.
        if (point && (sourceGeometry || hasGeometryName))
            return;

        VexaFeatureSchemaCollection* schemas = Schemas();
        if (schemas->GetCount() == 0)
            return;
        VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(0));
        VexaPtr<VexaOdbcOvPhysicalSchemaMapping> mapping;
        if (Mappings()->GetCount() > 0) {
            VexaPtr<VexaPhysicalSchemaMapping> first(Mappings()->GetItem(0));
            // first goes out of scope with this block while mapping is used further down, hence
            // Share. A mapping of another type leaves the pointer null, and AddClass returns
            // false.
            mapping = VexaPtr<VexaOdbcOvPhysicalSchemaMapping>::Share(
                dynamic_cast<VexaOdbcOvPhysicalSchemaMapping*>(first.get()));
        }
        if (!mapping)
            return;
        VexaPtr<VexaOdbcOvClassCollection> overrides(mapping->GetClasses());

        // SetGeometryProperty needs a feature class. The casts to VexaFeatureClass below rely on
        // this flag: they are reached only for a point or for the source's chosen geometry.
        const bool feature = point || sourceGeometry;
        VexaPtr<VexaClassDefinition> cls(
            feature ? static_cast<VexaClassDefinition*>(VexaFeatureClass::Create(className.c_str(), L""))
                    : VexaClass::Create(className.c_str(), L""));
        VexaPtr<VexaOdbcOvClassDefinition> ov(VexaOdbcOvClassDefinition::Create(className.c_str()));
        // The table of the class: as the described mapping names it (its
        // owner included), else the table named like the class.
        VexaPtr<VexaOdbcOvTable> table(VexaOdbcOvTable::Create(className.c_str()));
        {
            // This lookup has to come before ReplaceOrAdd puts the new override in place of the
            // described one, because the table is taken over from there.
            VexaPtr<VexaOdbcOvClassDefinition> described(overrides->FindItem(className.c_str()));
            VexaPtr<VexaOdbcOvTable> describedTable(described ? described->GetTable() : nullptr);
            if (describedTable)
                table = describedTable;
        }
        VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
        VexaPtr<VexaDataPropertyDefinitionCollection> ids(cls->GetIdentityProperties());
        VexaPtr<VexaOdbcOvPropertyDefinitionCollection> ovProps(ov->GetProperties());
        const std::wstring context = spatialContext.empty() ? std::wstring(L"Default") : spatialContext;

        // Identities are matched by name because ids must hold the new copies, not the source's
        // objects. They end up in property order, whatever order the source listed them in.
        std::set<std::wstring> identityNames;
        for (const auto& id : identities)
            identityNames.insert(id->GetName());

        for (const auto& p : properties) {
            const std::wstring name = p->GetName();
            if (p->GetPropertyType() == VexaPropertyType_GeometricProperty) {
                auto* g = static_cast<VexaGeometricPropertyDefinition*>(p.get());
                VexaPtr<VexaGeometricPropertyDefinition> copy(
                    VexaGeometricPropertyDefinition::Create(name.c_str(), L""));
                copy->SetSpatialContextAssociation(context.c_str());
                copy->SetGeometryTypes(g->GetGeometryTypes());
                copy->SetHasElevation(g->GetHasElevation());
                props->Add(copy.get());
                if (g == sourceGeometry)
                    static_cast<VexaFeatureClass*>(cls.get())->SetGeometryProperty(copy.get());
                VexaPtr<VexaOdbcOvGeometricPropertyDefinition> geometry(
                    VexaOdbcOvGeometricPropertyDefinition::Create(name.c_str()));
                ovProps->Add(geometry.get());
                continue;
            }
            // For a point class the ordinate columns are taken up by the geometry instead.
            // Properties that are neither data nor geometry are not carried over.
            if (p->GetPropertyType() != VexaPropertyType_DataProperty || name == x || name == y || name == z)
                continue;
            auto* d = static_cast<VexaDataPropertyDefinition*>(p.get());
            VexaPtr<VexaDataPropertyDefinition> copy(
                VexaDataPropertyDefinition::Create(name.c_str(), d->GetDescription()));
            copy->SetDataType(d->GetDataType());
            copy->SetNullable(d->GetNullable());
            copy->SetDefaultValue(d->GetDefaultValue());
            copy->SetIsAutoGenerated(d->GetIsAutoGenerated());
            copy->SetLength(d->GetLength());
            copy->SetPrecision(d->GetPrecision());
            copy->SetReadOnly(d->GetReadOnly());
            copy->SetScale(d->GetScale());
            props->Add(copy.get());
            if (identityNames.count(name))
                ids->Add(copy.get());
            VexaPtr<VexaOdbcOvDataPropertyDefinition> column(VexaOdbcOvDataPropertyDefinition::Create(name.c_str()));
            VexaPtr<VexaOdbcOvColumn> physical(VexaOdbcOvColumn::Create(name.c_str()));
            column->SetColumn(physical.get());
            ovProps->Add(column.get());
        }

        if (point) {
            VexaPtr<VexaGeometricPropertyDefinition> geometry(VexaGeometricPropertyDefinition::Create(kGeometry, L""));
            geometry->SetSpatialContextAssociation(context.c_str());
            geometry->SetGeometryTypes(VexaGeometricType_Point);
            const VexaGeometryType pointType = VexaGeometryType_Point;
            geometry->SetSpecificGeometryTypes(&pointType, 1);
            // Elevation and the Z column depend on the same test, so the property promises a
            // height just when the override names a column for it.
            geometry->SetHasElevation(!z.empty());
            props->Add(geometry.get());
            static_cast<VexaFeatureClass*>(cls.get())->SetGeometryProperty(geometry.get());
            VexaPtr<VexaOdbcOvGeometricPropertyDefinition> ordinates(
                VexaOdbcOvGeometricPropertyDefinition::Create(kGeometry));
            ordinates->SetGeometricContentType(VexaSmOvGeometricContentType_Ordinates);
            ordinates->SetXColumnName(x.c_str());
            ordinates->SetYColumnName(y.c_str());
            if (!z.empty())
                ordinates->SetZColumnName(z.c_str());
            ovProps->Add(ordinates.get());
        }
        ov->SetTable(table.get());

        // A second class or override of the same name would make the
        // document unreadable: the new one always takes the old one's place.
        VexaPtr<VexaClassCollection> classes(schema->GetClasses());
        // Everything above built objects apart from the document, so an error up to here leaves
        // its schema and mapping as they were.
        ReplaceOrAdd(classes.get(), cls.get());
        ReplaceOrAdd(overrides.get(), ov.get());
        added = true;
    });
    return ok && added;
}

} // namespace zyl
