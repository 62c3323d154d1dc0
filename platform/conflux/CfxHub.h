#pragma once

// The application-link hub: a plain C interface, so that every program of the
// maker can use it whatever it is built with.
//
// Handles are 64-bit numbers. Calls that fill a caller's buffer run first
// without a buffer (capacity 0) for the count, then again with room; texts
// handed out are owned by the hub and stay valid only until the next call on
// the same object, so callers copy them at once.
//
// XML: a document id carries a cursor, which starts at the document itself
// (above the root element). Calls that report success return 0.
//
// Trace: levels are named; a level is on when the environment variable
// CFX_TRACE, read once, lists its name (separated by commas, semicolons or
// spaces) or holds "all" or "*". Output goes to standard error.

#include "conflux_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int64_t CfxHandle;

// ---- Hub, directory and this application ----------------------------------

// Starts the hub for this process under a client name; the result (above 0)
// is passed to CfxHub_Init_finalize. Calls nest: the hub ends with the last
// finalize.
CONFLUX_EXPORT CfxHandle CfxHub_Init_initialize(const char* clientName);
CONFLUX_EXPORT int CfxHub_Init_finalize(CfxHandle hub);

// The registered applications: fills up to capacity info handles and returns
// how many there are.
CONFLUX_EXPORT int CfxHub_AppDir_getAllInfos(CfxHandle* infos, int capacity);
// Texts of an info; null for an unknown handle.
CONFLUX_EXPORT const char* CfxHub_AppInfo_getName(CfxHandle info);
CONFLUX_EXPORT const char* CfxHub_AppInfo_getExecutablePath(CfxHandle info);
// 0 32-bit, 1 64-bit; -1 for an unknown handle.
CONFLUX_EXPORT int CfxHub_AppInfo_getArchitecture(CfxHandle info);
// Fills up to capacity (4) numbers of the version, major first; 0 on success.
CONFLUX_EXPORT int CfxHub_AppInfo_getNumericVersion(CfxHandle info, unsigned* numbers, int capacity);
// Nonzero when the executable is there and may be run.
CONFLUX_EXPORT int CfxHub_AppInfo_isInstalled(CfxHandle info);

// This process's own registration: the one whose executable is the running
// program, or else the one named like the client name given to
// CfxHub_Init_initialize. The empty name and -1 when there is none.
CONFLUX_EXPORT const char* CfxHub_AppProcess_getLocalAppName(void);
CONFLUX_EXPORT CfxHandle CfxHub_AppProcess_getLocalAppInfo(void);

// ---- Links between applications ----------------------------------------
//
// Each hub serves a local socket in a folder that only the user may open
// ("$XDG_RUNTIME_DIR/velmora-conflux", or "/tmp/velmora-conflux-<uid>"
// without that variable), checked on every start. A peer is accepted only
// when it runs under our user id and names a registered application.
// Link states: 0 none, 1 starting, 2 started, 3 stopped (also for -1 and for
// a link that is gone). Traffic flows only in state 2.
//
// Callbacks are queued by the hub's own thread. The notification callback
// runs on that thread whenever callbacks wait; every other callback runs only
// inside CfxHub_Dispatcher_dispatch, on the caller's thread.

typedef void (*CfxHub_LinkStartedFn)(void* userData, CfxHandle link);
typedef void (*CfxHub_MessageFn)(void* userData, CfxHandle link, const char* text, int size);
typedef void (*CfxHub_EventFn)(void* userData, CfxHandle link, int code);
typedef void (*CfxHub_NotificationFn)(void* userData);

// Event codes carried by links.
enum { CfxHub_Event_Raise = 0, CfxHub_Event_StateChanged = 4 };

// Starts a registered executable (never through a shell) with an argument
// vector and "name=value" entries added to this process's environment; only
// when neither its registration file nor the executable may be written by
// other users. The result is a link in state 1 that CfxHub_AppLink_start
// connects once the peer serves its socket; -1 on failure.
CONFLUX_EXPORT CfxHandle CfxHub_AppProcess_start(CfxHandle info, const char* const* arguments, int argumentCount,
                                                 const char* const* environment, int environmentCount);

CONFLUX_EXPORT int CfxHub_AppLink_startServer(void);
CONFLUX_EXPORT int CfxHub_AppLink_stopServer(void);
// The link-started callbacks hear of every link that reaches state 2: one
// a peer opened (initiator 1) and one opened here (initiator 0, after its
// state-change event).
CONFLUX_EXPORT int CfxHub_AppLink_addLinkStartedCallback(void* userData, CfxHub_LinkStartedFn fn);
CONFLUX_EXPORT int CfxHub_AppLink_removeLinkStartedCallback(void* userData, CfxHub_LinkStartedFn fn);
// Links in state 1 or 2 with the application of that info; fills up to
// capacity and returns how many there are.
CONFLUX_EXPORT int CfxHub_AppLink_getExistingAppLinks(CfxHandle info, CfxHandle* links, int capacity);
// Above 0 on success.
CONFLUX_EXPORT int CfxHub_AppLink_start(CfxHandle link, int option);
CONFLUX_EXPORT int CfxHub_AppLink_stop(CfxHandle link);
CONFLUX_EXPORT int CfxHub_AppLink_getState(CfxHandle link);
// 0 opened here, 1 opened by the peer; -1 for an unknown link.
CONFLUX_EXPORT int CfxHub_AppLink_getInitiator(CfxHandle link);
// Copies up to capacity bytes of the name (with its NUL when there is room);
// returns the name's length with the NUL, 0 for an unknown link.
CONFLUX_EXPORT int CfxHub_AppLink_getRemoteAppName(CfxHandle link, char* buffer, int capacity);
CONFLUX_EXPORT int64_t CfxHub_AppLink_getRemoteAppProcessId(CfxHandle link);
// size counts the bytes sent, the terminating NUL included. Below 1: failure.
CONFLUX_EXPORT int CfxHub_AppLink_sendMessage(CfxHandle link, const char* text, int size);
CONFLUX_EXPORT int CfxHub_AppLink_sendEvent(CfxHandle link, int code);
// Nonzero on success; a pair is held once.
CONFLUX_EXPORT int CfxHub_AppLink_addMessageCallback(CfxHandle link, void* userData, CfxHub_MessageFn fn);
CONFLUX_EXPORT int CfxHub_AppLink_removeMessageCallback(CfxHandle link, void* userData, CfxHub_MessageFn fn);
CONFLUX_EXPORT int CfxHub_AppLink_addEventCallback(CfxHandle link, void* userData, CfxHub_EventFn fn);
CONFLUX_EXPORT int CfxHub_AppLink_removeEventCallback(CfxHandle link, void* userData, CfxHub_EventFn fn);
// This hub carries no delivery feedback: nothing is ever registered, so the
// result is always 0.
CONFLUX_EXPORT int CfxHub_AppLink_removeFeedbackCallback(CfxHandle link, void* userData, CfxHub_EventFn fn);

