/*
 * Chooses at creation between a registered creator and the real link, then passes each operation
 * to the private part. A handler built without that part answers false or does nothing, since each
 * call tests m_impl first.
 */
#include "Hoplink/HoplinkHandler.h"

#include "Hoplink/HoplinkHandlerImpl.h"
#include "Hoplink/HubRegistrationFile.h"

namespace zyl {

namespace {
// A function-local static is built on first use, so SetCreator works even during another file's
// static initialisation.
HoplinkHandler::Creator& RegisteredCreator()
{
    static HoplinkHandler::Creator creator;
    return creator;
}
} // namespace

std::unique_ptr<HoplinkHandler> HoplinkHandler::Create()
{
    if (const Creator& creator = RegisteredCreator())
        return creator();
    // Comes before the check below, so the file step runs even when no handler results.
    writeHubRegistrationFile();
    auto impl = std::make_unique<Impl>();
    if (!impl->isInitialized())
        return nullptr; // the part stops the link server and closes the hub again
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<HoplinkHandler>(new HoplinkHandler(std::move(impl)));
}

void HoplinkHandler::SetCreator(Creator creator)
{
    RegisteredCreator() = std::move(creator);
}

HoplinkHandler::HoplinkHandler() = default;

HoplinkHandler::HoplinkHandler(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here, where Impl is complete, because unique_ptr's deleter needs the full type.
HoplinkHandler::~HoplinkHandler() = default;

void HoplinkHandler::listApplications(IEnumerate<const wchar_t*>* sink)
{
    if (m_impl)
        m_impl->listApplications(sink);
}

bool HoplinkHandler::isApplicationAvailable(const wchar_t* name)
{
    return m_impl && m_impl->isApplicationAvailable(name);
}

bool HoplinkHandler::sendFile(const wchar_t* name, const wchar_t* ybxFilePath, bool newScene)
{
    return m_impl && m_impl->sendFile(name, ybxFilePath, newScene);
}

bool HoplinkHandler::raiseApplication(const wchar_t* name)
{
    return m_impl && m_impl->raiseApplication(name);
}

void HoplinkHandler::addUpdateCallback(UpdateCallback callback)
{
    if (m_impl)
        m_impl->addUpdateCallback(callback);
}

void HoplinkHandler::removeUpdateCallback(UpdateCallback callback)
{
    if (m_impl)
        m_impl->removeUpdateCallback(callback);
}

void HoplinkHandler::dispatch()
{
    if (m_impl)
        m_impl->dispatch();
}

} // namespace zyl
