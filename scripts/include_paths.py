"""Where an #include lands, as the compiler finds it.

Shared by scripts/check-layers and scripts/check-inline, so that no spelling of
an include walks around them: quoted and angle-bracket includes, paths
relative to the including file, and paths with "." or ".." in them all resolve
to the one file the build would read.

The include folders are read from the CMake files of the checked tree (the
root's CMakeLists.txt and those below src/ and tools/): every folder of
`include_directories` and `target_include_directories` that lies inside the
tree, in the order the files give them. Folders named through another variable
(a library's headers) lie outside the tree and are left out.

A quoted include is looked for beside the including file first, then in the
include folders; an angle-bracket include in the include folders only. The
first folder that holds the file wins. When no folder holds it (a header the
tree does not have yet, or a library header), the include is placed where the
compiler would look first: beside the including file for a path that starts
with "./" or "../", else in the first include folder; the caller then decides
from that path whether it is the tree's own.
"""
import os
import re

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:/\*.*?\*/\s*)*([<"])([^>"]+)[>"]')
DIRECTIVE = re.compile(r"\b(?:target_)?include_directories\s*\(([^)]*)\)", re.I | re.S)
KEYWORDS = {"SYSTEM", "BEFORE", "AFTER", "PUBLIC", "PRIVATE", "INTERFACE"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def cmake_files(root):
    """The CMake files whose include folders reach the checked sources."""
    files = [os.path.join(root, "CMakeLists.txt")]
    for top in ("src", "tools"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            files += [os.path.join(folder, name) for name in sorted(names)
                      if name == "CMakeLists.txt" or name.endswith(".cmake")]
    return [path for path in files if os.path.isfile(path)]


def include_dirs(root):
    """The include folders inside root, in the order the CMake files give them."""
    root = os.path.abspath(root)
    found = []
    for path in cmake_files(root):
        here = os.path.dirname(path)
        with open(path, encoding="utf-8", errors="replace") as stream:
            text = re.sub(r"#[^\n]*", "", stream.read())
        for match in DIRECTIVE.finditer(text):
            words = match.group(1).split()
            if match.group(0).lower().startswith("target_"):
                words = words[1:]  # the target's name
            for word in words:
                word = word.strip('"')
                if word in KEYWORDS or not word:
                    continue
                for name, value in (("CMAKE_CURRENT_SOURCE_DIR", here), ("CMAKE_CURRENT_LIST_DIR", here),
                                    ("PROJECT_SOURCE_DIR", root), ("CMAKE_SOURCE_DIR", root)):
                    word = word.replace("${%s}" % name, value)
                if "${" in word or "$<" in word:
                    continue  # another variable or a generator expression: not the tree's folder
                folder = os.path.normpath(os.path.join(here, word))
                if (folder == root or folder.startswith(root + os.sep)) and folder not in found:
                    found.append(folder)
    return found


def includes(text):
    """(line number, "<" or '"', the name) of each #include in text."""
    result = []
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            result.append((number, match.group(1), match.group(2).strip()))
    return result


def resolve(dirs, including, form, name):
    """The absolute, normalised path the include of name in the file including reads."""
    beside = os.path.dirname(os.path.abspath(including))
    folders = ([beside] if form == '"' else []) + list(dirs)
    for folder in folders:
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return candidate
    if form == '"' and (name.startswith("./") or name.startswith("../")):
        return os.path.normpath(os.path.join(beside, name))
    if dirs:
        return os.path.normpath(os.path.join(dirs[0], name))
    return os.path.normpath(os.path.join(beside, name))


def relative(root, path):
    """path below root in "/" form, or None when it lies outside."""
    root = os.path.abspath(root)
    path = os.path.abspath(path)
    if path != root and not path.startswith(root + os.sep):
        return None
    return os.path.relpath(path, root).replace(os.sep, "/")


def source_files(root, tops=("src", "tools")):
    """Every C++ source and header below the given top folders of root, sorted."""
    result = []
    for top in tops:
        for folder, subfolders, names in os.walk(os.path.join(root, top)):
            subfolders.sort()
            result += [os.path.join(folder, name) for name in sorted(names) if name.endswith(SOURCE_SUFFIXES)]
    return result
