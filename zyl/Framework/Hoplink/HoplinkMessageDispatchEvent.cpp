/*
 * Gives the event its fixed type, by which a receiver can recognise it.
 */
#include "Hoplink/HoplinkMessageDispatchEvent.h"

namespace zyl {

HoplinkMessageDispatchEvent::HoplinkMessageDispatchEvent() : QEvent(EventType) {}

HoplinkMessageDispatchEvent::~HoplinkMessageDispatchEvent() = default;

} // namespace zyl
