#!/usr/bin/env python3
"""The layer check run on small trees of its own: each planted fault is reported, and a clean
tree passes."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"


def run(files):
    """Writes `files` (path -> text) into a fresh root and runs the check there."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            target = pathlib.Path(root, path)
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), "--root", root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


CLEAN = {
    "core/common/point.h": "#pragma once\n",
    "core/document/document.h": '#include "core/common/point.h"\n',
    "core/solver/train.h": '#include "core/document/document.h"\n#include <vector>\n',
    "scene/compose.h": '#include "core/solver/train.h"\n',
    "desktop/stage/stage.h": '#include <QWidget>\n#include "scene/compose.h"\n',
    "tests/core/anything_test.cpp": '#include "desktop/stage/stage.h"\n',
}


class LayerCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn("0 fault(s)", out)

    def test_planted_faults_are_reported(self):
        cases = [
            ("upward", {"core/document/editing.h": '#include "core/solver/train.h"\n'},
             "core/document/editing.h:1: core/document/ includes core/solver/train.h from a "
             "higher layer"),
            ("sideways", {"persist/store.h": '#include "scene/compose.h"\n'},
             "persist/ includes scene/compose.h from beside it in its layer"),
            ("Qt in pure code", {"scene/paint.cpp": "#include <QPainter>\n"},
             "scene/ is free of Qt but includes QPainter"),
            ("Qt in the rules", {"desktop/rules/menu.cpp": "#include <QString>\n"},
             "desktop/rules/ is free of Qt but includes QString"),
            ("JSON in the core", {"core/document/io.cpp": "#include <nlohmann/json.hpp>\n"},
             "the core includes the JSON header nlohmann/json.hpp"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run({**CLEAN, **extra})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_cycle_between_folders_is_reported(self):
        code, out = run({
            **CLEAN,
            "core/mesh/pair.h": '#include "core/pass/pass.h"\n',
            "core/pass/pass.h": '#include "core/mesh/pair.h"\n',
        })
        self.assertEqual(code, 1, out)
        self.assertIn("folders include each other: core/mesh -> core/pass -> core/mesh", out)


if __name__ == "__main__":
    unittest.main()
