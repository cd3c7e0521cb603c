#!/usr/bin/env python3
"""Checks of the fuzz seeds and of how fuzz/run.sh hands them to libFuzzer.

remake: runs fuzz/seeds/make.sh, in a copy of its folder, and compares every
seed it makes with the checked-in one byte for byte, so that remaking the seeds
leaves the tree clean. Where they differ it remakes them once more, to say
whether the tools gave different bytes twice (something in make.sh or the seed
writer is not fixed) or the checked-in seed is out of date.

run: gives fuzz/run.sh a corpus that has grown (a seed among libFuzzer's own
inputs, under libFuzzer's name for it) and a stand-in fuzz target, and checks
that each current seed is in the corpus afterwards exactly once, that what was
there stays, and that a second run adds nothing.

usage: seedsTest.py remake <source folder> <fuzzSeedWriter>
       seedsTest.py run <source folder>
"""
import filecmp
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile


def seed_files(seeds):
    """Every seed below a seeds folder, by its path relative to that folder."""
    files = set()
    for entry in os.listdir(seeds):
        folder = os.path.join(seeds, entry)
        if os.path.isdir(folder):
            files.update(os.path.join(entry, name) for name in os.listdir(folder))
    return files


def remake(source, writer, work):
    """Runs make.sh in a copy of its folder below work; returns that seeds folder."""
    seeds = os.path.join(work, "fuzz", "seeds")
    os.makedirs(seeds)
    shutil.copy(os.path.join(source, "fuzz", "seeds", "make.sh"), seeds)
    # make.sh reads the fixtures and the leak suppressions two folders up.
    for name in ("tests", "scripts"):
        os.symlink(os.path.join(source, name), os.path.join(work, name))
    r = subprocess.run(["bash", os.path.join(seeds, "make.sh"), writer],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        print(r.stdout)
        sys.exit("fuzz/seeds/make.sh failed")
    return seeds


def check_remake(source, writer):
    checked_in = os.path.join(source, "fuzz", "seeds")
    with tempfile.TemporaryDirectory() as work:
        first = remake(source, writer, os.path.join(work, "first"))
        made, kept = seed_files(first), seed_files(checked_in)
        differ = sorted(f for f in made & kept
                        if not filecmp.cmp(os.path.join(first, f), os.path.join(checked_in, f), shallow=False))
        problems = [f"{f}: made, not checked in" for f in sorted(made - kept)]
        problems += [f"{f}: checked in, no longer made" for f in sorted(kept - made)]
        if differ:
            second = remake(source, writer, os.path.join(work, "second"))
            for f in differ:
                other = os.path.join(second, f)
                if not os.path.exists(other) or not filecmp.cmp(os.path.join(first, f), other, shallow=False):
                    problems.append(f"{f}: two remakes differ (make.sh or fuzzSeedWriter is not deterministic)")
                else:
                    problems.append(f"{f}: differs from the checked-in seed")
    if problems:
        print("\n".join(problems))
        print("Seeds that are only out of date: remake them as README.md says and commit them.")
        return 1
    print(f"all {len(made)} seeds remade byte for byte")
    return 0


def corpus_contents(corpus):
    """Each file's bytes in the corpus, with how many files hold them."""
    counts = {}
    for name in os.listdir(corpus):
        with open(os.path.join(corpus, name), "rb") as f:
            data = f.read()
        counts[data] = counts.get(data, 0) + 1
    return counts


def check_run(source):
    target = "zipReaderFuzz"
    seeds = os.path.join(source, "fuzz", "seeds", target)
    with tempfile.TemporaryDirectory() as work:
        build = os.path.join(work, "build")
        os.makedirs(os.path.join(build, "fuzz"))
        stand_in = os.path.join(build, "fuzz", target)
        with open(stand_in, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(stand_in, 0o755)
        corpus = os.path.join(work, "corpus", target)
        os.makedirs(corpus)
        # A corpus libFuzzer has grown: its inputs named by their SHA-1, one of
        # them the same bytes as a seed.
        grown = [b"PK\x05\x06" + bytes(18), b"not a zip at all"]
        with open(os.path.join(seeds, sorted(os.listdir(seeds))[0]), "rb") as f:
            grown.append(f.read())
        for data in grown:
            with open(os.path.join(corpus, hashlib.sha1(data).hexdigest()), "wb") as f:
                f.write(data)
        env = dict(os.environ, PLX_FUZZ_CORPUS=os.path.join(work, "corpus"), PLX_FUZZ_LOGS=os.path.join(work, "logs"))
        after = []
        for _ in range(2):
            r = subprocess.run(["bash", os.path.join(source, "fuzz", "run.sh"), build, target], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if r.returncode != 0:
                print(r.stdout)
                sys.exit("fuzz/run.sh failed")
            after.append(sorted(os.listdir(corpus)))
        contents = corpus_contents(corpus)
    problems = []
    for name in sorted(os.listdir(seeds)):
        with open(os.path.join(seeds, name), "rb") as f:
            count = contents.get(f.read(), 0)
        if count != 1:
            problems.append(f"seed {name} is in the corpus {count} times")
    problems += [f"the corpus lost {data[:16]!r}" for data in grown if data not in contents]
    if after[0] != after[1]:
        problems.append(f"a second run changed the corpus: {after[0]} then {after[1]}")
    if problems:
        print("\n".join(problems))
        return 1
    print(f"the corpus holds each of {len(os.listdir(seeds))} seeds once, beside what it had")
    return 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "remake":
        return check_remake(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
    if len(sys.argv) == 3 and sys.argv[1] == "run":
        return check_run(os.path.abspath(sys.argv[2]))
    print(__doc__.strip().split("usage: ")[-1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