CONFLUX_EXPORT int CfxHub_Dispatcher_setNotificationCallback(void* userData, CfxHub_NotificationFn fn);
CONFLUX_EXPORT int CfxHub_Dispatcher_clearNotificationCallback(void);
// Runs the waiting callbacks on the caller's thread; returns how many ran.
CONFLUX_EXPORT int CfxHub_Dispatcher_dispatch(void);

// The folder of the sockets (for tests and diagnostics).
CONFLUX_EXPORT const char* CfxHub_AppLink_socketFolder(void);

// ---- XML documents -------------------------------------------------------

typedef char* (*CfxXml_AllocateFn)(void* userData, size_t size);

// A new empty document; its id is above 0.
CONFLUX_EXPORT CfxHandle CfxXml_createDocument(void);
// Parses UTF-8 text into a new document; 0 when the text is not well-formed
// XML with exactly one root element, or when it holds a DOCTYPE (no DTD and
// no entity beyond the five predefined ones is ever read).
CONFLUX_EXPORT CfxHandle CfxXml_parseDocument(const char* text);
// 1 when the id names an open document, 0 otherwise.
CONFLUX_EXPORT int CfxXml_isDocumentIdValid(CfxHandle id);
CONFLUX_EXPORT int CfxXml_closeDocument(CfxHandle id);
// Appends a child element to the current element (the cursor stays); a
// document holds one root element only.
CONFLUX_EXPORT int CfxXml_addElement(CfxHandle id, const char* name);
// Enters the index-th child of that name (name null or empty: of any name).
CONFLUX_EXPORT int CfxXml_openElement(CfxHandle id, const char* name, int index);
// Goes back to the parent; fails at the document itself.
CONFLUX_EXPORT int CfxXml_closeElement(CfxHandle id);
// Number of children of the current element with that name (null: all);
// -1 for an unknown id.
CONFLUX_EXPORT int CfxXml_getNbElements(CfxHandle id, const char* name);
// Name of the current element (index -1) or of its index-th child.
CONFLUX_EXPORT int CfxXml_getElementName(CfxHandle id, const char** name, int index);
CONFLUX_EXPORT int CfxXml_getText(CfxHandle id, const char** text);
CONFLUX_EXPORT int CfxXml_setText(CfxHandle id, const char* text);
CONFLUX_EXPORT int CfxXml_getStringAttribute(CfxHandle id, const char* name, const char** value);
CONFLUX_EXPORT int CfxXml_setStringAttribute(CfxHandle id, const char* name, const char* value);
// Numbers are written and read in the "C" locale whatever the process's.
CONFLUX_EXPORT int CfxXml_getDoubleAttribute(CfxHandle id, const char* name, double* value);
CONFLUX_EXPORT int CfxXml_setDoubleAttribute(CfxHandle id, const char* name, double value);
// The document as NUL-terminated UTF-8 text in memory that allocate(userData,
// size) returns: indent 0 compact (the form sent over a link), 1 indented.
CONFLUX_EXPORT int CfxXml_copyDocumentToString(CfxHandle id, int indent, CfxXml_AllocateFn allocate, void* userData);

// ---- Trace ---------------------------------------------------------------

typedef struct CfxTraceLevel_* CfxTraceLevel;
typedef struct CfxTraceToken_* CfxTraceToken;

// The level of that name (the same level for the same name); sourceFile
// names the module that registers it.
CONFLUX_EXPORT CfxTraceLevel CfxTrace_registerLevel(const char* name, const char* sourceFile);
CONFLUX_EXPORT int CfxTrace_isEnabled(CfxTraceLevel level);
// Writes the entry of a scope when the level is on and returns its token;
// null when the level is off.
CONFLUX_EXPORT CfxTraceToken CfxTrace_entering(CfxTraceLevel level, const char* function, const char* file, int line);
// Ends a scope; a null token does nothing.
CONFLUX_EXPORT void CfxTrace_exiting(CfxTraceToken token);
CONFLUX_EXPORT void CfxTrace_print(const char* file, int line, const char* text);
// For tests: reads the variable again and sends the output to a file
// descriptor (-1: standard error).
CONFLUX_EXPORT void CfxTrace_reconfigure(int fd);

#ifdef __cplusplus
}
#endif
