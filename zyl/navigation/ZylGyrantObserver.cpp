/*
 * Keeps the cube and manager pointers without owning them and answers each cube notification with
 * an empty body, so no event changes anything.
 */
#include "ZylGyrantObserver.h"

namespace zyl {

ZylGyrantObserver::ZylGyrantObserver(Navora::Gyrant* theCube, ZylNavoraManager* theManager)
    : cube(theCube)
    , manager(theManager)
{
}

ZylGyrantObserver::~ZylGyrantObserver() = default;

void ZylGyrantObserver::OnClick(int) {}

void ZylGyrantObserver::OnDragBegin(int) {}

void ZylGyrantObserver::OnDragEnd() {}

void ZylGyrantObserver::OnScreenLocationChanged(int) {}

} // namespace zyl
