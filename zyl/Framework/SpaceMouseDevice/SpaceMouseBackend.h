#pragma once

#include "pvframework_export.h"

#include <cstdint>
#include <memory>

namespace zyl {

// One event of the 3D-mouse daemon, already decoded by it.
struct SpaceMouseEvent {
    enum Kind { None, Motion, Button, Other };
    Kind kind = None;
    // Motion: translation x, y, z, rotation x, y, z in device counts.
    int axes[6] = {0, 0, 0, 0, 0, 0};
    // Button: the daemon's button number and whether it went down.
    int button = 0;
    bool pressed = false;
};

// The connection to the 3D-mouse daemon (spacenavd through libspnav in the
// program; a stand-in in tests). No Qt and no daemon headers here: the
// daemon library's header drags in Xlib's macros and is included only by
// the one source file that implements the real connection.
//
// Contract: open() is the only call that may fail for a missing daemon;
// after a failed open() (or after close()) fd() is -1 and poll() returns
// false without touching the daemon library (which would abort the process
// when polled without a connection). GUI thread only.
class PVFRAMEWORK_EXPORT SpaceMouseBackend {
public:
    virtual ~SpaceMouseBackend() = default;

    // Connects to the daemon; true when connected (also when already so).
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The connection's file descriptor, readable when events wait; -1 when
    // not connected.
    virtual int fd() const = 0;
    // The USB vendor and product id of the daemon's device; false when the
    // daemon has no device or cannot tell.
    virtual bool deviceUsbId(std::uint32_t& vendor, std::uint32_t& product) = 0;
    // The next waiting event, without blocking; false when none waits.
    virtual bool poll(SpaceMouseEvent& event) = 0;
    // After poll() found nothing on a readable descriptor: true when the
    // daemon closed the connection.
    virtual bool connectionLost() = 0;
    // The device's LED on (the program uses it) or off; false on failure.
    virtual bool setLed(bool on) = 0;

    // The connection over spacenavd through libspnav.
    static std::unique_ptr<SpaceMouseBackend> MakeSpnav();
};

} // namespace zyl
