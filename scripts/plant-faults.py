#!/usr/bin/env python3
"""Plants faults one at a time and says which tests catch them.

Usage: scripts/plant-faults.py [--command CMD] [--only ID ...] [--jobs N] FILE.json ...

Each FILE.json (scripts/faults/*.json) holds a list of faults:
  {"id": "short-unique-id", "file": "path/relative/to/repo",
   "find": "exact text that occurs exactly once in that file",
   "replace": "the faulty text", "what": "one-line description"}

The tree is copied once into a scratch folder outside the checkout, so the
working tree never changes. CMD (default: make test) runs there once on the
unchanged tree, which builds everything and must pass; then, for each fault,
the fault is applied, CMD runs again, the fault is reverted, and the fault
counts as caught when CMD fails. A table of the faults, their files and the
first tests that failed ends the run. The exit status is 0 when every fault
was caught, 1 when some survived, and 2 when the run could not be made (a
fault whose find text does not occur exactly once, or a failing baseline).
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

FIELDS = ("id", "file", "find", "replace", "what")
SHOWN_FAILURES = 3


def repo_root():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.dirname(here)


def load_faults(files):
    faults = []
    for name in files:
        with open(name, encoding="utf-8") as f:
            entries = json.load(f)
        if not isinstance(entries, list):
            sys.exit(f"plant-faults: {name}: not a list of faults")
        for entry in entries:
            missing = [field for field in FIELDS if not isinstance(entry.get(field), str)]
            if missing:
                sys.exit(f"plant-faults: {name}: a fault lacks {', '.join(missing)}: {entry}")
            faults.append(entry)
    seen = set()
    for fault in faults:
        if fault["id"] in seen:
            sys.exit(f"plant-faults: the id {fault['id']} is used twice")
        seen.add(fault["id"])
    return faults


def refusals(root, faults):
    """Why each fault that cannot be planted cannot: its find text must occur exactly once."""
    refused = []
    for fault in faults:
        path = os.path.join(root, fault["file"])
        try:
            with open(path, encoding="utf-8", newline="") as f:
                text = f.read()
        except OSError as error:
            refused.append(f"{fault['id']}: {fault['file']}: {error.strerror}")
            continue
        count = text.count(fault["find"])
        if count != 1:
            refused.append(f"{fault['id']}: {fault['file']}: the find text occurs {count} times, not once")
        elif fault["find"] == fault["replace"]:
            refused.append(f"{fault['id']}: the replacement changes nothing")
    return refused


def tree_files(root):
    """The files of the working tree: tracked and untracked, without what git ignores (the builds)."""
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=True).stdout
    return [name for name in listed.decode().split("\0") if name and os.path.lexists(os.path.join(root, name))]


def copy_tree(root, scratch):
    for name in tree_files(root):
        source, target = os.path.join(root, name), os.path.join(scratch, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target, follow_symlinks=False)
    # The copy is a repository of one commit, of the checkout's date: the
    # release build lists its sources with git and dates the archive from
    # the last commit.
    date = subprocess.run(["git", "-C", root, "log", "-1", "--format=%ct"], capture_output=True, text=True,
                          check=True).stdout.strip()
    env = dict(os.environ, GIT_AUTHOR_DATE=f"@{date}", GIT_COMMITTER_DATE=f"@{date}")
    git = ["git", "-C", scratch, "-c", "user.name=plant-faults", "-c", "user.email=plant-faults@localhost"]
    for step in (["init", "-q"], ["add", "-A"], ["commit", "-q", "--no-verify", "-m", "the tree the faults go into"]):
        subprocess.run(git + step, env=env, check=True, stdout=subprocess.DEVNULL)


def failed_tests(output):
    """The names of the failing tests in CMD's output, the first gtest cases before whole CTest tests."""
    names = []
    for match in re.finditer(r"^\[  FAILED  \] ([A-Za-z_][\w/]*\.[\w/.]+)", output, re.M):
        if match.group(1) not in names:
            names.append(match.group(1))
    for match in re.finditer(r"^\s*\d+ - (\S+) \((?:Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run|"
                             r"Exception|Child aborted|OTHER_FAULT)\)", output, re.M):
        if match.group(1) not in names:
            names.append(match.group(1))
    if not names and re.search(r"error:|Error \d+", output):
        names.append("(build)")
    return names or ["(the command failed)"]


