#!/usr/bin/env python3
"""Checks that the fuzz build still compiles with clang, cheaply.

Configures the fuzz build as the README gives it (clang, the sanitizers, the
fuzz targets) in a folder of its own, then runs clang's front end alone
(-fsyntax-only) on every file that build compiles: the engine, the web-service
client, the game's entry and the fuzz harnesses. That finds what only clang
rejects (language features, templates, flags) for a fraction of a real build.
Ninja runs the checks, so a later run looks again only at the files whose
sources or headers changed. A one-line target linked with the fuzzer and the
sanitizers shows that their runtimes are installed.

usage: compileCheck.py <source folder> <check build folder> [jobs]
"""
import hashlib
import json
import os
import shlex
import subprocess
import sys


def run(cmd, cwd=None, env=None):
    return subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def front_end_command(entry):
    """The entry's compile command running clang's front end alone, writing nothing."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
        elif a == "-o":
            skip = True
        elif a == "-c":
            out.append("-fsyntax-only")
        else:
            out.append(a)
    # A flag clang does not know is dropped with a warning on every file: a GCC-only one.
    return out + ["-Werror=unknown-warning-option", "-ferror-limit=5"]


def ninja_path(path):
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


def write_checks(build, entries):
    """A ninja file with one check per compiled file, its stamp written when it passes;
    also the source of each stamp."""
    stamps = os.path.join(build, "syntax")
    lines = [
        # Its own log and dependency record, apart from the build's.
        f"builddir = {ninja_path(stamps)}",
        "rule check",
        "  command = cd $dir && $cmd -MD -MF $out.d -MT $out && touch $out",
        "  depfile = $out.d",
        "  deps = gcc",
        "  description = clang -fsyntax-only $in",
    ]
    sources = {}
    for e in entries:
        name = os.path.basename(e["file"]) + "-" + hashlib.sha1(e["file"].encode()).hexdigest()[:8]
        stamp = os.path.join(stamps, name + ".ok")
        sources[stamp] = e["file"]
        lines += [
            f"build {ninja_path(stamp)}: check {ninja_path(e['file'])}",
            f"  dir = {shlex.quote(e['directory']).replace('$', '$$')}",
            f"  cmd = {shlex.join(front_end_command(e)).replace('$', '$$')}",
        ]
    path = os.path.join(build, "syntaxCheck.ninja")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path, sources


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    jobs = sys.argv[3] if len(sys.argv) > 3 else str(len(os.sched_getaffinity(0)))
    # The check runs beside the test programs; what they preload is not for clang.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    env.update(CC="clang", CXX="clang++")
    if os.path.exists(os.path.join(build, "build.ninja")):
        # Configures again only when a CMake file or the set of sources changed.
        r = run(["ninja", "-C", build, "build.ninja"], env=env)
    else:
        r = run(["cmake", "-S", source, "-B", build, "-G", "Ninja",
                 "-DPLX_BUILD_FUZZ=ON", "-DPLX_SANITIZE=ON", "-DPLX_BUILD_TESTS=OFF"], env=env)
    if r.returncode != 0:
        print(r.stdout)
        print("the fuzz build does not configure with clang", file=sys.stderr)
        return 1

    probe = os.path.join(build, "runtimeProbe")
    with open(probe + ".cpp", "w") as f:
        f.write('extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n')
    r = run(["clang++", "-fsanitize=fuzzer,address,undefined", probe + ".cpp", "-o", probe], env=env)
    if r.returncode != 0:
        print(r.stdout)
        print("clang cannot link a fuzz target: are the compiler's runtimes (libclang-rt-dev) installed?",
              file=sys.stderr)
        return 1

    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    # Generated sources (the web-service stubs) are made by the build first.
    generated = sorted({os.path.relpath(e["file"], build) for e in entries if e["file"].startswith(build + "/")})
    if generated:
        r = run(["ninja", "-C", build, *generated], env=env)
        if r.returncode != 0:
            print(r.stdout)
            return 1

    checks, sources = write_checks(build, entries)
    r = run(["ninja", "-C", build, "-f", checks, "-k", "0", "-j", jobs], env=env)
    if r.returncode != 0:
        # Clang's messages under the name of each failing file, without ninja's
        # progress and command lines.
        report, failed, skip = [], 0, False
        for line in r.stdout.splitlines():
            if line.startswith("FAILED: "):
                failed += 1
                report.append("--- " + sources.get(line[8:].strip(), line[8:]))
                skip = True
            elif skip:
                skip = False
            elif not line.startswith(("[", "ninja: ")):
                report.append(line)
        print("\n".join(report[:300]))
        print(f"{failed} of {len(entries)} files do not compile with clang")
        return 1
    print(f"all {len(entries)} files compile with clang")
    return 0


if __name__ == "__main__":
    sys.exit(main())
