#pragma once

// One place for the layer's exception convention (a VexaException thrown as
// a pointer holding one reference): run an operation, and on failure take
// the message and release the exception, so that no caller writes the catch
// by hand (and none forgets the Release).
//
//     std::wstring message;
//     if (!VexaCatch([&] { reader->ReadNext(); }, message))
//         report(message);

#include "VexaException.h"

#include <string>
#include <utility>

// True when op returned normally; else false with the exception's message
// (the exception released). Other exceptions pass through.
template <class Op>
bool VexaCatch(Op&& op, std::wstring& message)
{
    try {
        std::forward<Op>(op)();
        return true;
    } catch (VexaException* e) {
        wchar_t const* text = e->GetExceptionMessage();
        message = text ? text : L"";
        e->Release();
        return false;
    }
}

// The same when the message is not needed.
template <class Op>
bool VexaCatch(Op&& op)
{
    std::wstring ignored;
    return VexaCatch(std::forward<Op>(op), ignored);
}
