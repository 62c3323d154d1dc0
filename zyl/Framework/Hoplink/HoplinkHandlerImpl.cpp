/*
 * Connects the interop kit's link handler to the application. Outgoing calls filter the hub's
 * directory for peers or encode a file path into a message for one of them. Incoming traffic
 * starts with dispatchNeeded, which posts an event; the application's later dispatch lets
 * messageReceived decode the document, check the path and offer it to the update callbacks. Peer
 * text passes through escapedForLog before it is logged, and the callback list is shared by the
 * add, remove and receive steps.
 */
#include "Hoplink/HoplinkHandlerImpl.h"

#include "ZylApplication.h"
#include "ZylMainWindow.h"

#include "Hoplink/common/AppInfo.h"
#include "Hoplink/common/LinkEnums.h"
#include "Hoplink/dcc/HoplinkDCCToDCCMessage.h"
#include "Hoplink/kinevo/HoplinkDCCToKinevoMessage.h"
#include "Hoplink/kinevo/HoplinkKinevoToDCCMessage.h"
#include "Hoplink/tessor/HoplinkDCCToTessorMessage.h"
#include "Hoplink/tessor/HoplinkTessorToDCCMessage.h"
#include "Hoplink/vyra/HoplinkDCCToVyraMessage.h"

#include "File.h"
#include "Log.h"
#include "StringConvert.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace zyl {

namespace {

// Sent as the scene path in both kinds of file message, because sendFile is given no scene path.
constexpr const char* UnknownScenePath = "???";

std::wstring Wide(const std::string& text)
{
    return A2W_SLOW(text);
}

// Gives every listed name to a set.
class NameCollector : public IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const& name) override
    {
        // Returning true keeps the listing going, so the set ends up with every name.
        names.insert(name ? name : L"");
        return true;
    }
    std::set<std::wstring> names;
};

} // namespace

HoplinkHandler::Impl::Impl()
{
    // The overrides of this class are already in effect in the constructor body, so a hook called
    // during attaching reaches them.
    attachHost();
}

HoplinkHandler::Impl::~Impl()
{
    // Detach while this body runs: once it ends, virtual calls resolve to the base class and the
    // callback list is destroyed.
    detachHost();
    m_updateCallbacks.clear();
}

// Create discards an Impl for which this is false, so listApplications can read localAppInfo
// without asking again.
bool HoplinkHandler::Impl::isInitialized() const
{
    return Conflux::AppProcess::hasLocalAppInfo();
}

