#include "InitializeAndTerminationGuard.h"

#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>

namespace XML {

namespace {

// The library's own initialisation counts too, but its Terminate must not run
// while another thread is inside Initialize; one lock orders both.
std::mutex& GuardLock()
{
    static std::mutex lock;
    return lock;
}

int g_guards = 0;

} // namespace

InitializeAndTerminationGuard::InitializeAndTerminationGuard()
{
    std::lock_guard<std::mutex> hold(GuardLock());
    if (g_guards == 0)
        xercesc::XMLPlatformUtils::Initialize();
    ++g_guards;
}

InitializeAndTerminationGuard::~InitializeAndTerminationGuard()
{
    std::lock_guard<std::mutex> hold(GuardLock());
    if (--g_guards == 0)
        xercesc::XMLPlatformUtils::Terminate();
}

int InitializeAndTerminationGuard::activeCount()
{
    std::lock_guard<std::mutex> hold(GuardLock());
    return g_guards;
}

} // namespace XML
