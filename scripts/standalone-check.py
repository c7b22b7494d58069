#!/usr/bin/env python3
"""Checks that every source and every header compiles on its own.

The test builds compile sources in batches (unity builds), and the slicing
tool's sources read a precompiled header of standard headers first: there a
source or header that uses something without including it compiles as long
as an earlier source of its batch, or the precompiled header, included it.
A build without batches (the fuzz build, a developer's or an editor's) would
then fail.

This reads the compile commands of a built test tree (so that generated
sources and headers are there) and compiles, with the same flags and
-fsyntax-only (no code is generated), without batches:
  - every source of a batch but the first, which the build compiled first;
  - every source the build compiled with a precompiled header, without it;
  - every header, alone, that no source includes first (a source's first
    include is checked with that source).

Compiling all of them takes about as long as the sanitizer build itself, so
what compiled is recorded (scripts/standalone-checked.txt): an item is
compiled again only when its text, the text of a project header it
includes (directly or not), its flags or the compiler changed. Every item
the record does not hold is compiled and each that fails is named; a stale
record (items that changed since they last compiled on their own) is said,
with how to write it anew.

  scripts/standalone-check.py BUILD_DIR [--jobs N] [--budget SECONDS]
      compiles what the record does not hold; exits 1 when one fails
  scripts/standalone-check.py BUILD_DIR --record [--jobs N] [--budget SECONDS]
      compiles what the record does not hold, then writes the record anew
      (every item of the tree that compiled, now or before)
  scripts/standalone-check.py BUILD_DIR --all [--jobs N]
      compiles everything and writes the record anew
  --budget SECONDS starts no compile once SECONDS have passed since the first
  started (one is always compiled) and names what it left for a later run.
  --source DIR names another source tree than this script's.
"""
import argparse
import functools
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

SOURCE_FOLDERS = ("app", "bench", "connectivity", "formats", "fuzz", "korvoit",
                  "platform", "tests", "tools", "viewer")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
RECORD = os.path.join("scripts", "standalone-checked.txt")


class Item:
    """One compile: a source without its batch, or a header alone."""

    def __init__(self, name, arguments, folder, text=None):
        self.name = name            # its path from the source root
        self.arguments = arguments  # the compiler's command line
        self.folder = folder        # where it runs
        self.text = text            # standard input (a header's check)
        self.key = None


def main():
    options = parse_arguments()
    build = os.path.realpath(options.build)
    root = os.path.realpath(options.source)
    items = collect_items(root, build)
    tree = ProjectTree(root)
    compiler = compiler_identity(items)
    for item in items:
        item.key = item_key(item, tree, compiler, root, build)

    record_path = os.path.join(root, RECORD)
    recorded = set() if options.all else read_record(record_path)
    pending = sorted((item for item in items if item.key not in recorded), key=lambda i: i.name)

    failures = []
    left = []
    gate = Budget(None if options.all else options.budget)
    with ThreadPoolExecutor(options.jobs) as pool:
        for item, status, errors in pool.map(lambda item: compile_item(item, gate), pending):
            if status is None:
                left.append(item)
            elif status != 0:
                failures.append(item)
                print("does not compile on its own: " + item.name)
                print(errors.rstrip())
    compiled = len(pending) - len(left)
    print("%d sources and headers compiled on their own, %d failed; %d unchanged since they last did"
          % (compiled, len(failures), len(items) - len(pending))
          + ("; %d left unchecked" % len(left) if left else ""))
    if left:
        print("Left for a later run, the budget of %g s spent: %s" % (options.budget, some(left)))
    command = "scripts/standalone-check.py %s --record" % options.build
    if pending and not options.all:
        print("%s is stale: %d sources and headers changed since they last compiled on their own: %s"
              % (RECORD, len(pending), some(pending)))
    if options.all or options.record:
        failed = {item.key for item in failures}
        unchecked = {item.key for item in left}
        written = [item for item in items if item.key not in failed and item.key not in unchecked]
        if write_record(record_path, written):
            print("%s written anew: commit it with the change." % RECORD)
        if left:
            print("The %d left are not in it yet: %s compiles them without a budget."
                  % (len(left), command))
    elif pending:
        print("%s compiles them and writes it anew (./test.sh does so); commit it with the change."
              % command)
    return 1 if failures else 0


