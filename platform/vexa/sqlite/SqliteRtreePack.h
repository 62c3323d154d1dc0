#pragma once

// Writing many boxes into a 2-D R*Tree of SQLite's rtree module at once
// (internal; the functions are exported for the tests).
//
// Inserting boxes one by one through the virtual table costs 10 to 35 us a
// box (each insert chooses a leaf, splits and rewrites the nodes on its
// path, and the larger the tree the more of its pages it reads). A tree that
// is empty can instead be packed from all its boxes at once
// (Sort-Tile-Recursive), and a tree that holds boxes can take the new ones
// packed into leaves of their own, each leaf put into the tree one level
// above the leaves. Both write straight into the rtree's shadow tables, in
// the module's own format:
// - "<name>_node"(nodeno INTEGER PRIMARY KEY, data): one blob per node, all
//   of the size of the empty root the module made (1228 bytes, 51 cells;
//   the page size - 64 on pages too small for that); node 1 is the root.
//   A node is a 2-byte depth (the root's: the levels below it; 0 in every
//   other node), a 2-byte cell count and cells of 24 bytes: a 64-bit id
//   (an entry's rowid in a leaf, a child's node number above) and minx,
//   maxx, miny, maxy as 32-bit floats, all big-endian; the rest is zeros.
// - "<name>_rowid"(rowid INTEGER PRIMARY KEY, nodeno): the leaf of each entry.
// - "<name>_parent"(nodeno INTEGER PRIMARY KEY, parentnode): the parent of
//   every node but the root.
// Coordinates are stored rounded outwards as the module rounds them: the
// nearest float, and when that lies on the wrong side, the float nearest to
// the value moved by 2^-23 of itself (not simply the next float).

#include "vexa_export.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vexasqlite {

// A box for the R*Tree, as the providers keep boxes: minx, miny, maxx, maxy.
struct RtreeEntry {
    int64_t id;
    double box[4];
};

// The float the rtree module stores for a box's lower (upper) coordinate.
VEXA_EXPORT float RtreeRoundDown(double v);
VEXA_EXPORT float RtreeRoundUp(double v);

// True when the rtree module takes the box as it is and stores it as
// RtreeRoundDown / RtreeRoundUp say: finite, ordered, of magnitudes where
// that rounding is known exactly. Other boxes go through the module.
VEXA_EXPORT bool RtreePackable(double const box[4]);

// Writes the entries into the R*Tree table `name` of the main database as
// one packed tree, when that table is a plain 2-D rtree (five columns,
// 32-bit floats, no auxiliary columns) holding nothing, the connection lets
// shadow tables be written (not in defensive mode) and none of its
// statements is running (a running query of the tree would keep nodes the
// module read before). Ids must be distinct and every box packable. Returns
// false, having written nothing, when that is not so; the caller then
// inserts the boxes through the module. Throws a VexaException when a write
// fails (the caller's savepoint undoes what was written).
VEXA_EXPORT bool PackRtree(sqlite3* db, std::wstring const& name, std::vector<RtreeEntry> const& entries);

// The same for a plain 2-D rtree that may hold entries: an empty one is
// packed as above; into one that holds entries the new ones are packed into
// leaves of their own (Sort-Tile-Recursive), and each leaf goes below the
// node one level up whose box grows least, a node that overflows split in
// two along the axis where the halves' margins are smallest (the root stays
// node 1, and the tree one level deeper). The work grows with the entries
// added, not with the tree; a tree whose root is its only leaf is packed
// again with them. Also false, with nothing written, when an id is in the
// tree already (the module replaces it).
VEXA_EXPORT bool AddToRtree(sqlite3* db, std::wstring const& name, std::vector<RtreeEntry> const& entries);

} // namespace vexasqlite
