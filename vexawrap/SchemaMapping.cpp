/*
 * Translates class definitions of the data access layer into table definitions and back. Reading
 * goes from the schema to its classes to their properties, and each property becomes the column at
 * the same position. Writing walks the columns and creates one property for each that the store
 * can take. The identity column, the main geometry, the tag and the default texts are carried in
 * both directions, so a change to how one side stores them needs the same change on the other.
 */
#include "SchemaMapping.h"

#include "ColumnDef.h"
#include "CoordSys.h"
#include "DatabaseDef.h"
#include "NumberText.h"
#include "TableDef.h"

#include "VexaClass.h"
#include "VexaClassCollection.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaDataPropertyDefinitionCollection.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaPtr.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace vexa {

namespace {

// The loop stops at the end of the shorter text, and the last comparison is true only when both
// ended together: "tru" against "true" leaves a terminator against 'e' and gives false.
bool EqualsIgnoringCase(wchar_t const* a, wchar_t const* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    return *a == *b;
}

// The default of a data column from the store's default text.
Value DefaultFromText(ColumnDef::DataType type, wchar_t const* text)
{
    if (!text || !*text)
        return Value();
    switch (type) {
    // Only "true", in any case, gives true; a text such as "1" gives false.
    case ColumnDef::Boolean: return Value(EqualsIgnoringCase(text, L"true"));
    case ColumnDef::Byte:
    case ColumnDef::Int16:
    case ColumnDef::Int32:
    case ColumnDef::Int64: {
        int64_t v = 0;
        numtext::ParseLeadingInt(text, v);
        return Value(v);
    }
    case ColumnDef::Decimal:
    case ColumnDef::Double:
    case ColumnDef::Single: {
        double v = 0.0;
        numtext::ParseLeadingReal(text, v);
        return Value(v);
    }
    // A date default is kept as its text and is not parsed here.
    case ColumnDef::DateTime:
    case ColumnDef::String: return Value(text);
    // Types without a case above get no default, even when the store has a text for them.
    default: return Value();
    }
}

} // namespace

// The names of the identity and the main geometry are collected first, because the walk over the
// properties recognises those two columns by comparing names and notes their positions.
void ClassDefToTableDef(wchar_t const* schemaName, TableDef& def, VexaClassDefinition* cls, CoordSys const* systems,
                        int count)
{
    std::wstring idName;
    int tag = 0;
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(cls->GetIdentityProperties());
    // Only the first identity property counts: a class with a key of several properties gets its
    // first one as the id column.
    if (ids && ids->GetCount() > 0) {
        VexaPtr<VexaDataPropertyDefinition> id(ids->GetItem(0));
        idName = id->GetName();
        int64_t v = 0;
        if (id->GetDescription() && numtext::ParseLeadingInt(id->GetDescription(), v))
            tag = static_cast<int>(v);
    }

    std::wstring geometryName;
    bool hasGeometryName = false;
    // The class type is tested before the cast below, since only a feature class has a geometry
    // property to ask for.
    if (cls->GetClassType() == VexaClassType_FeatureClass) {
        VexaPtr<VexaGeometricPropertyDefinition> g(static_cast<VexaFeatureClass*>(cls)->GetGeometryProperty());
        if (g) {
            geometryName = g->GetName();
            hasGeometryName = true;
        }
    }

    VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
    int const n = props ? props->GetCount() : 0;
    // There is one slot per property, whatever its kind, so that i serves as both property and
    // column position. A property that is neither geometric nor data leaves its slot as
    // constructed, and the column positions after it do not shift.
    std::vector<ColumnDef> columns(static_cast<size_t>(n));
    int idIndex = -1;
    int geomIndex = -1;
    for (int i = 0; i < n; ++i) {
        VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
        ColumnDef& column = columns[static_cast<size_t>(i)];
        if (p->GetPropertyType() == VexaPropertyType_GeometricProperty) {
            auto* g = static_cast<VexaGeometricPropertyDefinition*>(p.get());
            // Stays null when the property names no spatial context or when none of the systems
            // has exactly that name; the comparison is case-sensitive.
            CoordSys const* srs = nullptr;
            if (wchar_t const* context = g->GetSpatialContextAssociation())
                for (int k = 0; k < count && !srs; ++k)
                    if (std::wcscmp(systems[k].Name(), context) == 0)
                        srs = &systems[k];
            column.Initialize(g->GetName(), ColumnDef::Geometry, g->GetGeometryTypes(), Value(), srs);
            // A class may have several geometric properties. Each becomes a geometry column, but
            // only the one the feature class names as its own becomes the table's geometry.
            if (geomIndex < 0 && hasGeometryName && geometryName == g->GetName())
                geomIndex = i;
        } else if (p->GetPropertyType() == VexaPropertyType_DataProperty) {
            auto* d = static_cast<VexaDataPropertyDefinition*>(p.get());
            // The cast needs the two enumerations to keep the same numbers; TableDefToVexaClass
            // casts back the same way.
            auto const type = static_cast<ColumnDef::DataType>(d->GetDataType());
            column.Initialize(d->GetName(), type, 0, DefaultFromText(type, d->GetDefaultValue()), nullptr);
            if (idIndex < 0 && !idName.empty() && idName == d->GetName())
                idIndex = i;
        }
    }
    def.Initialize(schemaName, cls->GetName(), columns.data(), n, idIndex, geomIndex, tag);
}

