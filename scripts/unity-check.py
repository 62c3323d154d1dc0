#!/usr/bin/env python3
"""Compiles the sources of each target of a build tree as one translation unit
(syntax only) and prints what fails there: the file-local names that two
sources of one target spell alike, which a unity build (PLENVIA_UNITY) puts
into one batch.

  scripts/unity-check.py [-v] BUILD_DIR [TARGET ...]

BUILD_DIR is any configured tree (its compile_commands.json); sources of a
unity tree are read from its batch files. Sources that the build compiles
alone (X11's headers, rcc's files) and sources with options of their own are
left out, as the build leaves them out. PLENVIA_JOBS sets how many targets are
checked side by side; -v prints the compiler's whole report. Exit status 1
when a target fails.
"""
import collections
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

verbose = False


def compile_args(command):
    """The compiler and its options, without the outputs and the source."""
    args = shlex.split(command)
    first = next(i for i, a in enumerate(args) if re.search(r"(clang\+\+|[gc]\+\+)$", a))
    args = args[first:]
    out, i = [], 0
    while i < len(args):
        if args[i] in ("-MT", "-MF", "-o", "-c"):
            i += 2
            continue
        if args[i] == "-MD":
            i += 1
            continue
        out.append(args[i])
        i += 1
    return out


def alone(source):
    if re.search(r"/qrc_[^/]*\.cpp$", source) or "mocs_compilation" in source:
        return True
    try:
        with open(source, errors="replace") as f:
            return any(re.match(r"#include <(X11/|qpa/|spnav\.h|GL/glx)", line) for line in f)
    except OSError:
        return True


def sources_of(entry):
    """The sources an entry compiles: a unity batch's includes, or its file."""
    if "/Unity/" not in entry["file"]:
        return [entry["file"]]
    with open(entry["file"]) as f:
        return re.findall(r'^#include "([^"]+)"', f.read(), re.M)


def main():
    global verbose
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    verbose = sys.argv[1] == "-v"
    if verbose:
        del sys.argv[1]
    tree, wanted = os.path.abspath(sys.argv[1]), set(sys.argv[2:])
    with open(os.path.join(tree, "compile_commands.json")) as f:
        entries = json.load(f)
    groups = collections.defaultdict(list)  # (target, options) -> sources
    folders = {}
    for e in entries:
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", e["command"])
        if not m or (wanted and m.group(1) not in wanted):
            continue
        key = (m.group(1), tuple(compile_args(e["command"])))
        for source in sources_of(e):
            if source.endswith((".cpp", ".cxx", ".cc")) and not alone(source):
                groups[key].append(source)
        folders[key] = e["directory"]
    scratch = os.path.join(tree, "unity-check")
    os.makedirs(scratch, exist_ok=True)

    def check(item):
        (target, options), sources = item
        unit = os.path.join(scratch, "%s-%d.cpp" % (target, abs(hash(options)) % 10**8))
        with open(unit, "w") as f:
            f.writelines('#include "%s"\n' % s for s in sorted(set(sources)))
        every_error = "-ferror-limit=0" if "clang" in options[0] else "-fmax-errors=0"
        run = subprocess.run(list(options) + ["-fsyntax-only", every_error, unit],
                             cwd=folders[(target, options)], capture_output=True, text=True)
        if verbose:
            return target, len(set(sources)), run.stderr.splitlines() if run.returncode else []
        errors = [line for line in run.stderr.splitlines() if " error: " in line]
        return target, len(set(sources)), errors

    failed = False
    jobs = int(os.environ.get("PLENVIA_JOBS", os.cpu_count() or 1))
    items = [i for i in groups.items() if len(set(i[1])) > 1]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for target, count, errors in pool.map(check, items):
            if errors:
                failed = True
                print("%s (%d sources): %d errors" % (target, count, len(errors)))
                for line in errors:
                    print("  " + line)
                sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
