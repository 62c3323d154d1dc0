#!/usr/bin/env python3
"""Fails when a README names, in backticks, a path or a code name that the
tree does not hold.

    scripts/tests/readme-names.py SOURCE_TREE      check every README.md
    scripts/tests/readme-names.py --self-test      check the checker

Every README.md of the tree is read (not the build trees); markdown's code
blocks, fenced or indented, are examples and are not read. A backticked
span counts as:

- A path: a span without spaces that holds a "/" or ends in the extension
  of a file of the tree (`zyl/app/README.md`, `tests/e2e/`,
  `Artwork.cmake`). It must name a file or folder relative to the README's
  folder or to the top of the tree; a bare file name may stand anywhere in
  the tree, a path with folders may be the tail of a path in the tree, and
  a path without an extension may name a class's header and source
  (`common/HoplinkMessageCodec`). "*" and "?" match as in a shell.
- A code name: an identifier, a qualified or dotted name, a call or a
  template (`ImportKind`, `Operation::Create`, `Failed()`, `Registry<T>`,
  `application.ExecuteCommand(name)`), written the way code is: with a
  capital letter, an underscore or "::" in it. Each of its parts must be a
  word of a source, build, script or resource file of the tree (markdown
  does not count, so no README vouches for itself); in a qualified name the
  last part must stand in a file that also holds the first (the member in
  the file of its class or namespace). A trailing "*" matches any word
  that begins with the rest (`Odbc*`). A file is named with its extension
  (`TableContractTest.cpp`): a file's stem is no code name. The targets the
  build names after a library and a source pass when both exist
  (`pvterrain_Ovix_fuzz` for fuzz/OvixFuzz.cpp, `grafo_bench`).
- Not checked: lower-case words (`vexa`, `offscreen`: targets, programs and
  words of the text), words in capitals without an underscore (`DISPLAY`,
  `NOT`: environment variables, SQL, outside formats), command lines and
  options (`--at`, `plenvia-city import ...`), spans with quotes, "=" or
  spaces that are no call (settings and other texts), numbers, paths outside
  the tree (starting with "/", "~", "$", "./" or "../", or in a build
  tree: `build/...`), paths with a placeholder (`<Name>Fuzz.cpp`,
  `<spnav.h>`) and bare extensions and hidden names (`*.cfxcfg`, `.pos`).

A file, folder or key that the build or the program makes at run time (a
report's "report.txt", a model's "git/", a setting "FRX/Uptime") is no
name of the tree: a README writes it in double quotes, as a text.
"""

import fnmatch
import os
import re
import sys
import tempfile

# Folders never searched: version control and caches anywhere, the build
# trees and CTest's output at the top.
SKIPPED_DIRS = re.compile(r"^(\.git|\.cache|__pycache__)$")
SKIPPED_TOP_DIRS = re.compile(r"^(build.*|Testing)$")
# Files whose words are the tree's code: sources, build files, scripts,
# forms, shaders, resources and data files the code reads. Markdown is not
# among them.
WORD_FILE = re.compile(
    r"(\.(c|cc|cpp|cxx|h|hpp|hxx|inl|cmake|sh|py|js|ui|qrc|xml|xsd|fx|fxh|glsl|vert|frag|txt|ini|json|"
    r"pvschema|pvrules|dict|ts|html|properties|in|clang-format)|^CMakeLists\.txt|^\.[a-z-]+)$"
)
IDENTIFIER = r"[A-Za-z_][A-Za-z0-9_]*"
# A code name: parts joined by "::" or "." (a destructor's "~" allowed), then
# template arguments, a call's parentheses and a "const" qualifier, each
# optional; or a word with a trailing "*".
CODE_NAME = re.compile(
    r"^(?P<name>~?" + IDENTIFIER + r"(?:(?:::|\.)~?" + IDENTIFIER + r")*)"
    r"(?:<[^()]*>)?(?:\([^()]*\))?(?:\s+const)?$"
)
PREFIX_NAME = re.compile(r"^(?P<prefix>" + IDENTIFIER + r")\*$")
EXTENSION = re.compile(r"\.(?P<extension>[A-Za-z][A-Za-z0-9_-]{0,9})$")
DOTTED_NAME = re.compile(r"^" + IDENTIFIER + r"(?:\." + IDENTIFIER + r")+$")
# The targets the build names: <library>_<Name>_fuzz, <library>_bench,
# <library>_tests.
TARGET = re.compile(r"^(?P<lib>[a-z][a-z0-9]*)(?:_(?P<source>[A-Za-z0-9]+))?_(?P<kind>fuzz|bench|tests)$")
INLINE_CODE = re.compile(r"(?<!`)(`+)(?!`)(.+?)(?<!`)\1(?!`)", re.S)
FENCE = re.compile(r"^\s*(```|~~~)")
LIST_ITEM = re.compile(r"^\s*([-*+]|\d+[.)])\s")


