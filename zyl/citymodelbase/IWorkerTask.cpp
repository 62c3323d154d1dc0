#include "IWorkerTask.h"

namespace zyl {

IWorkerTask::~IWorkerTask() = default;

} // namespace zyl
