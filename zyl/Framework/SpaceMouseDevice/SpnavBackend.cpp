// The only source file that includes the daemon library's header: it pulls
// in Xlib, whose macros (None, Bool, Status, ...) break Qt's headers, so no
// Qt header may come into this file.
#include "SpaceMouseDevice/SpaceMouseBackend.h"

#include <spnav.h>

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>

namespace zyl {

namespace {

// libspnav keeps one connection per process; this object only ever opens
// and closes it and never polls while it is closed.
class SpnavBackend final : public SpaceMouseBackend {
public:
    ~SpnavBackend() override { close(); }

    bool open() override
    {
        if (m_open)
            return true;
        if (spnav_open() == -1)
            return false;
        m_open = true;
        spnav_client_name("Plenvia");
        return true;
    }

    void close() override
    {
        if (!m_open)
            return;
        m_open = false;
        spnav_close();
    }

    bool isOpen() const override { return m_open; }

    int fd() const override { return m_open ? spnav_fd() : -1; }

    bool deviceUsbId(std::uint32_t& vendor, std::uint32_t& product) override
    {
        if (!m_open)
            return false;
        unsigned int v = 0;
        unsigned int p = 0;
        if (spnav_dev_usbid(&v, &p) == -1)
            return false;
        vendor = v;
        product = p;
        return true;
    }

    bool poll(SpaceMouseEvent& event) override
    {
        if (!m_open)
            return false;
        spnav_event raw;
        const int type = spnav_poll_event(&raw);
        if (type == 0)
            return false;
        event = SpaceMouseEvent();
        switch (type) {
        case SPNAV_EVENT_MOTION:
            event.kind = SpaceMouseEvent::Motion;
            event.axes[0] = raw.motion.x;
            event.axes[1] = raw.motion.y;
            event.axes[2] = raw.motion.z;
            event.axes[3] = raw.motion.rx;
            event.axes[4] = raw.motion.ry;
            event.axes[5] = raw.motion.rz;
            break;
        case SPNAV_EVENT_BUTTON:
            event.kind = SpaceMouseEvent::Button;
            event.button = raw.button.bnum;
            event.pressed = raw.button.press != 0;
            break;
        default: event.kind = SpaceMouseEvent::Other; break;
        }
        return true;
    }

    bool connectionLost() override
    {
        if (!m_open)
            return true;
        const int socket = spnav_fd();
        if (socket < 0)
            return true;
        char byte = 0;
        const ssize_t n = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0)
            return true;
        return n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }

    bool setLed(bool on) override
    {
        if (!m_open)
            return false;
        return spnav_cfg_set_led(on ? SPNAV_CFG_LED_ON : SPNAV_CFG_LED_OFF) != -1;
    }

private:
    bool m_open = false;
};

} // namespace

std::unique_ptr<SpaceMouseBackend> SpaceMouseBackend::MakeSpnav()
{
    return std::make_unique<SpnavBackend>();
}

} // namespace zyl
