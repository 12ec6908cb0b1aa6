#!/usr/bin/env python3
"""Checks that every #include of the program's code follows the CMake target graph, and that
the folders are the targets: a target's files lie in its own folder, and a folder holds one
library (beside which only the program's executable of that library may stand).

Each source file belongs to the target whose add_library/add_executable lists it (a header to
the target of the source of the same name, or to the target named in HEADER_TARGETS). A file
may include the headers of its own target and of the targets it links, directly or through
them, and nothing else: a target that includes a header of a target above it or beside it
that it does not link fails here, even when the build happens to find the header. The
third-party libraries stay at their edges (EXTERNAL).

Usage: check_includes.py SOURCE_DIR [--plant FILE=HEADER | --plant-source TARGET=FILE ...]
--plant adds an include to FILE as if it were written there, --plant-source a source to
TARGET's list as if its CMakeLists named it, to show that the checks fail.
"""
import os
import re
import sys

FOLDERS = ["engine", "output", "export", "generators", "inspect", "cli", "ui"]

# Headers without a source file of the same name.
HEADER_TARGETS = {
    "engine/font/Glyph.h": "tessarine_font",  # RenderGlyph.cpp
    "engine/pack/Pack.h": "tessarine_pack",
    "engine/Transform.h": "tessarine_core",
    "inspect/LabelFont.h": "tessarine_inspect",
    "engine/ReportKeys.h": "tessarine_core",
    "export/Writers.h": "tessarine_export",
    "engine/font/Blend.h": "tessarine_font",
    "engine/font/FixedPoint.h": "tessarine_font",
    "engine/font/FontTypes.h": "tessarine_font",
    "cli/Commands.h": "tessarine_cli_commands",
}

# Third-party headers (by the start of the name in <...>) and the only targets that may use
# them.
EXTERNAL = {
    "ft2build.h": {"tessarine_font"},
    "freetype/": {"tessarine_font"},
    "fontconfig/": {"tessarine_font"},
    "png.h": {"tessarine_output"},
    "CLI/": {"tessarine_cli_commands", "tessarine-cli"},
    "Q": {"tessarine_ui", "tessarine"},
}

# The build's own generated header, which every target may include.
GENERATED = {"tessarine/Version.h"}


def read_cmake(source_dir):
    """Targets of the program: {name: (folder, [source paths])} and {name: [linked names]}.
    Each folder's CMakeLists and those of its subfolders are read; a subfolder's target lists
    its files relative to the subfolder."""
    sources, links, libraries = {}, {}, set()
    for top in FOLDERS:
        for at, _, names in os.walk(os.path.join(source_dir, top)):
            if "CMakeLists.txt" not in names:
                continue
            folder = os.path.relpath(at, source_dir).replace(os.sep, "/")
            text = re.sub(r"#[^\n]*", "", open(os.path.join(at, "CMakeLists.txt"),
                                                 encoding="utf-8").read())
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
                    if command == "add_library":
                        libraries.add(name)
    return sources, links, libraries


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
    options = list(zip(argv[2::2], argv[3::2]))
    planted = [v.split("=", 1) for o, v in options if o == "--plant"]
    sources, links, libraries = read_cmake(source_dir)
    for o, v in options:
        if o == "--plant-source":
            name, f = v.split("=", 1)
            sources[name][1].append(f)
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
    # Folders that are the targets.
    by_folder = {}
    for name, (folder, files) in sources.items():
        by_folder.setdefault(folder, []).append(name)
        for f in files:
            if os.path.dirname(f) != folder:
                faults.append(f"misplaced file: {f}: listed by {name} of {folder}/ but lies in another folder")
    for folder, names in sorted(by_folder.items()):
        held = sorted(n for n in names if n in libraries)
        if len(held) > 1:
            faults.append(f"misplaced target: {folder}/ holds {len(held)} libraries ({', '.join(held)}); give each "
                          "its own folder")
    for header, name in HEADER_TARGETS.items():
        if name in sources and os.path.dirname(header) != sources[name][0]:
            faults.append(f"misplaced file: {header}: given to {name} of {sources[name][0]}/ but lies in another "
                          "folder")
    files = []
    for folder in FOLDERS:
        for at, _, names in os.walk(os.path.join(source_dir, folder)):
            below = os.path.relpath(at, source_dir).replace(os.sep, "/")
            files += [(folder, below + "/" + n) for n in names if n.endswith((".h", ".cpp"))]
    for folder, f in sorted(files):
        target = owner.get(f)
        if target is None:
            faults.append(f"forbidden include: {f}: belongs to no target (list it in {folder}/CMakeLists.txt)")
            continue
        text = open(os.path.join(source_dir, f), encoding="utf-8").read()
        includes = re.findall(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', text, re.M)
        includes += [('"', header) for at, header in planted if at == f]
        for kind, header in includes:
            if kind == "<":
                for prefix, users in EXTERNAL.items():
                    if header.startswith(prefix) and target not in users:
                        faults.append(f"forbidden include: {f} ({target}) includes <{header}>, which only "
                                      f"{', '.join(sorted(users))} may use")
                continue
            if header in GENERATED:
                continue
            header_target = owner.get(header)
            if header_target is None:
                faults.append(f"forbidden include: {f} ({target}) includes \"{header}\", which belongs to no "
                              "target")
            elif header_target not in allowed[target]:
                faults.append(f"forbidden include: {f} ({target}) includes \"{header}\" of {header_target}, "
                              "which it does not link")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"every include follows the target graph ({len(owner)} files, {len(sources)} targets)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
