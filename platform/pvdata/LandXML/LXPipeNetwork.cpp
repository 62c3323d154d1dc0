/*
 * Gives pipe, structure and network records their fixed element names. Pipe and Struct hold their
 * shape as a plain Object, so elementName() lets a caller tell a CircPipe from a RectPipe before
 * casting.
 */
#include "LXPipeNetwork.h"

namespace LX {

const wchar_t* CircPipe::elementName() const
{
    return L"CircPipe";
}

const wchar_t* ElliPipe::elementName() const
{
    return L"ElliPipe";
}

const wchar_t* EggPipe::elementName() const
{
    return L"EggPipe";
}

const wchar_t* RectPipe::elementName() const
{
    return L"RectPipe";
}

const wchar_t* Channel::elementName() const
{
    return L"Channel";
}

Pipe::Pipe() = default;
// Frees the shape through an Object pointer, which works for every shape because Object's
// destructor is virtual.
Pipe::~Pipe() = default;

const wchar_t* Pipe::elementName() const
{
    return L"Pipe";
}

const wchar_t* CircStruct::elementName() const
{
    return L"CircStruct";
}

const wchar_t* RectStruct::elementName() const
{
    return L"RectStruct";
}

const wchar_t* InletStruct::elementName() const
{
    return L"InletStruct";
}

const wchar_t* OutletStruct::elementName() const
{
    return L"OutletStruct";
}

const wchar_t* Connection::elementName() const
{
    return L"Connection";
}

const wchar_t* Invert::elementName() const
{
    return L"Invert";
}

Struct::Struct() = default;
Struct::~Struct() = default;

const wchar_t* Struct::elementName() const
{
    return L"Struct";
}

PipeNetwork::PipeNetwork() = default;
// Pipes and structures refer to each other by name, so either list can be freed first.
PipeNetwork::~PipeNetwork() = default;

const wchar_t* PipeNetwork::elementName() const
{
    return L"PipeNetwork";
}

} // namespace LX
