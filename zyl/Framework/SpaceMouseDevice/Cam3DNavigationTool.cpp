/*
 * Turns a six-value motion back into device counts and passes them to the navigation manager as
 * two vectors, the first three values and the last three.
 */
#include "SpaceMouseDevice/Cam3DNavigationTool.h"

#include "SpaceMouseDevice/SpaceMouseMotion.h"
#include "Vector3.h"
#include "ZylNavoraManager.h"

namespace zyl {

Cam3DNavigationTool::Cam3DNavigationTool(ZylNavoraManager* manager, QObject* parent) : Tool(parent), m_manager(manager)
{
}

Cam3DNavigationTool::~Cam3DNavigationTool() = default;

bool Cam3DNavigationTool::OnMove3D(float* const motion)
{
    return MoveCamera(m_manager, motion);
}

bool Cam3DNavigationTool::MoveCamera(ZylNavoraManager* manager, const float* motion)
{
    // The tool's QPointer reads null once the manager is destroyed, so a late motion ends here as
    // not consumed.
    if (!motion || !manager)
        return false;
    float counts[6];
    SpaceMouseMotion::ToDeviceCounts(motion, counts);
    return manager->move3D(Navora::Vector3(counts[0], counts[1], counts[2]),
                           Navora::Vector3(counts[3], counts[4], counts[5]));
}

} // namespace zyl
