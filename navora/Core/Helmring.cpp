#include "Helmring.h"

#include "PivotBall.h"

namespace Navora {

Helmring::~Helmring() = default;

PivotBall* Helmring::CreatePivotBall()
{
    auto* ball = new PivotBall();
    ball->cameraOperations = cameraOperations;
    ball->renderer = renderer;
    return ball;
}

} // namespace Navora
