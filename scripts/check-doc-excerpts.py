#!/usr/bin/env python3
"""Checks that the code excerpts of the docs are their files' own lines.

Usage: check-doc-excerpts.py <repository root>

A fenced block right after a line "<!-- from <path> -->" (the path from the
repository's top) must appear in that file as consecutive lines, so that an
example in a page cannot drift from the file that runs. Exit status 1 with
each block that does not, 0 otherwise.
"""
import os
import re
import sys

MARKER = re.compile(r"^<!-- from (\S+) -->\s*$")


def blocks(lines):
    """(path, line number, block lines) for every marked fenced block."""
    i = 0
    while i < len(lines):
        marker = MARKER.match(lines[i])
        if marker is None:
            i += 1
            continue
        start = i + 1
        if start >= len(lines) or not lines[start].startswith("```"):
            yield marker.group(1), i + 1, None
            i += 1
            continue
        end = start + 1
        while end < len(lines) and not lines[end].startswith("```"):
            end += 1
        yield marker.group(1), i + 1, lines[start + 1:end]
        i = end + 1


def contains(haystack, needle):
    if not needle:
        return True
    for i in range(len(haystack) - len(needle) + 1):
        if haystack[i:i + len(needle)] == needle:
            return True
    return False


def main(root):
    failures = []
    docs = os.path.join(root, "docs")
    pages = [os.path.join(docs, name) for name in sorted(os.listdir(docs)) if name.endswith(".md")]
    checked = 0
    for page in pages:
        with open(page, encoding="utf-8") as f:
            lines = [line.rstrip() for line in f.read().splitlines()]
        for path, number, block in blocks(lines):
            where = "%s:%d" % (os.path.relpath(page, root), number)
            if block is None:
                failures.append("%s: the marker for %s is not followed by a fenced block" % (where, path))
                continue
            source = os.path.join(root, path)
            if not os.path.isfile(source):
                failures.append("%s: %s is no file of the repository" % (where, path))
                continue
            with open(source, encoding="utf-8") as f:
                text = [line.rstrip() for line in f.read().splitlines()]
            if not contains(text, block):
                failures.append("%s: the excerpt is not the lines of %s (its first line: %r)" %
                                (where, path, block[0] if block else ""))
            checked += 1
    for failure in failures:
        print(failure)
    print("doc excerpts: %d checked, %d drifted" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
