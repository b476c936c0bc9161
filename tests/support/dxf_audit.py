"""Reads a DXF file with ezdxf's recovery loader and prints what its audit found, as JSON.

Usage: /usr/bin/python3 dxf_audit.py FILE
Prints {"errors": [...], "fixes": [...], "layers": [...], "entities": {type: count}}; exits 0
whenever the file could be read at all.
"""
import json
import sys
from collections import Counter

from ezdxf import recover


def main() -> int:
    doc, auditor = recover.readfile(sys.argv[1])
    # The recovery loader has audited the document already; a second audit catches anything
    # that only shows once the loader's own repairs are in place.
    second = doc.audit()
    report = {
        "errors": [str(e.message) for e in auditor.errors + second.errors],
        "fixes": [str(f.message) for f in auditor.fixes + second.fixes],
        "layers": [layer.dxf.name for layer in doc.layers],
        "entities": Counter(e.dxftype() for e in doc.modelspace()),
        "version": doc.dxfversion,
    }
    print(json.dumps(report))
    return 0


if __name__ == "__main__":
    sys.exit(main())
