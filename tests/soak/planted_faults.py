#!/usr/bin/python3
"""Proof that the soak sees: each single fault of faults.txt is planted in a copy of the game's sources by text
replacement, the copy rebuilt incrementally, and valdoria-soak run over it must report it within a virtual hour, with
a script that fails at its closing line when the faulty copy's valdoria-console plays it and passes over the sound
game. The copies are built without the desktop host (the game's rules do not depend on it), one copy and build folder
per worker, each reused from fault to fault so that only the changed file recompiles. Prints the score.

usage: planted_faults.py SOURCE WORKDIR SOUND_CONSOLE [--jobs N] [--only NAME,...] [--list FILE]
"""
import argparse
import concurrent.futures
import os
import queue
import shutil
import subprocess
import sys
import threading
import time

COPIED = ["CMakeLists.txt", "src", "tools", "tests", "assets"]
TARGETS = ["valdoria-soak", "valdoria-console"]


def read_faults(path):
    """Blocks of `fault:`, `file:`, `find:`, `replace:` and an optional `seed:`, one blank line apart; `\\n` in a
    text stands for a line break."""
    faults, block = [], {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n") + [""]
    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            if block:
                missing = [k for k in ("fault", "file", "find", "replace") if k not in block]
                if missing:
                    sys.exit(f"{path}:{number}: fault {block.get('fault', '?')} lacks {', '.join(missing)}")
                faults.append(block)
                block = {}
            continue
        key, sep, value = line.partition(":")
        if not sep or key not in ("fault", "file", "find", "replace", "seed"):
            sys.exit(f"{path}:{number}: expected fault:, file:, find:, replace: or seed:, got {line!r}")
        value = value[1:] if value.startswith(" ") else value
        block[key] = value.replace("\\n", "\n") if key in ("find", "replace") else value
    names = [f["fault"] for f in faults]
    if len(set(names)) != len(names):
        sys.exit(f"{path}: two faults share a name")
    return faults


def check_list(source, faults):
    """Every fault's text must stand exactly once in its file of the sound sources: a stale list fails loudly."""
    stale = []
    for f in faults:
        path = os.path.join(source, f["file"])
        try:
            with open(path, encoding="utf-8") as fh:
                count = fh.read().count(f["find"])
        except OSError as e:
            stale.append(f"{f['fault']}: {e}")
            continue
        if count != 1:
            stale.append(f"{f['fault']}: {f['find']!r} stands {count} times in {f['file']}, not once")
    return stale


def run(cmd, log, cwd=None, timeout=600):
    with open(log, "w", encoding="utf-8") as out:
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, cwd=cwd, timeout=timeout).returncode