def some(items, shown=5):
    """The first names of items, and how many more there are."""
    names = ", ".join(item.name for item in items[:shown])
    return names + (" and %d more" % (len(items) - shown) if len(items) > shown else "")


class Budget:
    """Lets a compile start while the budget lasts; the first always starts."""

    def __init__(self, seconds):
        self.seconds = seconds
        self.lock = threading.Lock()
        self.start = None

    def admits(self):
        with self.lock:
            now = time.monotonic()
            if self.start is None:
                self.start = now
                return True
            return self.seconds is None or now - self.start < self.seconds


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="a built test tree (its compile_commands.json)")
    parser.add_argument("--all", action="store_true", help="compile everything, write the record anew")
    parser.add_argument("--record", action="store_true",
                        help="compile what changed, then record every item that compiled")
    parser.add_argument("--budget", type=float, default=None,
                        help="start no compile once SECONDS have passed since the first started")
    # The processors this process may run on (CI pins it to two of them).
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)) or 2)
    parser.add_argument("--source", default=os.path.join(os.path.dirname(__file__), ".."),
                        help="the source tree (a git checkout; default: this script's)")
    return parser.parse_args()


def collect_items(root, build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    items = []
    on_their_own = set()  # sources the build compiled alone
    flags_of_source = {}  # a source -> the flags the build compiles it with
    for entry in commands:
        arguments = arguments_of(entry)
        source = os.path.realpath(entry["file"])
        folder = entry["directory"]
        if "/Unity/unity_" in source:
            batch = batch_sources(source)
            if not batch:
                continue
            on_their_own.add(batch[0])
            for member in batch:
                flags_of_source[member] = arguments
            for member in batch[1:]:
                items.append(Item(rel(root, member), with_source(arguments, member), folder))
        elif source.startswith(root + "/") and not source.startswith(build + "/"):
            flags_of_source[source] = arguments
            plain = without_precompiled(arguments)
            if plain != arguments:
                items.append(Item(rel(root, source), with_source(plain, source), folder))
            else:
                on_their_own.add(source)

    # A header that a source includes first is checked with that source.
    checked_headers = set()
    for source in on_their_own | {os.path.join(root, item.name) for item in items}:
        first = first_include(source)
        if first:
            checked_headers.add(first)
    headers = tracked_headers(root)
    includers = includers_of(list(flags_of_source) + [os.path.join(root, h) for h in headers])
    for header in headers:
        if header in checked_headers:
            continue
        # Compiled as a source that includes it (or includes a header that
        # does) is: with its target's include folders and definitions.
        arguments = flags_through(header, includers, flags_of_source, root)
        if arguments is None:
            continue  # only included where no target is built (benchmarks when they are off)
        alone = with_source(without_precompiled(arguments), "-")
        # The text on standard input is C++ that includes the header.
        alone[-2:-2] = ["-Wno-pragma-once-outside-header", "-x", "c++"]
        items.append(Item(header, alone, build, '#include "%s"\n' % header))
    return items


def arguments_of(entry):
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    # The compiler cache, when the build runs the compiler through it.
    if os.path.basename(arguments[0]) == "ccache":
        arguments = arguments[1:]
    return arguments


def batch_sources(unity_file):
    with open(unity_file) as f:
        return [os.path.realpath(path) for path in INCLUDE.findall(f.read())]


def with_source(arguments, source):
    """The compile command for source, checking syntax only, writing nothing."""
    result = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif argument in ("-c", "-MD", "-MMD"):
            pass
        else:
            result.append(argument)
    # The last argument of a compile command is its source.
    result[-1] = source
    return result + ["-fsyntax-only"]


def without_precompiled(arguments):
    result = []
    i = 0
    while i < len(arguments):
        argument = arguments[i]
        if argument == "-Xclang" and i + 1 < len(arguments) and arguments[i + 1] in (
                "-include-pch", "-include"):
            i += 4  # -Xclang -include-pch -Xclang FILE
            continue
        if argument == "-include" and i + 1 < len(arguments) and "cmake_pch" in arguments[i + 1]:
            i += 2
            continue
        if argument.startswith("-include") and "cmake_pch" in argument:
            i += 1
            continue
        result.append(argument)
        i += 1
    return result


@functools.lru_cache(maxsize=None)
def read_text(path):
    """A file's text, read once however often it is asked for; None when
    there is no such file."""
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return None


def first_include(source):
    text = read_text(source)
    match = INCLUDE.search(text) if text else None
    return match.group(1) if match else None


def tracked_headers(root):
    listed = subprocess.run(["git", "ls-files", "--", *("%s/*.h" % f for f in SOURCE_FOLDERS)],
                            cwd=root, capture_output=True, text=True, check=True)
    return listed.stdout.split()


def includers_of(files):
    """Each header named in an include -> the files that include it."""
    includers = {}
    for path in sorted(files):
        for header in INCLUDE.findall(read_text(path) or ""):
            includers.setdefault(header, []).append(path)
    return includers


def flags_through(header, includers, flags_of_source, root):
    """The flags of the nearest source that includes header, directly or not."""
    seen = {header}
    level = [header]
    while level:
        following = []
        for name in level:
            for path in includers.get(name, ()):
                if path in flags_of_source:
                    return flags_of_source[path]
                included_as = rel(root, path)
                if included_as not in seen:
                    seen.add(included_as)
                    following.append(included_as)
        level = following
    return None


class ProjectTree:
    """The project's files and the project headers each includes."""

    def __init__(self, root):
        self.root = root

    def text(self, name):
        return read_text(os.path.join(self.root, name))

    def resolve(self, included, by):
        """An include's file: from the source root, else beside the file
        that includes it; a name no project file has (a generated one)
        stays as it is."""
        if self.text(included) is not None:
            return included
        beside = os.path.normpath(os.path.join(os.path.dirname(by), included))
        return beside if self.text(beside) is not None else included

    def closure(self, name):
        """name and every project file it includes, directly or not, with
        the names of includes that are no project file (generated ones)."""
        seen = {name}
        level = [name]
        while level:
            following = []
            for current in level:
                for included in INCLUDE.findall(self.text(current) or ""):
                    found = self.resolve(included, current)
                    if found not in seen:
                        seen.add(found)
                        following.append(found)
            level = following
        return sorted(seen)


def compiler_identity(items):
    if not items:
        return ""
    done = subprocess.run([items[0].arguments[0], "--version"], capture_output=True, text=True)
    return done.stdout.splitlines()[0] if done.stdout else ""


def item_key(item, tree, compiler, root, build):
    """What the item's compile depends on that can change with the tree."""
    digest = hashlib.sha256()
    digest.update(compiler.encode())
    # The flags as the tree names them, wherever it is checked out or built.
    flags = " ".join(item.arguments[:-2] if item.text is None else item.arguments)
    flags = flags.replace(build, "<build>").replace(root, "<source>")
    digest.update(flags.encode())
    digest.update((item.text or "").encode())
    for name in tree.closure(item.name):
        digest.update(b"\0" + name.encode() + b"\0")
        digest.update((tree.text(name) or "").encode())
    return digest.hexdigest()


def read_record(path):
    text = read_text(path) or ""
    return {line.split()[0] for line in text.splitlines() if line and not line.startswith("#")}


def write_record(path, items):
    """Writes the record; True when its text changed."""
    text = ("# Written by scripts/standalone-check.py: the sources and headers that\n"
            "# compiled on their own, each with the digest of what its compile depends on.\n")
    text += "".join("%s %s\n" % (item.key, item.name) for item in sorted(items, key=lambda i: i.name))
    if read_text(path) == text:
        return False
    with open(path, "w") as f:
        f.write(text)
    return True


def rel(root, path):
    return os.path.relpath(path, root)


def compile_item(item, gate):
    """The item, the compiler's status (None when the budget was spent
    before it started) and its errors."""
    if not gate.admits():
        return item, None, ""
    done = subprocess.run(item.arguments, cwd=item.folder, input=item.text, capture_output=True,
                          text=True)
    return item, done.returncode, done.stderr


if __name__ == "__main__":
    sys.exit(main())
