#!/usr/bin/env python3
"""The tests that a run of CTest skipped, for a run in another build.

Reads the JUnit report of the run (ctest --output-junit) and the tests of
its build folder (ctest --show-only=json-v1), and prints three lines: the
test programs that hold a skipped test (CMake targets), a CTest regular
expression that picks those tests out in another build of the same sources,
and how many tests it picks.
A test is picked by its GoogleTest name: CTest's name of a test with a
parameter also prints the parameter, which may differ from build to build.
Prints nothing when no test was skipped.
"""

import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET


def cmake_regex_escape(text):
    return "".join("\\" + c if c in "^$.[]*+?()|\\" else c for c in text)


def main():
    build, report = sys.argv[1], sys.argv[2]
    skipped = set()
    for case in ET.parse(report).getroot().iter("testcase"):
        mark = case.find("skipped")
        if mark is not None and "SKIP_REGULAR_EXPRESSION" in mark.get("message", ""):
            skipped.add(case.get("name"))
    if not skipped:
        return
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    targets, names = set(), set()
    for test in json.loads(listing.stdout)["tests"]:
        if test["name"] not in skipped:
            continue
        command = test["command"]
        targets.add(os.path.basename(command[0]))
        gtest = next(a for a in command if a.startswith("--gtest_filter="))
        names.add(gtest[len("--gtest_filter="):])
    print(" ".join(sorted(targets)))
    print("^(" + "|".join(cmake_regex_escape(n) for n in sorted(names)) + ")(  #.*)?$")
    print(len(names))


if __name__ == "__main__":
    main()
