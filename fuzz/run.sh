#!/bin/bash
# Runs one fuzz target under the sanitizers with leak detection on, seeded
# from fuzz/seeds/<target>/ (see fuzz/seeds/make.sh) and the matching real-tool
# fixtures of tests/data. The corpus grows in $PLX_FUZZ_CORPUS/<target>
# (default /tmp/fuzzcorpus), the log and any crash go to $PLX_FUZZ_LOGS
# (default /tmp/fuzzlogs). Further arguments go to libFuzzer, for example
#   fuzz/run.sh build-fuzz pngReaderFuzz -runs=10000000
set -euo pipefail
if [ $# -lt 2 ]; then
   echo "usage: $0 <fuzz build folder> <target> [libFuzzer options...]" >&2
   exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
target="$2"
shift 2
corpus="${PLX_FUZZ_CORPUS:-/tmp/fuzzcorpus}/$target"
logs="${PLX_FUZZ_LOGS:-/tmp/fuzzlogs}"
mkdir -p "$corpus" "$logs/$target"

fixtures() {
   local data="$root/tests/data"
   case "$target" in
   jpegReaderFuzz) find "$data" -name '*.jpg' ;;
   gifReaderFuzz) find "$data" -name '*.gif' ;;
   pngReaderFuzz) find "$data" -name '*.png' ;;
   bmpReaderFuzz) find "$data" -name '*.bmp' ;;
   wavReaderFuzz) find "$data/audio" -name '*.wav' ;;
   oggVorbisFuzz) find "$data/audio" -name '*.ogg' ;;
   oggTheoraFuzz) find "$data/audio" -name '*.ogv' -o -name 'theora_only.ogg' ;;
   zipReaderFuzz) find "$data" -name '*.zip' ;;
   chunkFileFuzz) find "$data" -name '*.chunk' ;;
   scriptCompileFuzz) find "$data/script" "$root/tests/script" -name '*.cs' ;;
   sceneFileFuzz) find "$data/z2d" -maxdepth 1 -name 'scene*.bin' ;;
   esac
}

# The current seeds and fixtures join the corpus on every run, so remade seeds
# reach a corpus that has grown too; one whose bytes the corpus holds already,
# under any name, is left out.
declare -A known=()
while read -r sum _; do
   known[$sum]=1
done < <(find "$corpus" -type f -exec sha1sum {} +)
addSeed() {
   local sum
   sum=$(sha1sum <"$1")
   sum=${sum%% *}
   if [ -n "${known[$sum]:-}" ]; then
      return
   fi
   known[$sum]=1
   cp "$1" "$corpus/$2"
}
if [ -d "$root/fuzz/seeds/$target" ]; then
   for file in "$root/fuzz/seeds/$target"/*; do
      addSeed "$file" "$(basename "$file")"
   done
fi
while read -r file; do
   if [ "$(stat -c %s "$file")" -le 65536 ]; then
      addSeed "$file" "fixture_$(basename "$file")"
   fi
done < <(fixtures)
# A campaign from nothing spends its time finding the format the seeds show.
if [ -z "$(ls -A "$corpus")" ]; then
   echo "$0: no seeds for $target (fuzz/seeds/$target/ or fixtures in tests/data); see fuzz/seeds/make.sh" >&2
   exit 1
fi

# Freed memory stays with the process: handing it back to the system after
# every few inputs (madvise and the page faults that follow) took up to a third
# of a run's time and found nothing more.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:allocator_release_to_os_interval_ms=-1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

log="$logs/$target/$(date -u +%Y%m%dT%H%M%S).log"
echo "log: $log" >&2
# The allocator is not purged either once RSS passes half the limit (libFuzzer
# does that every second by default): targets whose inputs intern many names
# grow past it, and purging then took half their time.
exec nice -n "${PLX_FUZZ_NICE:-15}" "$build/fuzz/$target" -print_final_stats=1 -close_fd_mask=1 -timeout=30 \
   -purge_allocator_interval=-1 \
   -artifact_prefix="$logs/$target/" "$@" "$corpus" >"$log" 2>&1
