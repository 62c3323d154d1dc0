/*
 * Gives typed access to layer records and resolves the class names they store. getClassIDs splits
 * the stored list and looks each name up in the database, and GetMarkupLayerID scans the layers
 * through it until one names a markup class. The filter helpers pass their comparison on to
 * CityObject.
 */
#include "Layer.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "ClassType.h"

namespace zyl {

Layer::Layer(const std::shared_ptr<Database>& database) : DatabaseObject(database, ClassName()) {}

int64_t Layer::GetMarkupLayerID(const std::shared_ptr<Database>& db)
{
    if (!db)
        return -1;
    Layer layer(db);
    if (!layer.isValid())
        return -1;
    int64_t found = -1;
    layer.querySequential(nullptr, DatabaseObject::_ID(), true);
    // found is tested before readNext, so the scan stops on the matching record; the break below
    // only leaves the loop over its classes.
    while (found < 0 && layer.readNext())
        for (int id : layer.getClassIDs())
            if (db->GetClassType(db->GetDBClassName(id)) == ClassTypeMarkups) {
                found = layer.getID();
                break;
            }
    layer.endQuery();
    return found;
}

std::vector<int> Layer::getClassIDs() const
{
    std::vector<int> ids;
    if (!database())
        return ids;
    const std::wstring names = getClassNames();
    size_t start = 0;
    // With "A;B" start goes 0, 2, 4 and the loop ends past the size of 3. A trailing separator
    // makes start equal the size, which yields an empty name that is skipped.
    while (start <= names.size()) {
        size_t end = names.find(L';', start);
        if (end == std::wstring::npos)
            end = names.size();
        const std::wstring name = names.substr(start, end - start);
        if (!name.empty()) {
            // A name the database does not know gives a negative id and is skipped, so the result
            // can be shorter than the list of names.
            const int id = database()->GetClassID(name);
            if (id >= 0)
                ids.push_back(id);
        }
        start = end + 1;
    }
    return ids;
}

void Layer::getOrigin(double& x, double& y, double& z) const
{
    x = getDoubleValue(L"OriginX");
    y = getDoubleValue(L"OriginY");
    z = getDoubleValue(L"OriginZ");
}

bool Layer::setOrigin(double x, double y, double z)
{
    // Stops at the first value that fails, so after false the earlier coordinates may already be
    // set on the record.
    return setValue(L"OriginX", x) && setValue(L"OriginY", y) && setValue(L"OriginZ", z);
}

VexaFilter* Layer::CreateFilterByClassNames(const wchar_t* names, VexaComparisonOperations op)
{
    return CityObject::CreateFilter(_ClassNames(), names, op);
}

VexaFilter* Layer::CreateFilterByNamePrefix(const wchar_t* prefix)
{
    // LIKE has no escape character here, so a prefix with a wildcard
    // matches only itself exactly.
    std::wstring p = prefix ? prefix : L"";
    if (p.find_first_of(L"%_") != std::wstring::npos)
        return CityObject::CreateFilter(_NamePrefix(), p.c_str(), VexaComparisonOperations_EqualTo);
    return CityObject::CreateFilter(_NamePrefix(), (p + L"%").c_str(), VexaComparisonOperations_Like);
}

} // namespace zyl
