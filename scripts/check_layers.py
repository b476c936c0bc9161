#!/usr/bin/env python3
"""Checks that the source folders form layers: each folder may include its own headers and
those of the folders in layers below it, never of a layer above or of another folder in its own
layer; the include graph between folders has no cycle; the pure code and the desktop program's
rules never include Qt; and the design core never includes the JSON library (only persist/ and
the programs read and write file formats).

    python3 scripts/check_layers.py [--root DIR]

Prints one line per fault and a summary; exits 1 when there is a fault.
"""
import argparse
import pathlib
import re
import sys

# Bottom up: each row is one layer, its folders side by side. A source belongs to the longest
# folder that holds it; folders not listed (tests, benchmarks, fuzz targets) are not checked.
LAYERS = [
    ["core/common", "core/units"],
    ["core/document"],
    ["core/geometry"],
    ["core/catalogues"],
    ["core/mesh"],
    ["core/pass"],
    ["core/solver"],
    ["persist", "scene"],
    ["solids"],
    ["export"],
    ["desktop/rules"],
    ["desktop/state"],
    ["desktop/fields"],
    ["desktop/stage"],
    ["desktop/view3d"],
    ["desktop/panel"],
    ["desktop/shell"],
    ["apps/dentara-cli", "apps/dentara"],
]
# Folders that never include Qt: everything below desktop/, and the desktop program's rules.
QT_FREE = {f for row in LAYERS[: LAYERS.index(["desktop/rules"]) + 1] for f in row}
QT_FREE.add("apps/dentara-cli")

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
QT_HEADER = re.compile(r"Q[A-Z]|Qt")


def folder_of(path: str):
    """The listed folder that holds `path` (a path from the root), or None."""
    best = None
    for row in LAYERS:
        for folder in row:
            if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
                best = folder
    return best


def rank_of(folder: str) -> int:
    return next(i for i, row in enumerate(LAYERS) if folder in row)


def find_cycles(graph):
    """Each cycle of the folder graph once, as a list of folders (Tarjan's strongly connected
    components of more than one folder)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check(root: pathlib.Path):
    faults = []
    graph = {}
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        own_path = source.relative_to(root).as_posix()
        if own_path.split("/")[0].startswith("build"):
            continue
        own = folder_of(own_path)
        if own is None:
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            where = f"{own_path}:{number}"
            if own in QT_FREE and QT_HEADER.match(target):
                faults.append(f"{where}: {own}/ is free of Qt but includes {target}")
                continue
            if own.startswith("core/") and target.startswith("nlohmann/"):
                faults.append(f"{where}: the core includes the JSON header {target}")
                continue
            theirs = folder_of(target)
            if theirs is None or theirs == own:
                continue
            graph.setdefault(own, set()).add(theirs)
            if rank_of(theirs) > rank_of(own):
                faults.append(f"{where}: {own}/ includes {target} from a higher layer")
            elif rank_of(theirs) == rank_of(own):
                faults.append(f"{where}: {own}/ includes {target} from beside it in its layer")
    for cycle in find_cycles(graph):
        faults.append("folders include each other: " + " -> ".join(cycle + cycle[:1]))
    return faults


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    faults = check(parser.parse_args().root.resolve())
    for fault in faults:
        print(fault)
    print(f"layer check: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
