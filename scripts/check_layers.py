#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own, when the pure code
includes Qt, or when the design core includes the JSON library (only persist/ and the programs
read and write file formats).

The pure code is layered bottom up; a file may include its own layer and the ones below it.
The train solver sits on both sides of the geometry pass: the pair, planetary and wheel-set
records are built by the pass, and the solution over the whole document (placement,
kinematics, clock, loads, lost motion, read-outs) reads the pass's result.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# (path prefix, rank); the longest matching prefix wins.
LAYERS = [
    ("core/common/", 0),
    ("core/units/", 0),
    ("core/document/", 1),
    ("core/geometry/", 2),
    ("core/catalogues/", 2),
    ("core/solver/mesh_pair", 3),
    ("core/solver/planetary", 3),
    ("core/solver/wheel_sets", 3),
    ("core/solver/forms", 3),
    ("core/pass/", 4),
    ("core/solver/", 5),
    ("views/scene/", 6),
    ("persist/", 6),
    ("export/", 7),
    ("views/qt/", 8),
    ("ui/", 9),
    ("shell/", 10),
    ("apps/", 11),
]
PURE_MAX = 7  # ranks up to here are pure C++: no Qt

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def rank(path: str):
    best = None
    for prefix, r in LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, r)
    return best[1] if best else None


def main() -> int:
    faults = []
    for source in sorted(ROOT.rglob("*")):
        if source.suffix not in (".h", ".cpp") or "build" in source.relative_to(ROOT).parts[0]:
            continue
        own_path = source.relative_to(ROOT).as_posix()
        own = rank(own_path)
        if own is None:
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if own <= PURE_MAX and re.match(r"Q[A-Z]|Qt", target):
                faults.append(f"{own_path}:{number}: pure code includes Qt header {target}")
                continue
            if own_path.startswith("core/") and target.startswith("nlohmann/"):
                faults.append(f"{own_path}:{number}: the core includes the JSON header {target}")
                continue
            theirs = rank(target)
            if theirs is not None and theirs > own:
                faults.append(f"{own_path}:{number}: includes {target} from a higher layer")
    for fault in faults:
        print(fault)
    print(f"layer check: {len(faults)} include fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
