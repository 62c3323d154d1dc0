/*
 * Turns the calling thread's affinity mask into a processor count.
 */
#include "Processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace zyl {

unsigned UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace zyl
