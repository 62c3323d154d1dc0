#pragma once

#include <sched.h>

namespace plenviatest {

// Runs the calling thread (and the threads it starts) on the first count
// processors of the process while it lives; the process's own set again
// afterwards. set() says whether the set could be narrowed.
class FewProcessors {
public:
    explicit FewProcessors(int count)
    {
        CPU_ZERO(&m_own);
        m_known = sched_getaffinity(0, sizeof m_own, &m_own) == 0;
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int cpu = 0, taken = 0; m_known && cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &m_own)) {
                CPU_SET(cpu, &few);
                ++taken;
            }
        }
        m_set = m_known && sched_setaffinity(0, sizeof few, &few) == 0;
    }
    ~FewProcessors()
    {
        if (m_set)
            sched_setaffinity(0, sizeof m_own, &m_own);
    }
    FewProcessors(const FewProcessors&) = delete;
    FewProcessors& operator=(const FewProcessors&) = delete;
    bool set() const { return m_set; }
    // The processors of the process's own set.
    int own() const { return m_known ? CPU_COUNT(&m_own) : 0; }

private:
    cpu_set_t m_own;
    bool m_known = false;
    bool m_set = false;
};

} // namespace plenviatest
