/*
 * Loads and stores the model's one record and turns its extent into a rectangle's text for
 * storing; write() updates when the record has an ID and inserts when it is 0.
 */
#include "City.h"

#include <charconv>

namespace zyl {

City::City(const std::shared_ptr<Database>& database) : DatabaseObject(database, ClassName()) {}

bool City::read()
{
    querySequential(nullptr, _ID(), true);
    const bool found = readNext();
    endQuery();
    return found;
}

bool City::write()
{
    return getID() != 0 ? update() : insert(nullptr);
}

BBox<2, double> City::getExtent() const
{
    return geometryBox(_Geometry());
}

bool City::setExtent(const BBox<2, double>& box)
{
    if (box.isEmpty())
        return setNull(_Geometry());
    // to_chars ignores the locale, so the decimal mark stays a point, and its shortest text reads
    // back as the same double.
    auto n = [](double v) {
        char b[32];
        auto r = std::to_chars(b, b + sizeof b, v);
        return std::wstring(b, r.ptr);
    };
    const std::wstring x0 = n(box.min[0]), y0 = n(box.min[1]), x1 = n(box.max[0]), y1 = n(box.max[1]);
    const std::wstring wkt = L"POLYGON ((" + x0 + L" " + y0 + L", " + x1 + L" " + y0 + L", " + x1 + L" " + y1 + L", " +
                             x0 + L" " + y1 + L", " + x0 + L" " + y0 + L"))";
    return setGeometryFromText(_Geometry(), wkt.c_str());
}

} // namespace zyl