class Tree:
    """The files, folders and words of a source tree."""

    def __init__(self, root, skip_files=()):
        self.root = os.path.abspath(root)
        self.paths = set()  # relative paths of files and folders, "/"-separated
        self.names = set()  # their last parts
        self.words = {}  # word -> set of files holding it
        self.readmes = []
        self.extensions = set()  # the extensions of the tree's files, "cpp", "md", ...
        skipped = {os.path.abspath(f) for f in skip_files}
        for folder, dirs, files in os.walk(self.root):
            rel_folder = os.path.relpath(folder, self.root).replace(os.sep, "/")
            dirs[:] = sorted(
                d for d in dirs if not SKIPPED_DIRS.match(d) and not (rel_folder == "." and SKIPPED_TOP_DIRS.match(d))
            )
            if rel_folder != ".":
                self.paths.add(rel_folder)
                self.names.add(os.path.basename(folder))
            for name in sorted(files):
                full = os.path.join(folder, name)
                rel = name if rel_folder == "." else rel_folder + "/" + name
                self.paths.add(rel)
                self.names.add(name)
                stem, dot, extension = name.rpartition(".")
                if dot and stem:
                    self.extensions.add(extension)
                if name == "README.md":
                    self.readmes.append(rel)
                if full in skipped or not WORD_FILE.search(name):
                    continue
                try:
                    with open(full, encoding="utf-8", errors="replace") as f:
                        text = f.read()
                except OSError:
                    continue
                for word in set(re.findall(IDENTIFIER, text)):
                    self.words.setdefault(word, set()).add(rel)

    def has_path(self, readme_dir, path):
        path = path.rstrip("/")
        if not path:
            return True
        candidates = [os.path.normpath(os.path.join(readme_dir, path)).replace(os.sep, "/"),
                      os.path.normpath(path).replace(os.sep, "/")]
        glob = any(c in path for c in "*?[")
        if glob:
            if any(fnmatch.filter(self.paths, c) for c in candidates):
                return True
            if "/" not in path:
                return bool(fnmatch.filter(self.names, path))
            return any(fnmatch.fnmatch(p, "*/" + path) for p in self.paths)
        if any(c in self.paths for c in candidates):
            return True
        if "/" not in path:
            return path in self.names
        tail = "/" + path
        if any(p.endswith(tail) for p in self.paths):
            return True
        # A class's header and source named together (`common/HoplinkMessageCodec`).
        return any(p.startswith(c + ".") for c in candidates for p in self.paths) or any(
            p.rpartition(".")[0].endswith(tail) for p in self.paths
        )

    def has_word(self, word):
        return word in self.words

    def has_code_name(self, name):
        target = TARGET.match(name)
        if target and not self.has_word(name):
            # A target that the build names after its library and a source
            # (plenvia_add_fuzz, plenvia_add_bench, the test programs).
            lib, source, kind = target.group("lib", "source", "kind")
            if kind == "fuzz":
                return self.has_word(lib) and source is not None and source + "Fuzz.cpp" in self.names
            return self.has_word(lib) and source is None
        if "." in name:
            # A script's or a command's dotted name (`application.ExecuteCommand`).
            return all(self.has_word(p.lstrip("~")) for p in re.split(r"::|\.", name))
        parts = [p.lstrip("~") for p in name.split("::")]
        if any(not self.has_word(p) for p in parts):
            return False
        if len(parts) > 1:
            return bool(self.words.get(parts[0], set()) & self.words.get(parts[-1], set()))
        return True

    def has_prefix(self, prefix):
        return any(w.startswith(prefix) for w in self.words)


