#!/usr/bin/env python3
"""Fails when a relative link in README.md or a page under docs/ (or a
README.md under Samples/) points at a file or folder that does not exist,
or at a heading its page does not have.

Usage: check-links.py SOURCE_ROOT
"""
import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*```")


def pages(root):
    yield os.path.join(root, "README.md")
    for top in ("docs", "Samples"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(".md"):
                    yield os.path.join(folder, name)


def anchors(path):
    """GitHub-style anchors of a Markdown page's headings."""
    found = set()
    with open(path, encoding="utf-8") as f:
        fenced = False
        for line in f:
            if FENCE.match(line):
                fenced = not fenced
            elif not fenced and line.startswith("#"):
                title = line.lstrip("#").strip().lower()
                title = re.sub(r"[^\w\- ]", "", title).replace(" ", "-")
                found.add(title)
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    broken = []
    for page in pages(root):
        if not os.path.exists(page):
            continue
        with open(page, encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r"```.*?```", "", text, flags=re.S)
        for target in LINK.findall(text):
            if re.match(r"^[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            where = os.path.relpath(page, root)
            if not os.path.exists(resolved):
                broken.append(f"{where}: link to '{target}': no such file or folder")
            elif anchor and resolved.endswith(".md") and anchor not in anchors(resolved):
                broken.append(f"{where}: link to '{target}': the page has no heading '#{anchor}'")
    for line in broken:
        print(line)
    if broken:
        print(f"{len(broken)} broken link(s)")
        return 1
    print("every link resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
