/*
 * Gives receivers that do not count open objects a default level.
 */
#include "IModelProcessor.h"

namespace SmartCity {

IModelProcessor::~IModelProcessor() = default;

int IModelProcessor::CurrentLevel() const
{
    return -1;
}

} // namespace SmartCity
