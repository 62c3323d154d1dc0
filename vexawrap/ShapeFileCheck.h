#pragma once

#include <string>
#include <vector>

namespace vexa {

// What GDAL does not say when it opens a shape file: whether the attribute
// file (".dbf") beside the ".shp" is there and readable, and whether it
// holds a record for every feature. GDAL opens such a file with its
// geometry and fewer (or no) attributes in silence; the user must learn
// that attributes are missing.
class ShapeFileCheck {
public:
    ShapeFileCheck() = delete;

    // The warnings for the shape file (empty when all is well, or when the
    // path names no ".shp" file).
    static std::vector<std::wstring> Warnings(std::string const& shpPath);
    // Writes each warning as a "vexawrap warning" line on standard error.
    static void Report(std::string const& shpPath);
};

} // namespace vexa
