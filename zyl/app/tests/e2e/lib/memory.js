// Shared by the end-to-end scripts (include("lib/memory.js")): the most
// memory the process has held, in MB (from /proc/self/status).
function peakMegabytes() {
    var status = file.ReadFile("/proc/self/status");
    var m = /VmHWM:\s+(\d+) kB/.exec(status);
    return m ? Number(m[1]) / 1024 : -1;
}
