#!/usr/bin/env python3
"""Checks that every #include of the program's code follows the CMake target graph.

Each source file belongs to the target whose add_library/add_executable lists it (a header to
the target of the source of the same name, or to the target named in HEADER_TARGETS). A file
may include the headers of its own target and of the targets it links, directly or through
them, and nothing else: a target that includes a header of a target above it or beside it
that it does not link fails here, even when the build happens to find the header. The
third-party libraries stay at their edges (EXTERNAL).

Usage: check_includes.py SOURCE_DIR [--plant FILE=HEADER ...]
--plant adds an include to FILE as if it were written there, to show that the check fails.
"""
import os
import re
import sys

FOLDERS = ["engine", "output", "export", "generators", "inspect", "cli", "ui"]

# Headers without a source file of the same name.
HEADER_TARGETS = {
    "engine/Glyph.h": "tessarine_engine",  # RenderGlyph.cpp
    "engine/Pack.h": "tessarine_pack",
    "engine/Transform.h": "tessarine_core",
    "inspect/LabelFont.h": "tessarine_inspect",
    "engine/ReportKeys.h": "tessarine_core",
    "export/Writers.h": "tessarine_export",
    "engine/font/Blend.h": "tessarine_engine",
    "engine/font/FixedPoint.h": "tessarine_engine",
    "cli/Commands.h": "tessarine_cli_commands",
}

# Third-party headers (by the start of the name in <...>) and the only targets that may use
# them.
EXTERNAL = {
    "ft2build.h": {"tessarine_engine"},
    "freetype/": {"tessarine_engine"},
    "fontconfig/": {"tessarine_engine"},
    "png.h": {"tessarine_output"},
    "CLI/": {"tessarine_cli_commands", "tessarine-cli"},
    "Q": {"tessarine_ui", "tessarine"},
}

# The build's own generated header, which every target may include.
GENERATED = {"tessarine/Version.h"}


def read_cmake(source_dir):
    """Targets of the program: {name: (folder, [source paths])} and {name: [linked names]}."""
    sources, links = {}, {}
    for folder in FOLDERS:
        path = os.path.join(source_dir, folder, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        text = re.sub(r"#[^\n]*", "", open(path, encoding="utf-8").read())
        for command, body in re.findall(
                r"\b(add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", text):
            words = body.split()
            name, rest = words[0], words[1:]
            if command == "target_link_libraries":
                links.setdefault(name, []).extend(
                    w for w in rest if w not in ("PUBLIC", "PRIVATE", "INTERFACE"))
            else:
                files = [w for w in rest if w not in ("STATIC", "SHARED", "OBJECT")
                         and not w.startswith("$")]
                sources[name] = (folder, [folder + "/" + f for f in files])
    return sources, links


def closure(name, links, known):
    seen, stack = set(), [name]
    while stack:
        for linked in links.get(stack.pop(), []):
            if linked in known and linked not in seen:
                seen.add(linked)
                stack.append(linked)
    return seen


def main(argv):
    source_dir = argv[1]
    planted = [a.split("=", 1) for a in argv[3::2]] if "--plant" in argv else []
    sources, links = read_cmake(source_dir)
    owner = {}
    for name, (_, files) in sources.items():
        for f in files:
            owner[f] = name
    for f, name in list(owner.items()):
        stem, ext = os.path.splitext(f)
        if ext == ".cpp":
            owner.setdefault(stem + ".h", name)
    owner.update(HEADER_TARGETS)
    allowed = {name: closure(name, links, sources) | {name} for name in sources}

    faults = []
    files = []
    for folder in FOLDERS:
        for at, _, names in os.walk(os.path.join(source_dir, folder)):
            below = os.path.relpath(at, source_dir).replace(os.sep, "/")
            files += [(folder, below + "/" + n) for n in names if n.endswith((".h", ".cpp"))]
    for folder, f in sorted(files):
        target = owner.get(f)
        if target is None:
            faults.append(f"{f}: belongs to no target (list it in {folder}/CMakeLists.txt)")
            continue
        text = open(os.path.join(source_dir, f), encoding="utf-8").read()
        includes = re.findall(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', text, re.M)
        includes += [('"', header) for at, header in planted if at == f]
        for kind, header in includes:
            if kind == "<":
                for prefix, users in EXTERNAL.items():
                    if header.startswith(prefix) and target not in users:
                        faults.append(f"{f} ({target}) includes <{header}>, which only "
                                      f"{', '.join(sorted(users))} may use")
                continue
            if header in GENERATED:
                continue
            header_target = owner.get(header)
            if header_target is None:
                faults.append(f"{f} ({target}) includes \"{header}\", which belongs to no "
                              "target")
            elif header_target not in allowed[target]:
                faults.append(f"{f} ({target}) includes \"{header}\" of {header_target}, "
                              "which it does not link")
    for fault in faults:
        print("forbidden include: " + fault)
    if faults:
        return 1
    print(f"every include follows the target graph ({len(owner)} files, {len(sources)} targets)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
