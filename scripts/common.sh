# Shared by run.sh and test.sh: install what is missing, then configure and build a tree.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the engine, its tools and its tests are built from.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev fonts-ipafont
  libpng-dev libdeflate-dev zlib1g-dev nlohmann-json3-dev libogg-dev libvorbis-dev
  libcurl4-openssl-dev
  vorbis-tools espeak-ng sox
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg)
TEST_PACKAGES=(libgtest-dev googletest libbenchmark-dev libpixman-1-dev
  clang libclang-rt-14-dev xvfb xauth sound-theme-freedesktop)

install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing[@]}"
  fi
}

ncpu() { nproc 2>/dev/null || echo 2; }

# build_tree DIR [cmake options...]
build_tree() {
  local dir="$1"
  shift
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/pendrelo-ccache}"
  export CCACHE_BASEDIR="$ROOT"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$(ncpu)"
}

# The fuzz tree: clang with AddressSanitizer and UBSan; only the engine library and the
# libFuzzer targets (fuzz/fuzz_*.cpp).
build_fuzz_tree() {
  CC=clang CXX=clang++ build_tree "$1" -DPENDRELO_FUZZ=ON
}

# run_ctest TREE: every test of TREE. The window tests need a display: without one they run
# inside a virtual X server. By default that server resets itself whenever its last client
# leaves, and a program connecting during the reset is refused or waits forever for the
# server's greeting: each window test is a process of its own, so the next one to start would
# find no display (a skip, or a failed window) or hang until CTest's timeout. -noreset keeps it.
run_ctest() {
  cd "$1"
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
      ctest --output-on-failure --no-tests=error -j "$(ncpu)"
  else
    ctest --output-on-failure --no-tests=error -j "$(ncpu)"
  fi
}

# failed_output TREE: the end of what each failed test of TREE's last run printed. The test run
# prints a test's output where it ended, far above the summary; a log that keeps only its
# head and tail (as CI's does) keeps it here.
failed_output() {
  local failed="$1/Testing/Temporary/LastTestsFailed.log"
  [ -s "$failed" ] || return 0
  local name
  while IFS=: read -r _ name; do
    echo "---- the end of what $name printed ($1) ----"
    awk -v name="$name" '
      $0 ~ "^[0-9]+/[0-9]+ Testing: " && $3 == name { inside = 1; next }
      inside && /^<end of output>$/ { exit }
      inside { print }' "$1/Testing/Temporary/LastTest.log" | tail -n 60
  done <"$failed"
}

# sanitizer_env: the first fault stops the program that made it (a test, or the engine or tool
# a test runs) with a stack and a failing status; leaks count too, except the ones the
# suppressions name.
sanitizer_env() {
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp:print_suppressions=0"
}

