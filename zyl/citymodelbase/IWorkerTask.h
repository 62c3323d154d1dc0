#pragma once

#include <cstdint>

#include "pvcitymodelbase_export.h"

namespace zyl {

// A task run by the WorkerPool. The pool holds the task through a shared
// pointer while it runs and drops it when run returns.
class PVCITYMODELBASE_EXPORT IWorkerTask {
public:
    virtual ~IWorkerTask();

    // Called on the worker's thread. workerNumber is the worker's number in
    // the process (a creation counter over all pools), not its pool index.
    virtual void run(int32_t workerNumber) = 0;
};

} // namespace zyl
