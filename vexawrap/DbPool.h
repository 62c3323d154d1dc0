#pragma once

#include "vexawrap_export.h"

namespace vexa {

class Database;

// The process-wide pool of open connections. A connection in use belongs to
// the thread that got it: the same thread asking again for the same data
// store gets the same connection (one more use), another thread gets another
// connection. Given-back connections stay open for the next request with the
// same key: the connection text, "|" and the provider when one is given, "|"
// and the configuration when one is given.
//
// New connections come from the data access layer's backend first and from
// OGR when that one cannot connect. All bookkeeping runs under one lock;
// a new connection connects outside it, so threads that need new
// connections open them side by side.
class VEXAWRAP_EXPORT DbPool {
public:
    DbPool() = delete;

    // A new connection that the pool does not track, or null.
    static Database* CreateConnection(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                                      bool loadSchema);
    // A pooled connection for the calling thread, or null when no backend
    // can connect.
    static Database* GetConnection(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                                   bool loadSchema);
    static Database* GetConnection(wchar_t const* connection);
    // The same with a read-only flag: with it true the connection is made
    // read-only on both backends (writes fail; the file is never opened for
    // update) and is pooled apart from writable ones (its key ends with
    // "|ReadOnly"). With false these are the calls above.
    static Database* CreateConnection(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                                      bool loadSchema, bool readOnly);
    static Database* GetConnection(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                                   bool loadSchema, bool readOnly);
    // Gives back one use. With destroy the connection is destroyed instead
    // of kept when its last use ends. A connection that the pool does not
    // track is destroyed; one that another thread holds is given back on its
    // holder's behalf; one that is already free is left alone (reported).
    static void ReleaseConnection(Database* db, bool destroy);
    // Opens connections to connection (a file, no provider or configuration,
    // with its schema, writable) on threads of their own until count of
    // them are free, and returns at once; each goes to the free ones when
    // it is open. For work that is about to ask for a connection on each of
    // several threads: opening one takes milliseconds (the file, its
    // schema), which the threads need not wait for then.
    static void OpenAhead(wchar_t const* connection, int count);
    // Destroys every free connection (those of one file side by side, the
    // last of them alone), after those being opened ahead are open; it
    // returns when all are closed. Connections in use stay.
    static void CloseAllFreeConnections();
    // The connections some thread uses now (each counted once however many
    // uses it has).
    static int ConnectionsInUse();
    // Closes every connection to connection (as GetConnection keys it with
    // no provider or configuration, writable and read-only): the free ones
    // now, after those being opened ahead are open; one still in use on
    // some thread when its last use is given back, instead of keeping it.
    // For the owner of a data store that closes it for good (a model that
    // closes): its file is closed, and SQLite's last connection moves the
    // write-ahead log into it, once no thread uses it any more. Returns the
    // number still in use.
    static int CloseConnections(wchar_t const* connection);
    static void DestroyConnection(Database* db);
};

} // namespace vexa
