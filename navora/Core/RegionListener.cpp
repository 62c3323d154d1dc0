/*
 * Keeps the cursor and press positions current and marks a press as dragged at the first move
 * event, however small the movement.
 */
#include "RegionListener.h"

namespace Navora {

RegionListener::~RegionListener() = default;

void RegionListener::OnMouseMove(int x, int y)
{
    cursorX = x;
    cursorY = y;
    if (pressed)
        dragged = true;
}

void RegionListener::OnMouseDown(int x, int y)
{
    cursorX = pressX = x;
    cursorY = pressY = y;
    pressed = true;
    dragged = false;
}

void RegionListener::OnMouseUp(int x, int y)
{
    cursorX = x;
    cursorY = y;
    pressed = false;
}

} // namespace Navora