class Worker:
    def __init__(self, source, root, index):
        self.source = source
        self.copy = os.path.join(root, f"copy{index}")
        self.build = os.path.join(root, f"build{index}")
        self.index = index

    def prepare(self):
        shutil.rmtree(self.copy, ignore_errors=True)
        os.makedirs(self.copy)
        for name in COPIED:
            src = os.path.join(self.source, name)
            if os.path.isdir(src):
                # Fresh times, newer than anything a build folder left from an earlier run was built from.
                shutil.copytree(src, os.path.join(self.copy, name), symlinks=True, copy_function=shutil.copy,
                                ignore=shutil.ignore_patterns("build*", "__pycache__"))
            elif os.path.exists(src):
                shutil.copy(src, self.copy)
        os.makedirs(self.build, exist_ok=True)
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        log = os.path.join(self.build, "configure.log")
        if run(["cmake", "-S", self.copy, "-B", self.build, *generator, "-DCMAKE_BUILD_TYPE=Release",
                "-DVALDORIA_DESKTOP=OFF", "-DVALDORIA_BENCH=OFF", "-DVALDORIA_SANITIZE=OFF"], log) != 0:
            raise RuntimeError(f"configuring {self.build} failed: see {log}")
        return self.compile(os.path.join(self.build, "build-sound.log"))

    def place_sound_console(self, sound_console):
        shutil.copy2(sound_console, self.bin("valdoria-console-sound"))

    def compile(self, log):
        return run(["cmake", "--build", self.build, "--target", *TARGETS, "-j1"], log, timeout=1800) == 0

    def bin(self, name):
        return os.path.join(self.build, "bin", name)

    def try_fault(self, fault, sound_console, out):
        """Plants the fault, rebuilds, and runs the soak and the replays; puts the file back whatever happens."""
        path = os.path.join(self.copy, fault["file"])
        with open(path, encoding="utf-8") as fh:
            original = fh.read()
        if original.count(fault["find"]) != 1:
            return f"its text does not stand exactly once in {fault['file']}"
        try:
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(original.replace(fault["find"], fault["replace"]))
            if not self.compile(os.path.join(out, "build.log")):
                return f"the faulty copy does not build: see {out}/build.log"
            return self.soak(fault, sound_console, out)
        finally:
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(original)

    def soak(self, fault, sound_console, out):
        # The sound game's console replays from beside the faulty one, so that both find the game's files (the
        # music the script names) in the same folder.
        sound = self.bin("valdoria-console-sound")
        seed = fault.get("seed", "1").strip()
        log = os.path.join(out, "soak.log")
        rc = run([self.bin("valdoria-soak"), "--hours", "1", "--seed", seed, "--out", out], log, timeout=900)
        script = os.path.join(out, f"soak-seed-{seed}.txt")
        text = open(log, encoding="utf-8", errors="replace").read()
        if rc != 1 or not os.path.exists(script):
            return f"the soak did not report it within a virtual hour (status {rc}): " + text.strip()[-300:]
        report = [line.strip() for line in text.splitlines()][1:2]
        if "replays to the same failure" not in text:
            return "the soak's script does not replay the failure"
        last = sum(1 for _ in open(script, encoding="utf-8"))
        rc = run([self.bin("valdoria-console"), script], os.path.join(out, "replay.log"))
        replay = open(os.path.join(out, "replay.log"), encoding="utf-8", errors="replace").read()
        if rc == 0 or f"FAIL line {last}:" not in replay:
            return f"the faulty copy's console does not fail the script at its closing line {last} (status {rc})"
        rc = run([sound, script], os.path.join(out, "sound.log"))
        if rc != 0:
            tail = open(os.path.join(out, "sound.log"), encoding="utf-8", errors="replace").read().strip()[-300:]
            return "the script fails over the sound game too, so it does not point at the fault: " + tail
        return None if report else "the soak printed no report"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("workdir")
    ap.add_argument("sound_console")
    ap.add_argument("--jobs", type=int, default=min(8, len(os.sched_getaffinity(0))))
    ap.add_argument("--only", default="")
    ap.add_argument("--list", default=os.path.join(here, "faults.txt"))
    args = ap.parse_args()
    started = time.monotonic()

    faults = read_faults(args.list)
    stale = check_list(args.source, faults)
    if stale:
        print("the fault list is stale:\n  " + "\n  ".join(stale))
        return 1
    if args.only:
        wanted = set(args.only.split(","))
        faults = [f for f in faults if f["fault"] in wanted]
    os.makedirs(args.workdir, exist_ok=True)
    jobs = max(1, min(args.jobs, len(faults)))
    workers = [Worker(args.source, args.workdir, i) for i in range(jobs)]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        built = list(pool.map(lambda w: w.prepare(), workers))
    if not all(built):
        print(f"the copy of the sound game does not build: see {args.workdir}/build*/build-sound.log")
        return 1
    for w in workers:
        w.place_sound_console(args.sound_console)
    print(f"{len(faults)} faults, {jobs} workers; the copies built in {time.monotonic() - started:.0f} s", flush=True)

    todo = queue.Queue()
    for f in faults:
        todo.put(f)
    missed, lock = [], threading.Lock()

    def work(worker):
        while True:
            try:
                fault = todo.get_nowait()
            except queue.Empty:
                return
            out = os.path.join(args.workdir, "faults", fault["fault"])
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            why = worker.try_fault(fault, args.sound_console, out)
            with lock:
                if why:
                    missed.append(fault["fault"])
                    print(f"MISSED {fault['fault']} ({fault['file']}): {why}", flush=True)
                else:
                    said = open(os.path.join(out, "soak.log"), encoding="utf-8").read().splitlines()[1].strip()
                    print(f"caught {fault['fault']}: {said}", flush=True)

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(work, workers))
    caught = len(faults) - len(missed)
    print(f"score: {caught} of {len(faults)} planted faults reported by the soak within a virtual hour "
          f"({time.monotonic() - started:.0f} s)")
    return 0 if not missed else 1


if __name__ == "__main__":
    sys.exit(main())
