#pragma once

#include "pvdwg_export.h"

#include <cstddef>
#include <string>

namespace zyl {
namespace dwg {

// The host services of the DWG database library: one host services object
// and one working database for the whole process, installed once after the
// main window exists and released after the event loop. Start and clean-up
// each run under one process-wide lock, so both are made and destroyed as a
// unit. On this platform there is no library to refuse the set-up: starting
// always succeeds.

// Starts the services; a second start does nothing. Throws
// std::runtime_error("Failed to setup host application services.") when the
// library refuses the set-up.
PVDWG_EXPORT void InitializeHostServices();
// Releases them; nothing without a start. Never throws.
PVDWG_EXPORT void UninitializeHostServices() noexcept;
// Whether the services are installed with their working database.
PVDWG_EXPORT bool HostServicesStarted();
// How many times the services object was created since the process began
// (a second start must not make another).
PVDWG_EXPORT int HostServicesCreatedCount();

// The file search the library asks the host for.
constexpr int kLocateFound = 0;
constexpr int kLocateNotFound = 76;

// The default extension for the library's search hint (".shx" for 2, ".ttf"
// for 3, ...); empty for a hint without one.
PVDWG_EXPORT std::wstring DefaultExtension(int hint);

// Looks for fileName in the program's folder, then the working folder, then
// every folder of PATH; a name with a folder part is looked up as written.
// The default extension of the hint is added only to a name that has no
// extension. Writes the full path, with its terminating zero, into buffer
// (bufferLength characters) and returns kLocateFound; returns
// kLocateNotFound when nothing was found or the path does not fit.
// Uses no shared state: any thread.
PVDWG_EXPORT int LocateFile(wchar_t* buffer, std::size_t bufferLength, const wchar_t* fileName, int hint);

} // namespace dwg
} // namespace zyl
