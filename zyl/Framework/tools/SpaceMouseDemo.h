#pragma once

// Prints the 3D mouse's state ("3D mouse: ..."). With a device attached it
// shows a window that the device drives as it drives the 3D view: every
// motion (the six scaled values) and every key is printed, until the
// window is closed or, with seconds > 0, that many seconds have passed.
// 0 always: a missing device or daemon is no failure.
int RunSpaceMouseDemo(int seconds);
