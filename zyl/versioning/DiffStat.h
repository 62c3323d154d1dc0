#pragma once

#include <string>
#include <vector>

#include "pvgit_export.h"

namespace zyl {

// What an applied version diff touched: the class names in the order the
// difference met them (repeats possible), the changed style catalogue files
// (relative to "styles/") and the 2D extent of the changed features.
class PVGIT_EXPORT DiffStat {
public:
    DiffStat();

    void AddClass(const wchar_t* name);
    void AddCatalog(const wchar_t* name);
    // Unites the extent with the box: minimum x, minimum y, maximum x,
    // maximum y.
    void AddExtent(const double* box);

    // Minimum x, minimum y, maximum x, maximum y; the empty box has its
    // minima above its maxima.
    const double* GetExtent() const { return m_extent; }
    const std::vector<std::wstring>& Classes() const { return m_classes; }
    const std::vector<std::wstring>& StyleCatalogs() const { return m_styleCatalogs; }

private:
    double m_extent[4];
    std::vector<std::wstring> m_classes;
    std::vector<std::wstring> m_styleCatalogs;
};

} // namespace zyl