// The cut is made on the raw bytes before escaping, so the result can be longer than the limit.
// Example: "aé" is the bytes 61 C3 A9; with limit 2 the cut would fall before A9, a continuation
// byte, so end steps back to 1 and the result is "a...(3 bytes)".
std::string HoplinkHandler::Impl::escapedForLog(const std::string& text, size_t limit)
{
    size_t end = std::min(text.size(), limit);
    // Never cut inside a UTF-8 sequence.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    std::string out;
    out.reserve(end + 16);
    for (size_t i = 0; i < end; ++i) {
        // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and
        // count as control characters below.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            // Four characters and the terminator fit: byte 0x1B becomes "\x1B".
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    if (end < text.size())
        out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

void HoplinkHandler::Impl::listApplications(IEnumerate<const wchar_t*>* sink)
{
    if (!sink)
        return;
    const unsigned localMajor = Conflux::AppProcess::localAppInfo().numericVersion()[0];
    const std::string localName = localAppName();
    for (const Conflux::AppInfo& info : Conflux::AppDir::getAllInfos()) {
        const std::string name = info.name();
        // Only the first number of the version has to match; later parts may differ between the
        // peers.
        if (name.empty() || name == localName || !info.isInstalled() || info.numericVersion()[0] != localMajor)
            continue;
        const std::wstring wide = Wide(name);
        if (!(*sink)(wide.c_str()))
            break;
    }
}

bool HoplinkHandler::Impl::isApplicationAvailable(const wchar_t* name)
{
    // A null name is looked up as the empty string, which listApplications never hands out, so the
    // answer is false.
    NameCollector collector;
    listApplications(&collector);
    return collector.names.count(name ? name : L"") > 0;
}

bool HoplinkHandler::Impl::sendFile(const wchar_t* name, const wchar_t* ybxFilePath, bool newScene)
{
    const std::string peer = W2A_SLOW(name ? name : L"");
    if (peer != Conflux::AppNames::Korvend() && peer != Conflux::AppNames::Lumeris()) {
        // No message of the link carries a file to any other peer.
        ZYL_LOG_WARN(L"Hoplink: no message can send a file to: " << Wide(escapedForLog(peer)));
        return false;
    }
    Conflux::XmlDocument document;
    if (!document.create())
        return false;
    const int targetScene = newScene ? Conflux::TargetScene_New : Conflux::TargetScene_Current;
    const std::string path = W2A_SLOW(ybxFilePath ? ybxFilePath : L"");
    // Tessor has a message type of its own, which also states the aspects to update; every other
    // host sends the general form.
    if (localAppName() == Conflux::AppNames::Tessor())
        Conflux::HoplinkTessorToDCCMessage::encode(document, targetScene, path.c_str(), Conflux::ObjectAction_Add,
                                                   Conflux::AspectsToUpdate_MeshesAndTextures, UnknownScenePath);
    else
        Conflux::HoplinkDCCToDCCMessage::encode(document, targetScene, path.c_str(), Conflux::ObjectAction_Add,
                                                UnknownScenePath);
    return sendMessage(document, peer.c_str());
}

bool HoplinkHandler::Impl::raiseApplication(const wchar_t* name)
{
    const std::string peer = W2A_SLOW(name ? name : L"");
    return raiseRemoteAppWindow(peer.c_str());
}

void HoplinkHandler::Impl::addUpdateCallback(UpdateCallback callback)
{
    m_updateCallbacks.push_back(callback);
}

void HoplinkHandler::Impl::removeUpdateCallback(UpdateCallback callback)
{
    // Takes out the oldest equal entry: removing A from A, B, A leaves B, A, so A is still asked
    // first. An unknown callback changes nothing.
    const auto it = std::find(m_updateCallbacks.begin(), m_updateCallbacks.end(), callback);
    if (it != m_updateCallbacks.end())
        m_updateCallbacks.erase(it);
}

void HoplinkHandler::Impl::messageReceived(Conflux::XmlDocument& document)
{
    // Starting values for the readers to overwrite. After decoding, only the file path decides
    // what happens; the target scene, action and scene path are just logged, and the remaining
    // values go unused.
    int targetScene = Conflux::TargetScene_New;
    std::string ybxFilePath;
    int objectAction = Conflux::ObjectAction_Add;
    std::string scenePath;
    int aspects = Conflux::AspectsToUpdate_Meshes;
    std::vector<std::string> objects;
    std::string camera, pattern, cacheDir;

    // The readers in their order; the first that accepts the document wins.
    const bool decoded =
        Conflux::HoplinkDCCToDCCMessage::decode(document, targetScene, ybxFilePath, objectAction, scenePath) ||
        Conflux::HoplinkDCCToVyraMessage::decode(document, targetScene, ybxFilePath, objects, objectAction, camera,
                                                 pattern, cacheDir, scenePath) ||
        Conflux::HoplinkDCCToTessorMessage::decode(document, targetScene, ybxFilePath, objectAction, scenePath) ||
        Conflux::HoplinkTessorToDCCMessage::decode(document, targetScene, ybxFilePath, objectAction, aspects,
                                                   scenePath) ||
        Conflux::HoplinkDCCToKinevoMessage::decode(document, targetScene, ybxFilePath, objectAction, scenePath) ||
        Conflux::HoplinkKinevoToDCCMessage::decode(document, targetScene, ybxFilePath, objectAction, scenePath);

    const std::wstring peer = Wide(escapedForLog(remoteAppName()));
    if (!decoded) {
        ZYL_LOG_ERROR(L"Hoplink: could not decode command received from: "
                      << peer << L"\n"
                      << Wide(escapedForLog(document.toString(0))));
        return;
    }
    ZYL_LOG_INFO(L"Hoplink: update model command received from: " << peer << L"\n"
                                                                  << Wide(escapedForLog(ybxFilePath)) << L"\t"
                                                                  << targetScene << L"\t" << objectAction << L"\t"
                                                                  << Wide(escapedForLog(scenePath)));

    // A peer's path reaches the callbacks only when it names an existing
    // file by an absolute path.
    const std::wstring path = Wide(ybxFilePath);
    // The empty test must precede the look at the first byte. An embedded null is refused because
    // the callbacks get a C string, which would end there and name another path.
    if (ybxFilePath.empty() || ybxFilePath[0] != '/' || ybxFilePath.find('\0') != std::string::npos ||
        !File::IsFile(path)) {
        ZYL_LOG_WARN(L"Hoplink: the update command names no existing file by an absolute path: "
                     << Wide(escapedForLog(ybxFilePath)));
        return;
    }
    // A callback may remove itself: the list is walked on a copy.
    const std::vector<UpdateCallback> callbacks = m_updateCallbacks;
    // Null entries are skipped. Because the copy is walked, a callback that another one removes
    // meanwhile still gets its turn. The path pointer is valid only during the call.
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
        if (*it && (*it)(path.c_str()))
            break;
}

void HoplinkHandler::Impl::linkStatusChanged()
{
    // Neither started nor starting counts as disconnected, so a failed attempt to connect is
    // logged that way too.
    if (isLinkStarted())
        ZYL_LOG_INFO(L"Hoplink: connected to: " << Wide(escapedForLog(remoteAppName())));
    else if (isLinkStarting())
        ZYL_LOG_INFO(L"Hoplink: connecting to: " << Wide(escapedForLog(remoteAppName())));
    else
        ZYL_LOG_INFO(L"Hoplink: disconnected");
}

void HoplinkHandler::Impl::dispatchNeeded()
{
    // The hub's thread: only the thread-safe posting of an event.
    if (ZylApplication* app = ZylApplication::Instance())
        app->postHoplinkMessageDispatchEvent();
}

void HoplinkHandler::Impl::raiseWindowRequested()
{
    ZylApplication* app = ZylApplication::Instance();
    // Without an application or a main window the request is dropped.
    QWidget* window = app ? app->MainWindow() : nullptr;
    if (!window)
        return;
    // Shown first, since raising alone does not make a hidden window visible.
    window->show();
    window->raise();
}

} // namespace zyl