def looks_like_code(name):
    """A name written as code is: a capital letter, an underscore or "::"
    in it; a lower-case word is text, and so is a word in capitals without
    an underscore (`DISPLAY`, `NOT`, `R32F`: an environment variable, SQL,
    an outside library's format)."""
    if not re.search(r"[a-z]", name) and "_" not in name:
        return False
    return bool(re.search(r"[A-Z_]|::", name))


def spans(text):
    """The inline code spans of a markdown text, with their line numbers;
    code blocks are left out."""
    kept = []
    in_fence = False
    previous_blank = True
    in_indented = False
    for line in text.split("\n"):
        if FENCE.match(line):
            in_fence = not in_fence
            kept.append("")
            previous_blank = False
            continue
        if in_fence:
            kept.append("")
            continue
        indented = line.startswith("    ") or line.startswith("\t")
        if indented and (previous_blank or in_indented) and not LIST_ITEM.match(line) and not in_list(kept):
            in_indented = True
            kept.append("")
            continue
        in_indented = False
        previous_blank = not line.strip()
        kept.append(line)
    body = "\n".join(kept)
    for match in INLINE_CODE.finditer(body):
        content = match.group(2).replace("\n", " ")
        # Markdown strips one space on each side of a span that has them.
        if len(content) > 2 and content[0] == " " and content[-1] == " ":
            content = content[1:-1]
        yield body.count("\n", 0, match.start()) + 1, content.strip()


def in_list(kept_lines):
    """Whether the last paragraph before a blank line was a list item: its
    indented lines continue the item, they are no code block."""
    for line in reversed(kept_lines):
        if not line.strip():
            continue
        return bool(LIST_ITEM.match(line)) or line.startswith("  ")
    return False


def classify(span, extensions):
    """("path", text), ("code", name), ("prefix", word) or None; a file
    extension counts only when a file of the tree has it."""
    extension = EXTENSION.search(span)
    is_file_name = bool(extension) and extension.group("extension") in extensions
    if DOTTED_NAME.match(span) and not is_file_name:
        return ("code", span) if looks_like_code(span) else None
    call = None if is_file_name else CODE_NAME.match(span)
    if call:
        name = call.group("name")
        if looks_like_code(name) or "(" in span:
            return ("code", name)
        return None
    prefix = PREFIX_NAME.match(span)
    if prefix:
        return ("prefix", prefix.group("prefix")) if looks_like_code(span) else None
    if re.search(r"\s|[\"'=$<>|;,]", span) or span.startswith(("-", "/", "~", "./", "../")):
        return None
    if span.startswith(".") and "/" not in span:
        return None  # an extension (`.pos`) or a hidden file's name
    if span.startswith("*") and "/" not in span:
        return None  # an extension's pattern, such as *.cfxcfg
    if re.match(r"^build[^/]*/", span):
        return None  # a build tree's file, made by the build
    if "/" in span or is_file_name:
        if re.match(r"^[0-9]", span) or "://" in span:
            return None
        return ("path", span)
    return None


