#!/usr/bin/env python3
"""The viewer-state check on small trees: each case writes one line into a
file and says whether the check lets it through or names it."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-viewer-state")

# (the file, its line, the fault the check reports or None)
CASES = [
    ("src/search/find.cpp", "const ViewerState& v = viewer_.state();", None),
    ("src/search/find.cpp", "ViewerState const& v = viewer_.state();", None),
    ("src/search/find.cpp", "const int rows = viewer_.state().screenRows;", None),
    ("src/search/find.cpp", "if (viewer_.state().firstLine == 1) return;", None),
    ("src/search/find.cpp", "state.searchText.assign(typed);", None),
    ("src/search/find.cpp", "viewer_.ScrollTo(12);", None),
    ("src/search/find.cpp", "ViewerState& v = viewer_.state();", "a ViewerState reference or pointer"),
    ("src/search/find.cpp", "ViewerState* v = &viewer_.state();", "a ViewerState reference or pointer"),
    ("src/menus/menu.cpp", "viewer_.state().firstLine = 4;", "a field of the viewer's state written"),
    ("src/menus/menu.cpp", "viewer.state().columnOffset += 8;", "a field of the viewer's state written"),
    ("src/menus/menu.cpp", "++viewer_.state().firstLine;", "a field of the viewer's state written"),
    ("src/menus/menu.cpp", "viewer_.state().firstLine--;", "a field of the viewer's state written"),
    ("src/menus/menu.cpp", "viewer_.state().helpFilePath.assign(path);", "a field of the viewer's state written"),
    ("src/output/out.cpp", "auto& s = const_cast<ViewerState&>(viewer_.state());", "a const_cast of the viewer's state"),
    ("src/output/out.cpp", "ViewerTestAccess::State(viewer_).lineCount = 0;", "the tests' access to the viewer's state"),
    ("src/frame/run.cpp", "viewer.state.firstLine = 1;", "the viewer's state as a public field"),
    ("tools/selfdoc/preview.cpp", "viewer.state().lineCount = 3;", "a field of the viewer's state written"),
    ("src/viewer/marks.cpp", "ViewerState& s = state_;", None),
    ("tests/viewer/marks_test.cpp", "h.state().firstLine = 4;", None),
    ("src/search/find.cpp", "// viewer_.state().firstLine = 4;", None),
    ("src/search/find.cpp", 'const char* text = "viewer.state().firstLine = 4";', None),
    # The screen, the services and the document from above.
    ("src/search/find.cpp", "viewer_.port().PutAttrs(x, row, attr, 1);", None),
    ("src/search/find.cpp", "const Document& image = viewer_.document();", None),
    ("src/search/find.cpp", "viewer_.screen().video.PutAttrs(x, row, attr, 1);",
     "the viewer's whole screen, services or document from above"),
    ("src/output/out.cpp", "Printer& printer = viewer.services().printer;",
     "the viewer's whole screen, services or document from above"),
    ("src/launch/run.cpp", "Screen& screen = viewer_ -> screen();",
     "the viewer's whole screen, services or document from above"),
    ("src/frame/run_viewer.cpp", "if (viewer.image().menuEntryCount() > 0) return;",
     "the viewer's whole screen, services or document from above"),
    ("tools/selfdoc/preview.cpp", "viewer.services().process.Exit(0);",
     "the viewer's whole screen, services or document from above"),
    ("src/menus/menu.cpp", "Document& image = const_document;", "a writable Document reference"),
    ("src/menus/menu.cpp", "void Pad(Document &image);", "a writable Document reference"),
    ("src/menus/menu.cpp", "void Pad(const Document& image);", None),
    ("src/menus/menu.cpp", "void Pad(const selfdoc::Document& image);", None),
    ("src/frame/entry_sequence.cpp", "void Place(Document& document);", None),
    ("src/viewer/viewer.h", "  Screen& screen() { return screen_; }",
     "the viewer handing out its screen, services or document to change"),
    ("src/viewer/viewer.h", "  Document& image() { return image_; }",
     "the viewer handing out its screen, services or document to change"),
    ("src/viewer/viewer.h", "  Keyboard &keyboard() { return screen_.keyboard; }",
     "the viewer handing out its screen, services or document to change"),
    ("src/viewer/viewer.h", "  const Document& document() const { return image_; }", None),
    ("src/viewer/viewer.h", "  Viewer(Services& services, Screen& screen, const Document& image);", None),
    ("src/viewer/viewer.h", "  Services& services_;", None),
    ("src/viewer/layout.cpp", "Screen& screen = screen_;", None),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckViewerStateTest(unittest.TestCase):
    def test_cases(self):
        for path, line, fault in CASES:
            with self.subTest(path=path, line=line):
                result = run_check({path: line + "\n"})
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertEqual(result.stdout, "")
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(f"{path}:1: {fault}", result.stdout)


if __name__ == "__main__":
    unittest.main()