# make_fuzz_seeds TOOL DIR: a small seed corpus for each target, made with pendrelo-tool.
make_fuzz_seeds() {
  local tool="$1" dir="$2"
  local work="$dir/work"
  mkdir -p "$dir/fuzz_lzss" "$dir/fuzz_archive" "$dir/fuzz_block" "$work"
  for _ in $(seq 60); do printf 'the scene opens; the scene closes.\n'; done >"$work/text"
  printf '\x89PNG\r\n\x1a\nfake' >"$work/pic.png"
  printf 'OggS' >"$work/sound.ogg"
  "$tool" pack "$work/a.dat" --lzss "$work/text" --stored "$work/text" - \
    --picture "$work/pic.png" --sound=7 "$work/sound.ogg"
  # Archive seeds: the entry index to load, then the archive.
  for i in 0 1 2 3 4; do { printf "\\x0$i"; cat "$work/a.dat"; } >"$dir/fuzz_archive/seed$i"; done
  # LZSS seeds: the output length asked for (2 bytes), then the stream.
  "$tool" extract "$work/a.dat" 0 "$work/entry0" --raw
  { printf '\xff\xff'; tail -c +7 "$work/entry0"; } >"$dir/fuzz_lzss/text"
  printf '\x06\x00\x02A\xee\xf2' >"$dir/fuzz_lzss/overlap"
  printf '\x04\x00\x01\x00\x01' >"$dir/fuzz_lzss/ring-fill"
  # Block seeds: header, label pairs, code, strings.
  printf '\0\0\0\0\x0c\0\x08\0\0\0\0\0\x07\0\0\0\x03\0\x04\0\x09\0\x06\0' >"$dir/fuzz_block/labels"
  printf '\x01\x02\x03\x04\x05\x06\x07\x08text' >>"$dir/fuzz_block/labels"
  printf '\0\0\0\0\0\0\x04\0\0\0\0\0\x01\x02\x03\x04' >"$dir/fuzz_block/no-labels"
  # Scenario seeds: the sample sources, and the blocks they assemble to.
  mkdir -p "$dir/fuzz_assembler" "$dir/fuzz_disassembler" "$dir/fuzz_interpreter"
  local src name
  for src in "$ROOT"/tests/vm/scenarios/*.scn; do
    name="$(basename "$src" .scn)"
    cp "$src" "$dir/fuzz_assembler/$name"
    "$tool" asm "$src" "$dir/fuzz_disassembler/$name" >/dev/null
    cp "$dir/fuzz_disassembler/$name" "$dir/fuzz_interpreter/$name"
  done
  # Messages of enlarged text that once filled the glyph cache with gigabytes.
  cp "$ROOT"/fuzz/seeds/interpreter/* "$dir/fuzz_interpreter/"
  mkdir -p "$dir/fuzz_png" "$dir/fuzz_version_file" "$dir/fuzz_reg_file"
  cp "$ROOT"/fuzz/seeds/png/*.png "$dir/fuzz_png/"
  cp "$ROOT"/fuzz/seeds/version_file/* "$dir/fuzz_version_file/"
  cp "$ROOT"/fuzz/seeds/reg_file/* "$dir/fuzz_reg_file/"
  # Save page seeds: slot 0's header (one in use, one empty) and the start of its record.
  mkdir -p "$dir/fuzz_save_page"
  cp "$ROOT"/fuzz/seeds/save_page/* "$dir/fuzz_save_page/"
  # Animation seed: the channel, then two 2 x 2 parts shown in turn by a looping control frame.
  mkdir -p "$dir/fuzz_anim" "$dir/fuzz_system_data"
  { printf '\x03\0\0\0\0\x03\x02\0\x01\x0a\0\x0a\0\0\0\x01\x01\x14\0\x14\0\0\x01\x01\0'
    printf '\xff\xff\x04\0\0\x10\x02\0\x02\0@@@@@@@@@@@@\x02\0\x02\0\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80'
  } >"$dir/fuzz_anim/two-parts"
  # System data seeds: a short file, and one whose configuration mirror and scene flags are set.
  printf '\x01\0\x02\0' >"$dir/fuzz_system_data/short"
  { head -c 248 /dev/zero; printf '\0\x40'; head -c 26 /dev/zero; printf '\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff'
  } >"$dir/fuzz_system_data/mirror"
  # Sound seeds: real Ogg Vorbis files of mixed rates (22.05 and 48 kHz take the refusal path)
  # behind a loop point of 0.
  mkdir -p "$dir/fuzz_sound"
  local oga
  for oga in /usr/share/sounds/freedesktop/stereo/{bell,message,complete,service-logout,audio-channel-rear-left}.oga; do
    [ -f "$oga" ] && { printf '\0\0\0\0'; cat "$oga"; } >"$dir/fuzz_sound/$(basename "$oga" .oga)"
  done
  # Spliced pages that once made libogg move a negative length: the page walk must refuse them.
  cp "$ROOT"/fuzz/seeds/library-faults/sound-* "$dir/fuzz_sound/"
  # Movie seeds: small MPEG-1 system streams made by the ffmpeg command, behind the 6-byte
  # prefix; one with sound, one without.
  mkdir -p "$dir/fuzz_movie"
  if command -v ffmpeg >/dev/null; then
    ffmpeg -y -loglevel error -threads 1 -f lavfi -i testsrc=size=64x48:rate=25:duration=0.6 \
      -f lavfi -i sine=duration=0.6 -c:v mpeg1video -c:a mp2 -ac 2 -f mpeg "$work/av.mpg"
    ffmpeg -y -loglevel error -threads 1 -f lavfi -i testsrc=size=96x64:rate=25:duration=0.4 \
      -c:v mpeg1video -f mpeg "$work/v.mpg"
    { printf '\0\0\0\0\0\0'; cat "$work/av.mpg"; } >"$dir/fuzz_movie/av"
    { printf '\0\0\0\0\0\0'; cat "$work/v.mpg"; } >"$dir/fuzz_movie/video"
  fi
  # A stream whose sound changes shape mid-way once made the resampler read missing planes.
  cp "$ROOT"/fuzz/seeds/library-faults/movie-* "$dir/fuzz_movie/"
  rm -rf "$work"
}

# fuzz_one TREE CORPUS SECONDS TARGET: one target from its corpus for SECONDS; a fixed seed makes
# every run walk the same inputs, so what passed here passes in CI too; a crash, a leak or a hang
# fails, leaving the input beside the target's log.
fuzz_one() {
  local tree="$1" corpus="$2" seconds="$3" target="$4" name
  name="$(basename "$target")"
  mkdir -p "$corpus/$name"
  if ! "$target" -seed=1 -max_total_time="$seconds" -timeout=10 -artifact_prefix="$tree/$name-" \
    "$corpus/$name" >"$tree/$name.log" 2>&1; then
    { tail -n 40 "$tree/$name.log"; echo "$name failed; the input that did it is $tree/$name-*"; } >&2
    return 1
  fi
}

# run_fuzzers TREE CORPUS SECONDS: every target of TREE for SECONDS, one per core at a time (a
# target runs on one core, so each gets the whole of its seconds).
run_fuzzers() {
  local tree="$1" corpus="$2" seconds="$3" target running=0 failed=0
  export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp"
  for target in "$tree"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    if ((running >= $(ncpu))); then
      wait -n || failed=1
      running=$((running - 1))
    fi
    echo "Fuzzing $(basename "$target") for ${seconds}s"
    fuzz_one "$tree" "$corpus" "$seconds" "$target" &
    running=$((running + 1))
  done
  for (( ; running > 0; running--)); do wait -n || failed=1; done
  return "$failed"
}
