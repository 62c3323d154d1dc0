#pragma once

#include "pvframework_export.h"

#include <QString>

#include <functional>
#include <memory>

namespace zyl {

// The application's handle of the inter-application link: the exchange of
// models with peer applications through the link hub. The link's own
// implementation registers its creator at start-up (SetCreator); until one
// is registered, Create gives none and the application runs without a link.
//
// Threads: the hub calls back on a thread of its own and only asks the
// application to post a dispatch event (ZylApplication::
// postHoplinkMessageDispatchEvent); every operation here runs on the GUI
// thread.
class PVFRAMEWORK_EXPORT HoplinkHandler {
public:
    // Makes a new handler (initialising the hub); null when the link cannot
    // start. Set and read on the GUI thread.
    using Creator = std::function<std::unique_ptr<HoplinkHandler>()>;

    // A new handler owned by the caller, or null when no creator is
    // registered or the link failed to start.
    static std::unique_ptr<HoplinkHandler> Create();
    // Registers the creator, replacing any earlier one; an empty one
    // unregisters.
    static void SetCreator(Creator creator);

    virtual ~HoplinkHandler();

    // Whether the peer of that application name is among the link's peers.
    virtual bool isPeerAvailable(const QString& peerName) = 0;
    // Sends the file to the peer (queued until the link is up); false when
    // the message could not be built or sent.
    virtual bool sendFileToPeer(const QString& peerName, const QString& filePath, bool firstFile) = 0;
    // Brings the peer application's window to the front.
    virtual void raisePeerWindow(const QString& peerName) = 0;
    // Runs the link's queued notifications on the calling (GUI) thread.
    virtual void dispatch() = 0;

protected:
    HoplinkHandler() = default;
    HoplinkHandler(const HoplinkHandler&) = delete;
    HoplinkHandler& operator=(const HoplinkHandler&) = delete;
};

} // namespace zyl
