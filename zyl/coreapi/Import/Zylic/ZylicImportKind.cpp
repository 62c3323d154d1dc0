#include "ZylicImportKind.h"

namespace zyl {
namespace api {

void ZylicImportKind::prepare(DataImportConfig& config, const ImportOptions&) const
{
    // The provider has set the table's class and the format's mappings;
    // columns named like the class's get theirs too.
    if (auto* exchange = dynamic_cast<ZylicDataImportConfig*>(&config))
        exchange->mapByNames();
}

} // namespace api
} // namespace zyl
