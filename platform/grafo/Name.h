#pragma once

#include <string>

#include "grafo_export.h"

namespace Grafo::Objects {

// An interned text. Equal texts give the same Name object, so names compare
// by pointer. Names are made once and live until the process ends.
class GRAFO_EXPORT Name {
public:
    const std::wstring& Text() const { return m_text; }

    explicit Name(std::wstring text) : m_text(std::move(text)) {}
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;

private:
    std::wstring m_text;
};

// The one Name of a text; thread-safe. A null text gives null.
GRAFO_EXPORT const Name* Intern(const std::wstring& text);
GRAFO_EXPORT const Name* Intern(const wchar_t* text);

} // namespace Grafo::Objects