def run(command, cwd, jobs, log):
    env = dict(os.environ)
    if jobs:
        env.update(JOBS=str(jobs), CMAKE_BUILD_PARALLEL_LEVEL=str(jobs), CTEST_PARALLEL_LEVEL=str(jobs))
    result = subprocess.run(command, shell=True, cwd=cwd, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    output = result.stdout.decode(errors="replace")
    with open(log, "w", encoding="utf-8") as f:
        f.write(output)
    return result.returncode, output


def print_table(rows):
    widths = [max(len(row[i]) for row in rows) for i in range(2)]
    for row in rows:
        print(f"{row[0]:<{widths[0]}}  {row[1]:<{widths[1]}}  {row[2]}")


def main():
    parser = argparse.ArgumentParser(description="Plants faults one at a time and says which tests catch them.")
    parser.add_argument("--command", default="make test", help="what to run for each fault (default: make test)")
    parser.add_argument("--only", nargs="+", metavar="ID", help="plant only these faults")
    parser.add_argument("--jobs", type=int, help="parallel jobs for the builds and the tests")
    parser.add_argument("files", nargs="*", metavar="FILE.json")
    args = parser.parse_args()
    # "--only A B faults.json": the fault files that follow the ids are files.
    if args.only:
        args.files = [name for name in args.only if name.endswith(".json") and os.path.isfile(name)] + args.files
        args.only = [name for name in args.only if name not in args.files]
    if not args.files:
        parser.error("no FILE.json")

    root = repo_root()
    faults = load_faults(args.files)
    if args.only:
        unknown = sorted(set(args.only) - {fault["id"] for fault in faults})
        if unknown:
            sys.exit(f"plant-faults: no fault {', '.join(unknown)}")
        faults = [fault for fault in faults if fault["id"] in args.only]
    refused = refusals(root, faults)
    if refused:
        print("plant-faults: refused, nothing was run:", *refused, sep="\n  ", file=sys.stderr)
        return 2

    scratch = tempfile.mkdtemp(prefix="pellorn-faults-")
    if os.path.commonpath([scratch, root]) == root:
        shutil.rmtree(scratch)
        sys.exit("plant-faults: the scratch folder would lie inside the checkout; set TMPDIR elsewhere")
    logs = os.path.join(scratch, "logs")
    tree = os.path.join(scratch, "tree")
    try:
        os.makedirs(logs)
        copy_tree(root, tree)
        print(f"plant-faults: {len(faults)} faults, in {tree}; baseline: {args.command}", flush=True)
        status, output = run(args.command, tree, args.jobs, os.path.join(logs, "baseline.log"))
        if status != 0:
            print(output[-4000:], file=sys.stderr)
            print(f"plant-faults: the baseline fails: {', '.join(failed_tests(output))}", file=sys.stderr)
            return 2

        rows = [("id", "file", "caught by")]
        survived = 0
        for n, fault in enumerate(faults, 1):
            path = os.path.join(tree, fault["file"])
            with open(path, encoding="utf-8", newline="") as f:
                original = f.read()
            started = time.monotonic()
            try:
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(original.replace(fault["find"], fault["replace"], 1))
                status, output = run(args.command, tree, args.jobs, os.path.join(logs, fault["id"] + ".log"))
            finally:
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(original)
            if status == 0:
                survived += 1
                caught = "SURVIVED"
            else:
                names = failed_tests(output)
                caught = ", ".join(names[:SHOWN_FAILURES]) + (f" (+{len(names) - SHOWN_FAILURES})"
                                                               if len(names) > SHOWN_FAILURES else "")
            rows.append((fault["id"], fault["file"], caught))
            print(f"[{n}/{len(faults)}] {fault['id']}: {caught} ({time.monotonic() - started:.0f} s)", flush=True)

        print()
        print_table(rows)
        total = len(faults)
        print(f"\ncaught {total - survived} of {total}" + (f" ({100 * (total - survived) / total:.0f}%)" if total else ""))
        return 1 if survived else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