void SchemaToDbDef(DatabaseDef& def, VexaFeatureSchema* schema, CoordSys const* systems, int count)
{
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    int const n = classes ? classes->GetCount() : 0;
    // The array is freed here only if filling it throws; once filled, it is handed to def and not
    // deleted in this function.
    TableDef* tables = new TableDef[static_cast<size_t>(n)];
    try {
        for (int i = 0; i < n; ++i) {
            VexaPtr<VexaClassDefinition> cls(classes->GetItem(i));
            ClassDefToTableDef(schema->GetName(), tables[i], cls.get(), systems, count);
        }
    } catch (...) {
        delete[] tables;
        throw;
    }
    def.Initialize(schema->GetName(), tables, n);
}

VexaClassDefinition* TableDefToVexaClass(TableDef const& def)
{
    bool const feature = def.HasGeom();
    VexaPtr<VexaClassDefinition> cls(
        feature ? static_cast<VexaClassDefinition*>(VexaFeatureClass::Create(def.Name(), nullptr))
                : static_cast<VexaClassDefinition*>(VexaClass::Create(def.Name(), nullptr)));
    VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(cls->GetIdentityProperties());
    for (int i = 0; i < def.ColumnCount(); ++i) {
        ColumnDef const& column = def[i];
        if (column.Type() == ColumnDef::Geometry) {
            // The property is built completely before it is added to the class, and it must exist
            // before the class can be told that it is the main geometry.
            VexaPtr<VexaGeometricPropertyDefinition> g(
                VexaGeometricPropertyDefinition::Create(column.Name(), nullptr, false));
            if (column.SRS())
                g->SetSpatialContextAssociation(column.SRS()->Name());
            g->SetGeometryTypes(column.GeomTypes());
            props->Add(g.get());
            // Further geometry columns are added as ordinary properties and do not replace the
            // main one.
            if (feature && i == def.IndexOfGeom())
                static_cast<VexaFeatureClass*>(cls.get())->SetGeometryProperty(g.get());
            continue;
        }
        // A column made for a property of another kind (no data type, no
        // name) has nothing the store could take.
        if (column.Type() < ColumnDef::Boolean || column.Type() > ColumnDef::CLOB)
            continue;
        VexaPtr<VexaDataPropertyDefinition> d(VexaDataPropertyDefinition::Create(column.Name(), nullptr, false));
        d->SetDataType(static_cast<VexaDataType>(column.Type()));
        // The default goes back as text, the form from which DefaultFromText reads it. A null
        // default, or one with no text form, leaves the property without a default.
        Value const& fallback = column.DefaultValue();
        if (!fallback.IsNull())
            if (wchar_t const* text = fallback.AsString())
                d->SetDefaultValue(text);
        // The identity column is written as generated by the store and not nullable, whatever the
        // table definition was made from. The same property object goes into the class's
        // properties and into its identity list.
        if (i == def.IndexOfID()) {
            if (def.Tag() != 0)
                d->SetDescription(std::to_wstring(def.Tag()).c_str());
            d->SetIsAutoGenerated(true);
            d->SetNullable(false);
            props->Add(d.get());
            ids->Add(d.get());
        } else {
            props->Add(d.get());
        }
    }
    // Detach hands the reference to the caller; if something throws earlier, cls still holds it
    // and lets it go.
    return cls.Detach();
}

} // namespace vexa
