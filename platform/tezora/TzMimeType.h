#pragma once

namespace tezora {

// Content types of byte readers.
struct TzMimeType {
    static constexpr const wchar_t* Vgf = L"application/vgf";
    static constexpr const wchar_t* Binary = L"application/octet-stream";
};

} // namespace tezora
