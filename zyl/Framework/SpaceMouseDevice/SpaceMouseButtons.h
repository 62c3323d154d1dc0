#pragma once

#include "pvframework_export.h"

#include <cstdint>
#include <functional>

namespace zyl {

// The 3D mouse's buttons: a mask per device (bit n = button n, the daemon's
// button numbers) and the codes its bits stand for. Code 1 opens the
// device's context menu, code 2 fits the view; every code is also announced
// as a key; code 0 is ignored.
class PVFRAMEWORK_EXPORT SpaceMouseButtons {
public:
    static constexpr int kMenuCode = 1;
    static constexpr int kFitCode = 2;
    static constexpr std::uint32_t kVendorId = 0x046D;

    // The code of a button bit on a product: the product's table at index
    // bit + 1 (0 beyond the table), or bit + 1 itself for a product without
    // a table.
    static int Code(std::uint32_t productId, int bit);

    // Calls changed(code, pressed) for every bit that differs between the two
    // masks and has a non-zero code, in increasing bit order.
    static void Diff(std::uint32_t productId, std::uint32_t before, std::uint32_t after,
                     const std::function<void(int code, bool pressed)>& changed);
};

} // namespace zyl
