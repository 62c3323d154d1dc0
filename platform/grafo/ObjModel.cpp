/*
 * Sends warnings and errors to one installed handler and gives access to the one class factory.
 * Warning and both Error forms meet in Report, which calls the handler under the slot's mutex;
 * installing a handler takes the same mutex, so a handler is not deleted while it is reporting.
 * The slot and the factory are made on first use and never destroyed.
 */
#include "ObjModel.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "ClassFactory.h"
#include "IErrorHandler.h"

namespace Grafo::Objects {

IErrorHandler::~IErrorHandler() = default;

// Null parts are left out along with their separator. Kind "Warning: ", message "No agent" and
// detail "X" give "Warning: ", a tab, "No agent", a newline, "X" and a newline.
std::wstring IErrorHandler::Text(const wchar_t* kind, const wchar_t* message, const wchar_t* detail1,
                                 const wchar_t* detail2)
{
    std::wstring text;
    if (kind)
        text += std::wstring(kind) + L"\t";
    if (message)
        text += std::wstring(message) + L"\n";
    if (detail1)
        text += std::wstring(detail1) + L"\n";
    if (detail2)
        text += std::wstring(detail2) + L"\n";
    return text;
}

namespace {

class StderrHandler : public IErrorHandler {
public:
    void HandleError(const wchar_t* kind, const wchar_t* message, const wchar_t* detail1,
                     const wchar_t* detail2) override
    {
        std::fprintf(stderr, "grafo: %ls", Text(kind, message, detail1, detail2).c_str());
    }
};

struct HandlerSlot {
    std::mutex mutex;
    std::unique_ptr<IErrorHandler> handler{new StderrHandler};
};

HandlerSlot& Slot()
{
    static HandlerSlot* slot = new HandlerSlot; // outlives every static user
    return *slot;
}

void Report(const wchar_t* kind, const std::wstring& message, const std::wstring& detail,
            const std::wstring& detail2 = std::wstring())
{
    HandlerSlot& slot = Slot();
    // The handler runs with this lock held and the mutex is not recursive, so a handler must not
    // call Warning, Error or ErrorHandler itself.
    std::lock_guard<std::mutex> lock(slot.mutex);
    try {
        // Empty details go out as null, so Text adds no blank line for them.
        slot.handler->HandleError(kind, message.c_str(), detail.empty() ? nullptr : detail.c_str(),
                                  detail2.empty() ? nullptr : detail2.c_str());
    } catch (...) {
        // A failing handler must not take the caller down.
    }
}

} // namespace

void ObjModel::ErrorHandler(IErrorHandler* handler)
{
    HandlerSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    // Deletes the previous handler, so the caller must not pass the one already installed.
    slot.handler.reset(handler ? handler : new StderrHandler);
}

// The layer keeps ownership; the pointer is good only until another handler is installed.
IErrorHandler* ObjModel::ErrorHandler()
{
    HandlerSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.handler.get();
}

void ObjModel::Warning(const std::wstring& message, const std::wstring& detail)
{
    Report(L"Warning: ", message, detail);
}

void ObjModel::Error(const std::wstring& message, const std::wstring& detail)
{
    Report(L"Error: ", message, detail);
}

void ObjModel::Error(const std::wstring& message, const std::wstring& detail1, const std::wstring& detail2)
{
    Report(L"Error: ", message, detail1, detail2);
}

ClassFactory& ObjModel::Factory()
{
    static ClassFactory* factory = new ClassFactory;
    return *factory;
}

} // namespace Grafo::Objects
