#pragma once

#include "pvframework_export.h"

#include <QCursor>

namespace zyl {

// Scoped override cursors of the application around long operations on the
// GUI thread: the constructor pushes the cursor onto Qt's override-cursor
// stack, the destructor pops it, on every way out of the scope. Assignment
// copies nothing (a guard belongs to its scope).
class PVFRAMEWORK_EXPORT CursorOverride {
public:
    explicit CursorOverride(const QCursor& cursor);
    ~CursorOverride();
    CursorOverride(const CursorOverride&) = delete;
    CursorOverride& operator=(const CursorOverride&) { return *this; }
};

class PVFRAMEWORK_EXPORT WaitCursor : public CursorOverride {
public:
    WaitCursor();
};

class PVFRAMEWORK_EXPORT BusyCursor : public CursorOverride {
public:
    BusyCursor();
};

} // namespace zyl
