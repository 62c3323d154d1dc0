/*
 * Holds the pipes in order and runs, per thread, that thread's half of each hand-over: a value
 * goes out at the sender's sync and is seen only at the receiver's next sync after it.
 */
#include "ThreadManagement/ThreadMessenger.h"

#include <algorithm>

#include "Log.h"

namespace zyl {

void ThreadMessenger::registerPipe(const std::shared_ptr<DataPipe>& pipe)
{
    m_pipes.push_back(pipe);
}

void ThreadMessenger::unregisterPipe(const std::shared_ptr<DataPipe>& pipe)
{
    // The comparison is by pointer, so another pipe with equal contents is no match.
    const auto it = std::find(m_pipes.begin(), m_pipes.end(), pipe);
    if (it == m_pipes.end()) {
        ZYL_LOG_WARN(L"tried to unregister a pipe that was not registered");
        return;
    }
    m_pipes.erase(it);
}

void ThreadMessenger::syncRenderThread()
{
    for (const std::shared_ptr<DataPipe>& pipe : m_pipes) {
        if (pipe->direction() == RenderToBackground)
            pipe->syncSender();
        else
            pipe->syncReceiver();
    }
}

void ThreadMessenger::syncBackgroundThread()
{
    for (const std::shared_ptr<DataPipe>& pipe : m_pipes) {
        if (pipe->direction() == BackgroundToRender)
            pipe->syncSender();
        else
            pipe->syncReceiver();
    }
}

} // namespace zyl
