/*
 * Treats the whole connection string as one file path when checking, listing or setting the
 * source.
 */
#include "OneFileDataImportConfig.h"

#include "File.h"

namespace zyl {
namespace api {

bool OneFileDataImportConfig::sourceAvailable() const
{
    return File::Exists(m_connectionString);
}

void OneFileDataImportConfig::getSourceFiles(IEnumerate<const wchar_t*>& sink) const
{
    sink(m_connectionString.c_str());
}

void OneFileDataImportConfig::setSourceFiles(IEnumeration<const wchar_t*>& files)
{
    // An empty list or a null first entry leaves the former path in place.
    const wchar_t* first = nullptr;
    if (files.next(first) && first)
        m_connectionString = first;
}

} // namespace api
} // namespace zyl
