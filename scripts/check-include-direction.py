#!/usr/bin/env python3
"""Checks that every #include "..." of the program's folders runs the way
scripts/include-direction.txt allows, and that every folder there says what
it owns in a README.md. Prints each include that runs against the table,
with its file and line, and fails when there is one.

    python3 scripts/check-include-direction.py [source folder]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cc", ".cpp")


def read_table(path):
    allowed, window_header, window_folders = {}, None, set()
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            head, _, rest = line.partition(":")
            words = head.split()
            if words[0] == "window" and len(words) == 2:
                window_header, window_folders = words[1], set(rest.split())
            elif len(words) == 1:
                allowed[words[0]] = set(rest.split())
            else:
                sys.exit(f"{path}:{number}: cannot read this line")
    return allowed, window_header, window_folders


def circle_in(allowed):
    """A circle of folders in the table, or None."""
    state = {}

    def visit(folder, trail):
        state[folder] = "open"
        for lower in sorted(allowed.get(folder, ())):
            if state.get(lower) == "open":
                return trail[trail.index(lower):] + [lower] if lower in trail else trail + [lower]
            if lower not in state:
                found = visit(lower, trail + [lower])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in sorted(allowed):
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


def folder_of(include, including_file, root):
    # A name without a folder, or one that lies beside the including file
    # (orvimg/scan/..., host/gimp-plugin/...), stays in the including folder.
    beside = os.path.join(os.path.dirname(including_file), include)
    if "/" not in include or os.path.exists(os.path.join(root, beside)):
        return None
    return include.split("/", 1)[0]


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), os.pardir))
    table = os.path.join(root, "scripts", "include-direction.txt")
    allowed, window_header, window_folders = read_table(table)
    problems = []

    circle = circle_in(allowed)
    if circle:
        problems.append(f"{os.path.relpath(table, root)}: the folders include each other in a circle: {' -> '.join(circle)}")
    for folder in sorted(allowed):
        if not os.path.isfile(os.path.join(root, folder, "README.md")):
            problems.append(f"{folder}/README.md: missing; each folder says what it owns and may include")

    checked = 0
    for folder in sorted(allowed):
        for directory, _, names in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(names):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                checked += 1
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        include = match.group(1)
                        target = folder_of(include, path, root)
                        if target is None or target == folder or target in allowed[folder]:
                            continue
                        if (include == window_header and folder in window_folders
                                and not name.endswith((".h", ".hpp"))):
                            continue
                        if target not in allowed:
                            why = f"{target}/ is no folder of the program"
                        else:
                            may = " ".join(sorted(allowed[folder])) or "no other folder"
                            why = f"{folder}/ may include {may}"
                            if include == window_header and folder in window_folders:
                                why += f" (and {window_header} from its .cpp files only)"
                        problems.append(f"{path}:{number}: #include \"{include}\" runs against the folders' direction: {why}")

    for problem in problems:
        print(problem)
    print(f"{checked} files of {len(allowed)} folders checked against {os.path.relpath(table, root)}: "
          f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
