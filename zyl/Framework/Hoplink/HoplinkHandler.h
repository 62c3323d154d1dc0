#pragma once

#include "pvframework_export.h"

#include "IEnumerate.h"

#include <functional>
#include <memory>

namespace zyl {

// The application's link service: lists the peer applications that can
// take a model, sends them exported YBX files, raises their windows and
// hears of the models they send back. The application object makes it once
// at start-up (Create) and keeps it; without a registration of this
// application in the link hub there is none, and the application runs
// without the link.
//
// A thin handle over its private part (Impl, the link handler of the
// interop kit with this application's hooks). Peer names are compared
// exactly, in UTF-8.
//
// Threads: the hub calls back on a thread of its own, and the private part
// then only posts a HoplinkMessageDispatchEvent to the application; the
// application runs dispatch on the GUI thread, which is where every
// operation here runs.
class PVFRAMEWORK_EXPORT HoplinkHandler {
public:
    class Impl;
    // Takes the path of a received YBX file; true when it handled it.
    using UpdateCallback = bool (*)(const wchar_t* ybxFilePath);
    // A factory that stands in for the link (tests, other hosts).
    using Creator = std::function<std::unique_ptr<HoplinkHandler>()>;

    // Leaves this application's disabled registration file for the hub,
    // then starts the link; none when the hub does not know this
    // application. A creator set with SetCreator is used instead.
    static std::unique_ptr<HoplinkHandler> Create();
    // Replaces Create's own way; an empty creator restores it.
    static void SetCreator(Creator creator);

    virtual ~HoplinkHandler();

    // Gives the sink the name of every installed peer of this application's
    // major version (not this application), once per registration, until
    // the sink returns false.
    virtual void listApplications(IEnumerate<const wchar_t*>* sink);
    virtual bool isApplicationAvailable(const wchar_t* name);
    // Sends the file to the peer ("Korvend" and "Lumeris" take files;
    // false for any other name): queued until the link to the peer is
    // started. False when the peer cannot be reached.
    virtual bool sendFile(const wchar_t* name, const wchar_t* ybxFilePath, bool newScene);
    // Asks the peer to come to the front.
    virtual bool raiseApplication(const wchar_t* name);
    // Update callbacks run from the most recently added one until one
    // returns true. Duplicates are allowed; removing takes out one entry.
    virtual void addUpdateCallback(UpdateCallback callback);
    virtual void removeUpdateCallback(UpdateCallback callback);
    // Runs the hub's waiting callbacks on the calling (GUI) thread.
    virtual void dispatch();

protected:
    // Without a private part: every operation answers false or does
    // nothing, for subclasses that stand in for the link.
    HoplinkHandler();
    HoplinkHandler(const HoplinkHandler&) = delete;
    HoplinkHandler& operator=(const HoplinkHandler&) = delete;

private:
    explicit HoplinkHandler(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace zyl
