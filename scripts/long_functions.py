#!/usr/bin/env python3
"""Lists the functions in the given C++ files (default: every .cpp and .h under src/) that run over a number of
lines (default 60), from the line of their name to their closing brace, longest first. Exit status 1 when any does.

    scripts/long_functions.py [--max N] [FILE ...]
"""
import pathlib
import re
import sys

CONTROL = re.compile(r"\b(if|for|while|switch|catch|do|else|try)\b\s*(\(|\{|$)")
HEAD_END = re.compile(r"\)\s*(const|noexcept|override|final|mutable|->\s*[\w:<>,\s*&]+|\s)*(:.*)?$")


def strip(text):
    """The text with comments, strings and character literals blanked out, lines kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(path):
    """(name, first line, last line) of each function body in the file that is not inside another function."""
    text = strip(path.read_text(encoding="utf-8"))
    stack = []  # one entry per open brace: (is a function body, its head's line, its name)
    found = []
    for m in re.finditer(r"[{}]", text):
        if m.group() == "{":
            # The head is what stands between the last brace or semicolon and this brace.
            head = re.split(r"[;{}]", text[max(0, m.start() - 2000):m.start()])[-1]
            flat = " ".join(head.split())
            is_function = (not any(entry[0] for entry in stack) and "(" in flat and HEAD_END.search(flat) is not None
                           and not CONTROL.search(flat) and "=" not in flat.split("(")[0]
                           and not flat.startswith(("namespace", "class", "struct", "enum", "union")))
            name = re.findall(r"([~\w:]+)\s*\(", flat)
            first = text.count("\n", 0, m.start() - len(head.lstrip())) + 1
            stack.append((is_function, first, name[0] if name else "?"))
        elif stack:
            is_function, first, name = stack.pop()
            if is_function:
                found.append((name, first, text.count("\n", 0, m.start()) + 1))
    return found


def main(argv):
    limit = 60
    if len(argv) >= 2 and argv[0] == "--max":
        limit, argv = int(argv[1]), argv[2:]
    root = pathlib.Path(__file__).resolve().parent.parent
    files = [pathlib.Path(a) for a in argv] or sorted(
        p for p in (root / "src").rglob("*") if p.suffix in (".cpp", ".h"))
    long = []
    for path in files:
        for name, first, last in functions(path):
            if last - first + 1 > limit:
                long.append((last - first + 1, f"{path}:{first}", name))
    for lines, where, name in sorted(long, reverse=True):
        print(f"{lines:4d} {where} {name}")
    return 1 if long else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
