#pragma once

#include "pvframework_export.h"

#include "Hoplink/HoplinkHandler.h"

#include "Hoplink/common/HoplinkInterAppHandler.h"

#include <string>
#include <vector>

namespace zyl {

// The private part of the link service: the interop kit's link handler with
// this application's hooks. Received update commands are decoded by the
// chain of readers and handed to the update callbacks, link changes are
// logged, the hub's notifications become dispatch events of the
// application, and a peer's raise request shows the main window.
//
// Text that a peer sends is outside input: it reaches the log only with its
// control characters escaped and cut to a bounded length, and the update
// callbacks get only a file path that names an existing file by an absolute
// path. Threads: as the link handler (dispatchNeeded on the hub's thread,
// everything else on the GUI thread).
class PVFRAMEWORK_EXPORT HoplinkHandler::Impl : public Conflux::HoplinkInterAppHandler {
public:
    Impl();
    ~Impl() override;

    bool isInitialized() const;
    void listApplications(IEnumerate<const wchar_t*>* sink);
    bool isApplicationAvailable(const wchar_t* name);
    bool sendFile(const wchar_t* name, const wchar_t* ybxFilePath, bool newScene);
    bool raiseApplication(const wchar_t* name);
    void addUpdateCallback(UpdateCallback callback);
    void removeUpdateCallback(UpdateCallback callback);
    using Conflux::HoplinkInterAppHandler::dispatch;

    // The longest piece of a peer's text that reaches the log, in bytes.
    static constexpr size_t LoggedTextLimit = 1024;
    // A peer's text as the log shows it: control characters as "\n", "\t",
    // "\r" or "\xNN", cut after `limit` bytes (at a character boundary) with
    // "..." and the full length.
    static std::string escapedForLog(const std::string& text, size_t limit = LoggedTextLimit);

protected:
    void messageReceived(Conflux::XmlDocument& document) override;
    void linkStatusChanged() override;
    void dispatchNeeded() override;
    void raiseWindowRequested() override;

private:
    std::vector<UpdateCallback> m_updateCallbacks;
};

} // namespace zyl
