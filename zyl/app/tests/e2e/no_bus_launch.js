// A run without a session bus address starts no bus launcher: D-Bus would
// fork one while the program's other threads run (a child forked while one
// of them holds a library's lock hangs, and the program waits for it). A
// stand-in launcher on the PATH leaves a mark when it is started.
// e2e-before: mkdir -p OUT/bin && printf '#!/bin/sh\ntouch "%s"\nexit 1\n' OUT/launched >OUT/bin/dbus-launch && chmod +x OUT/bin/dbus-launch
// e2e-env: PATH=OUT/bin:/usr/local/bin:/usr/bin:/bin
// e2e-env: DBUS_SESSION_BUS_ADDRESS=
// e2e-check: test ! -e OUT/launched
include("lib/check.js");
check("the program runs the script", typeof app == "object");
report();
app.Exit();
