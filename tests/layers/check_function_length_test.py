#!/usr/bin/env python3
"""The function-length check on small trees: each case writes one source file
and says which functions the check names as too long."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-function-length")


def body(lines):
    """Statements filling lines lines."""
    return "".join(f"  x += {i};\n" for i in range(lines))


def function(head, lines):
    """A function of head whose whole text, head and braces, is lines long."""
    return f"{head} {{\n{body(lines - 2)}}}\n"


# (what the case shows, the source, the names the check reports as too long)
CASES = [
    ("80 lines are allowed", function("int Short(int x)", 80), []),
    ("81 lines are not", function("int Long(int x)", 81), ["Long"]),
    ("a member defined outside its class", function("void Viewer::Draw(int x) const", 81), ["Viewer::Draw"]),
    ("a head over two lines counts from its first",
     "void Split(int a,\n           int b) {\n" + body(78) + "}\n", ["Split"]),
    ("a member defined in its class",
     "class Box {\n public:\n  int x_ = 0;\n" + function("  void Fill()", 81) + "};\n", ["Fill"]),
    ("inside namespaces", "namespace a {\nnamespace {\n" + function("void Hidden()", 81) + "}\n}\n", ["Hidden"]),
    ("inside extern \"C\"", 'extern "C" {\n' + function("int Entry(const char* data)", 81) + "}\n", ["Entry"]),
    ("a lambda's lines are the function's",
     "void Outer() {\n  auto f = [&] {\n" + body(78) + "  };\n}\n", ["Outer"]),
    ("a lambda at namespace scope is no function of its own",
     "const auto kHelper = [](int x) {\n" + body(90) + "  return x;\n};\n", []),
    ("a long table is no function",
     "const int kCases[] = {\n" + "".join(f"  {i},\n" for i in range(100)) + "};\n", []),
    ("a long enum is no function", "enum class Step {\n" + "".join(f"  k{i},\n" for i in range(100)) + "};\n", []),
    ("a constructor's initialisers, braces among them",
     function("Box::Box(int a) : a_(a), b_{a, 2}, c_()", 81), ["Box::Box"]),
    ("a default argument in braces", function("void Fill(Options options = {}, int n = 0)", 81), ["Fill"]),
    ("qualifiers and a trailing return type", function("auto Size() const noexcept -> std::size_t", 81), ["Size"]),
    ("an operator", function("bool operator==(const Box& a, const Box& b)", 81), ["operator__"]),
    ("a template", function("template <typename T>\nT Largest(const std::vector<T>& values)", 81), ["Largest"]),
    ("braces in comments and strings do not count",
     "void Quoted() {\n  // }\n  /* } */\n  const char* s = \"}\";\n  char c = '}';\n" + body(70) + "}\n"
     + function("void After()", 81), ["After"]),
    ("a raw string is one token", 'const char* kText = R"(\n}\n)";\n' + function("void Later()", 81), ["Later"]),
    ("a macro line is left out", "#define OPEN {\n" + function("void Macro()", 81), ["Macro"]),
    ("two functions, one long", function("void A()", 10) + function("void B()", 90), ["B"]),
]


def run_check(source, *options):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "src", "viewer"))
        with open(os.path.join(root, "src", "viewer", "case.cpp"), "w", encoding="utf-8") as out:
            out.write(source)
        return subprocess.run([sys.executable, CHECK, root, *options], capture_output=True, text=True, check=False)


def named(output):
    """The function names the check reported as too long."""
    return [line.split(": ")[1].split(" is ")[0] for line in output.splitlines() if " lines, more than " in line]


class FunctionLengthCheck(unittest.TestCase):
    def test_cases(self):
        for what, source, expected in CASES:
            with self.subTest(what):
                result = run_check(source)
                self.assertEqual(named(result.stdout), expected, result.stdout + result.stderr)
                self.assertEqual(result.returncode, 1 if expected else 0, result.stdout + result.stderr)

    def test_the_report_names_the_file_and_line(self):
        result = run_check("\n\n" + function("void Long()", 81))
        self.assertIn("src/viewer/case.cpp:3: Long is 81 lines, more than 80", result.stdout)

    def test_an_allowed_long_function_is_reported_and_passes(self):
        result = run_check(function("void Long()", 81), "--allow", "Long")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("Long is 81 lines (allowed until it is split)", result.stdout)

    def test_an_allowed_name_that_is_short_fails(self):
        result = run_check(function("void Long()", 20), "--allow", "Long")
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("take it off the list", result.stdout)

    def test_the_limit_can_be_set(self):
        self.assertEqual(named(run_check(function("void Medium()", 41), "--max", "40").stdout), ["Medium"])


if __name__ == "__main__":
    unittest.main()
