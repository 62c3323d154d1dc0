#include "OdbcSelect.h"

#include "../VexaComputedIdentifier.h"
#include "../VexaDataPropertyDefinition.h"
#include "../VexaException.h"
#include "../VexaIdentifier.h"
#include "../VexaIdentifierCollection.h"
#include "../VexaPropertyDefinitionCollection.h"
#include "OdbcReader.h"
#include "OdbcStore.h"

#include <map>

namespace vexaodbc {

namespace {

OdbcReader::Fetch FetchOf(VexaDataType type)
{
    switch (type) {
    case VexaDataType_Boolean:
    case VexaDataType_Byte:
    case VexaDataType_Int16:
    case VexaDataType_Int32:
    case VexaDataType_Int64: return OdbcReader::Fetch::Integer;
    case VexaDataType_Decimal:
    case VexaDataType_Double:
    case VexaDataType_Single: return OdbcReader::Fetch::Real;
    case VexaDataType_DateTime: return OdbcReader::Fetch::DateTime;
    case VexaDataType_BLOB: return OdbcReader::Fetch::Bytes;
    default: return OdbcReader::Fetch::Text;
    }
}

}  // namespace

OdbcSelect::~OdbcSelect() = default;

VexaIFeatureReader* OdbcSelect::Execute()
{
    if (m_orderingList->GetCount() > 0)
        throw VexaException::Create(L"This provider does not order features.");
    ClassSource const src = ResolveClass(m_conn->Store(), m_className);
    VexaPtr<VexaPropertyDefinitionCollection> props(src.definition->GetProperties());

    std::vector<vexadata::Column> columns;
    std::vector<int> order;  // property index of each reader column
    auto add = [&](int i) {
        VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
        vexadata::Column c;
        c.name = p->GetName();
        c.propertyType = p->GetPropertyType();
        if (auto* d = dynamic_cast<VexaDataPropertyDefinition*>(p.get()))
            c.dataType = d->GetDataType();
        columns.push_back(c);
        order.push_back(i);
    };
    int const requested = m_properties->GetCount();
    for (int i = 0; i < requested; ++i) {
        VexaPtr<VexaIdentifier> id(m_properties->GetItem(i));
        int found = -1;
        for (int p = 0; p < props->GetCount() && found < 0; ++p) {
            VexaPtr<VexaPropertyDefinition> def(props->GetItem(p));
            if (std::wstring(def->GetName()) == id->GetName())
                found = p;
        }
        if (found < 0 || dynamic_cast<VexaComputedIdentifier*>(id.get()))
            throw VexaException::Create((L"The class '" + std::wstring(src.definition->GetName()) +
                                         L"' has no property '" + std::wstring(id->GetName()) + L"'.")
                                            .c_str());
        add(found);
    }
    int const visible = requested ? requested : props->GetCount();
    // The other properties follow, read for the filter only.
    for (int i = 0; i < props->GetCount(); ++i)
        add(i);

    std::vector<OdbcReader::Fetch> fetch;
    std::map<std::wstring, int> index;
    std::string list;
    auto sqlColumn = [&](std::wstring const& name, OdbcReader::Fetch f) {
        auto it = index.find(name);
        if (it != index.end())
            return it->second;
        if (!list.empty())
            list += ", ";
        list += m_conn->Quote(name);
        fetch.push_back(f);
        index[name] = static_cast<int>(fetch.size()) - 1;
        return static_cast<int>(fetch.size()) - 1;
    };
    std::vector<OdbcReader::Source> sources;
    for (size_t i = 0; i < columns.size(); ++i) {
        PropertySource const& ps = src.properties[size_t(order[i])];
        OdbcReader::Source s;
        if (ps.kind == PropertySource::Column) {
            s.kind = OdbcReader::Source::Column;
            s.column = sqlColumn(ps.column, FetchOf(columns[i].dataType));
        } else if (ps.kind == PropertySource::Ordinates) {
            s.kind = OdbcReader::Source::Point;
            s.x = sqlColumn(ps.x, OdbcReader::Fetch::Real);
            s.y = sqlColumn(ps.y, OdbcReader::Fetch::Real);
            if (!ps.z.empty())
                s.z = sqlColumn(ps.z, OdbcReader::Fetch::Real);
        }
        sources.push_back(s);
    }
    std::string table = m_conn->Quote(src.table);
    if (!src.owner.empty())
        table = m_conn->Quote(src.owner) + "." + table;
    std::string const sql = "SELECT " + (list.empty() ? std::string("1") : list) + " FROM " + table;
    return new OdbcReader(m_conn.get(), sql, std::move(fetch), std::move(sources), std::move(columns),
                          src.definition.get(), m_filter, visible, src.definition->GetName());
}

}  // namespace vexaodbc