def check(root, skip_files=()):
    """The problems of every README of the tree, as "file:line: text"."""
    tree = Tree(root, skip_files)
    problems = []
    for readme in tree.readmes:
        with open(os.path.join(tree.root, readme), encoding="utf-8") as f:
            text = f.read()
        readme_dir = os.path.dirname(readme)
        for line, span in spans(text):
            kind = classify(span, tree.extensions)
            if kind is None:
                continue
            what, value = kind
            if what == "path" and not tree.has_path(readme_dir, value):
                problems.append(f"{readme}:{line}: no file or folder `{span}` in the tree")
            elif what == "code" and not tree.has_code_name(value):
                problems.append(f"{readme}:{line}: no code name `{span}` in the tree")
            elif what == "prefix" and not tree.has_prefix(value):
                problems.append(f"{readme}:{line}: no code name beginning with `{value}` in the tree")
    return problems


def self_test():
    """Runs the checker on a small tree of its own: it must report exactly
    the names that the tree lacks."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "lib", "tests"))
        os.makedirs(os.path.join(root, "build", "lib"))
        with open(os.path.join(root, "lib", "Kind.h"), "w") as f:
            f.write("namespace zyl {\nclass ImportKind { static void Register(); };\n}\n")
        os.makedirs(os.path.join(root, "lib", "fuzz"))
        with open(os.path.join(root, "lib", "fuzz", "KindFuzz.cpp"), "w") as f:
            f.write("int LLVMFuzzerTestOneInput();\n")
        with open(os.path.join(root, "lib", "CMakeLists.txt"), "w") as f:
            f.write("file(GLOB sources *.h)\nadd_library(pvlib ${sources})\n")
        with open(os.path.join(root, "build", "lib", "Removed.cmake"), "w") as f:
            f.write("set(OperationFactory 1)\n")
        with open(os.path.join(root, "lib", "README.md"), "w") as f:
            f.write("\n".join([
                "# lib",
                "",
                "`ImportKind` and `zyl::ImportKind::Register()` in `Kind.h` (`lib/Kind.h`,",
                "`tests/`); `Imp*` and `~ImportKind`; built by `pvlib` from `CMakeLists.txt`;",
                "`pvlib_Kind_fuzz` from `fuzz/KindFuzz.cpp`, `pvlib_bench`, `zyl.ImportKind.Register(x)`.",
                "Run `plenvia-city import a.gpkg`, set `File=\"x.sqlite\"`, see `--at` and",
                "`$HOME/x.txt`, `build/lib/Gone.h`, `<Name>Fuzz.cpp`, `*.gpkg`, `DISPLAY`.",
                "",
                "    `NotChecked.h` in an indented code block",
                "",
                "```",
                "`AlsoNotChecked` in a fenced block",
                "```",
                "",
                "- a list item whose continuation",
                "    names `Continued.h`",
                "",
                "Gone: `Removed.cmake`, `OperationFactory`, `Operation::Create`,",
                "`zyl::Missing`, `Gone*`, `lib/Other.h`, `other/`, `pvlib_Gone_fuzz`, `Kind`,",
                "`zyl.Missing()`.",
                "",
            ]))
        problems = check(root)
        wanted = [
            "`Continued.h`",
            "`Removed.cmake`",
            "`OperationFactory`",
            "`Operation::Create`",
            "`zyl::Missing`",
            "`Gone`",
            "`lib/Other.h`",
            "`other/`",
            "`pvlib_Gone_fuzz`",
            "`Kind`",
            "`zyl.Missing()`",
        ]
        reported = " ".join(problems)
        missing = [w for w in wanted if w not in reported]
        if missing or len(problems) != len(wanted):
            print("self-test: expected these problems:", ", ".join(wanted))
            print("self-test: got:")
            for p in problems:
                print("  " + p)
            return 1
    print(f"self-test: the {len(wanted)} missing names of the fixture were reported, and nothing else")
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    problems = check(argv[1], skip_files=[__file__])
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} name(s) in the READMEs that the tree does not hold")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
