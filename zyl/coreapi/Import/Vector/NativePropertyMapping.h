#pragma once

#include "IPropertyMapping.h"

#include "UnitConverter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
class ExprEval;
} // namespace vexa

namespace zyl {
namespace api {

// The property mapping of a vector import without scripts: each of the
// configuration's property mappings (target property <- expression over the
// source's columns, with the unit of its values) is compiled once against
// the source table and evaluated on every row. Numbers given in a length or
// speed unit become metres or metres per second; values take the type of
// the target column. A mapping whose target is no column of the class or
// whose expression does not compile is left out (WARN); a row on which an
// expression cannot be evaluated gets null there.
//
// Without a mapping of its own for the external id, the external id is set
// to null, so that the importer takes the source row's identity and a
// re-import updates the features in place.
//
// A configuration that carries a mapping script is refused (init is false):
// scripts from model data run only in the script layer's sandbox, whose
// mapping registers itself in PropertyMappingRegistry.
class PVCOREAPI_EXPORT NativePropertyMapping : public IPropertyMapping {
public:
    NativePropertyMapping();
    ~NativePropertyMapping() override;
    NativePropertyMapping(const NativePropertyMapping&) = delete;
    NativePropertyMapping& operator=(const NativePropertyMapping&) = delete;

    bool init(const VexaDataImportConfig* config, const SchemaInfo& schema, const vexa::Table* source,
              vexa::Row* target) override;
    bool map(const vexa::Row* source, vexa::Row* target) override;
    bool failed() override { return m_failed; }
    void cleanup(const vexa::Table* source, vexa::Row* target) override;

    // The number of mappings that init compiled.
    size_t mappingCount() const { return m_mappings.size(); }

private:
    struct Mapping {
        int targetColumn = -1;
        int targetType = 0;
        Unit unit = Undefined;
        std::unique_ptr<vexa::ExprEval> expression;
        // For the warnings of values the target type cannot hold.
        std::wstring property;
        std::wstring source;
        int64_t dropped = 0;
    };

    std::vector<Mapping> m_mappings;
    // The target's external id column when no mapping names it, else -1.
    int m_externalIdColumn = -1;
    bool m_failed = false;
};

} // namespace api
} // namespace zyl
