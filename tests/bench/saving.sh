#!/usr/bin/env bash
# Builds the project and prints how fast the fixture site's 1,000-item user `big` is saved under Wine:
# by the main window into a folder and into a zip file (the site's pictures made beforehand), next to
# curl and aria2c fetching the same addresses 6 at a time in the same run, with the ratios (a job is
# timed to its end, every file in place; the 400 ms for which its strip then shows 100% are printed
# apart); every saved file, in the folder and in the zip, is checked byte for byte against curl's.
# Next to them, a plain Winsock loop under Wine making the same requests (the platform's floor) and the
# download control alone, without the window. The window and the control alone also save by the name
# localhost (the site then gives its addresses out under it), as a real service is reached, in runs
# alternating with those by address.
# Then the copy thread and the zip writer alone on the saved files, next to native cp and zip of them.
# Then how often a saved file has Wine look through its whole target folder (strace), for the window's
# folder job and the copy thread. Last, the window saving the 20,000-item user `huge` in runs
# alternating with `big`: the time per item of each job against big's, and a folder job's file beside
# what the platform alone takes to make one with the same looks, at 1,000 and at 20,000 files.
# Seconds, files/s, MB/s and CPU seconds.
# BUILD_DIR picks the build folder (default: build/).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/prepare.sh"

start_server "$work/ports.txt" "$ROOT/tests/support/fixturesite.py" --ports-file "$work/ports.txt"
mkdir "$work/window" "$work/curl" "$work/threads" "$work/native"
# Windows paths without winepath: a Wine process started outside the virtual display would leave
# the prefix's desktop without one.
windows_path() { echo "Z:${1//\//\\}"; }

# window HOST FOLDER [huge]: the window's save jobs (of big's items, or huge's) with the site reached at HOST,
# under the command in `traced` when it is set.
traced=()
window() {
  mkdir -p "$2"
  PIXHAUL_SOURCE_DIR="$ROOT" PIXHAUL_BINARY_DIR="$BUILD_DIR" \
    PIXHAUL_SERVICE_HOST="$1:$(served service)" PIXHAUL_MAKER_HOST="$1:$(served maker)" \
    xvfb-run -a -s "-screen 0 1280x1024x24" ${traced[@]+"${traced[@]}"} wine "$BUILD_DIR/tests/bench/SavingBench.exe" \
    "$(windows_path "$2")" ${3:-}
}
# By address and by name in turn, RUNS times (default 3), so that both meet the same load; the
# comparisons take the best run of each, and the files of the first two are checked.
for run in $(seq "${RUNS:-3}"); do
  suffix=$([ "$run" = 1 ] || echo "-$run")
  window 127.0.0.1 "$work/window$suffix" | tee -a "$work/window.txt"
  curl -s -X POST "http://127.0.0.1:$(served service)/__mode?host=localhost" >/dev/null
  echo "by name:"
  window localhost "$work/window-named$suffix" | tee -a "$work/window-named.txt"
  curl -s -X POST "http://127.0.0.1:$(served service)/__reset" >/dev/null
done

saved="$work/window/folder"
files=$(find "$saved" -type f | wc -l)
bytes=$(bytes_in "$saved")
# figures WHAT SECONDS [CPU_SECONDS] [NOTE]: a line like the programs', over the saved files.
figures() {
  awk -v what="$1" -v s="$2" -v cpu="${3:-}" -v note="${4:-}" -v files="$files" -v bytes="$bytes" \
    'BEGIN { printf "%-26s %6d files %8.2f s %9.1f files/s %8.1f MB/s", what, files, s, files / s, bytes / 1e6 / s;
             if (cpu != "") printf " %7.2f CPU s", cpu;
             print note }'
}
# Runs a command and prints its line from its wall and CPU seconds.
measure() {
  local what=$1 wall user system
  shift
  read -r wall user system < <({ TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1 | tail -1)
  figures "$what" "$wall" "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')"
}
# Runs a benchmark program under Wine that prints "BYTES SECONDS PEAK_WS" and prints its line from
# its own seconds (without Wine's start), marked when it fetched other than the saved files' bytes.
measure_wine() {
  local what=$1 fetched seconds
  shift
  read -r fetched seconds _ < <(xvfb-run -a wine "$@" 2>/dev/null)
  [ -n "${seconds:-}" ] || { echo "$what: failed" >&2; exit 1; }
  figures "$what" "$seconds" "" "$([ "$fetched" = "$bytes" ] || echo "  (NOT every byte)")"
}
sed 's/.*\/\([^/]*\)$/url = "&"\noutput = "\1"/' "$work/window/urls.txt" >"$work/curl.config"
(cd "$work/curl" && measure "curl, 6 at a time" "${curl_six[@]}" -K "$work/curl.config") | tee "$work/curl.txt"
# curl at its own pace (one to three connections), into a folder of its own: the site's one Python
# process serves fewer connections at once more cheaply.
mkdir "$work/curl-paced"
(cd "$work/curl-paced" && measure "curl, its own pacing" curl -s --parallel --parallel-max 6 -K "$work/curl.config") |
  tee -a "$work/curl.txt"
# aria2c, a native downloader, into a folder of its own. (The site closes every connection after
# its reply, so curl and aria2c pay a connection a file, as the control does.)
mkdir "$work/aria2c"
measure "aria2c, 6 at a time" aria2c -q -j6 --file-allocation=none -d "$work/aria2c" -i "$work/window/urls.txt" |
  tee -a "$work/curl.txt"
# The platform's floor: a plain Winsock loop under Wine (6 threads, blocking calls, nothing besides
# connect, send, receive and write) making the same requests, timed by itself without Wine's start.
mkdir "$work/winsock"
address_paths <"$work/window/urls.txt" >"$work/paths.txt"
measure_wine "Winsock loop under Wine" "$BUILD_DIR/tests/bench/RawWinsockBench.exe" "$(served images)" \
  "$(windows_path "$work/winsock")" "@$(windows_path "$work/paths.txt")" 6 | tee -a "$work/curl.txt"
# The control alone, without the window (a host that only waits for the run's end), the same requests:
# what of the window's time is the control's. By address and by name, one run of each in turn, RUNS
# times (default 3), so that both meet the same load; the comparisons take the best of each.
mkdir "$work/control"
# control_alone WHAT SERVER: one run of the control against SERVER (a port of 127.0.0.1, or name:port).
control_alone() {
  rm -rf "$work/control"/*
  measure_wine "control alone, $1" "$BUILD_DIR/tests/bench/DownloadEngineBench.exe" "$2" \
    "$(windows_path "$work/control")" list "$(windows_path "$work/paths.txt")" 6
}
for _ in $(seq "${RUNS:-3}"); do
  control_alone "no window" "$(served images)"
  control_alone "by name" "localhost:$(served images)"
done | tee -a "$work/curl.txt"
# The window's seconds over curl's, aria2c's and the Winsock loop's (the best line of a name).
seconds_of() { sed -n "s/^$1 .* files *\([0-9.]*\) s .*/\1/p" "$2" | sort -n | head -1; }
curl_seconds=$(seconds_of "curl, 6 at a time" "$work/curl.txt")
aria_seconds=$(seconds_of "aria2c, 6 at a time" "$work/curl.txt")
paced_seconds=$(seconds_of "curl, its own pacing" "$work/curl.txt")
winsock_seconds=$(seconds_of "Winsock loop under Wine" "$work/curl.txt")
for what in folder zip; do
  awk -v what="$what" -v window="$(seconds_of "window: save into a $what" "$work/window.txt")" \
    -v curl="$curl_seconds" -v aria="$aria_seconds" -v paced="$paced_seconds" -v winsock="$winsock_seconds" \
    'BEGIN { printf "saving into a %s: window %.2f s, curl %.2f s: %.2fx; aria2c %.2f s: %.2fx; ", what, window,
                    curl, window / curl, aria, window / aria;
             printf "curl at its own pace %.2f s: %.2fx; ", paced, window / paced;
             printf "Winsock loop under Wine %.2f s: %.2fx (the loop is %.2fx curl)\n", winsock, window / winsock,
                    winsock / curl }'
  awk -v what="$what" -v named="$(seconds_of "window: save into a $what" "$work/window-named.txt")" \
    -v window="$(seconds_of "window: save into a $what" "$work/window.txt")" \
    'BEGIN { printf "saving into a %s by name: window %.2f s, by address %.2f s: %.2fx\n", what, named, window,
                    named / window }'
done
awk -v named="$(seconds_of "control alone, by name" "$work/curl.txt")" \
  -v alone="$(seconds_of "control alone, no window" "$work/curl.txt")" \
  'BEGIN { printf "the control alone by name: %.2f s, by address %.2f s: %.2fx\n", named, alone, named / alone }'
# Every saved file ("big_" and the name in its address) is the site's, byte for byte: the folder's
# and the zip's, by address and by name; and the Winsock loop's.
unzip -q "$work/window/big.zip" -d "$work/unzipped"
unzip -q "$work/window-named/big.zip" -d "$work/unzipped-named"
for from in "$saved" "$work/unzipped"; do
  compare_with_curl "saved files ($(basename "$from"))" "$from" big_
done
for from in "$work/window-named/folder" "$work/unzipped-named"; do
  compare_with_curl "saved files by name ($(basename "$from"))" "$from" big_
done
compare_with_curl "Winsock loop's files" "$work/winsock"
measure "native cp" cp -r "$saved" "$work/native/copied"
(cd "$saved" && measure "native zip" zip -q "$work/native/native.zip" ./*)

wine "$BUILD_DIR/tests/bench/SavingThreadsBench.exe" "$(windows_path "$saved")" "$(windows_path "$work/threads")"

# How often a saved file has Wine look through its whole target folder: under Wine every look for a
# name that is not in a folder reads the folder, so each such look costs more the more files the folder
# holds. One more save of big's items by the window, and the copy thread's copy of them, under strace:
# the folder's listings opened (each a search for a name) per file.
traced=(strace -f -qq -e trace=openat -o "$work/searches.trace")
traced_window=0
window 127.0.0.1 "$work/searched" >/dev/null || traced_window=$?
traced=()
mkdir "$work/threads-searched"
strace -f -qq -e trace=openat -o "$work/copy-searches.trace" \
  wine "$BUILD_DIR/tests/bench/SavingThreadsBench.exe" "$(windows_path "$saved")" "$(windows_path "$work/threads-searched")" \
  >/dev/null
# searches FOLDER TRACE: the folder's listings opened, per file saved into it (the zip writer of the
# copy thread's run takes the copies away again).
searches() {
  awk -v opened="$(grep -c "$1\", O_RDONLY|O_NONBLOCK|O_CLOEXEC|O_DIRECTORY" "$2")" -v files="$files" \
    'BEGIN { printf "%.2f", opened / files }'
}
echo "looks through the whole target folder per saved file: the window's folder job" \
  "$([ "$traced_window" = 0 ] && searches "$work/searched/folder" "$work/searches.trace" ||
    echo "(its run under strace failed: $traced_window)"), the copy thread" \
  "$(searches "$work/threads-searched/copied" "$work/copy-searches.trace")"
rm -rf "$work/searched" "$work/threads-searched" "$work"/*searches.trace

# Per item at 20,000 against 1,000: huge's and big's save jobs, RUNS_HUGE times (default 2) in turn,
# so that both meet the same load; the best run of each. Their files are counted, then removed.
for run in $(seq "${RUNS_HUGE:-2}"); do
  for user in big huge; do
    window 127.0.0.1 "$work/per-item-$user" "$([ "$user" = huge ] && echo huge)" | tee -a "$work/per-item-$user.txt"
    echo "$user: $(find "$work/per-item-$user/folder" -type f | wc -l) files in the folder," \
      "$(unzip -Z1 "$work/per-item-$user/$user.zip" | wc -l) in the zip"
    rm -rf "$work/per-item-$user"
  done
done
# What the platform alone takes a file of a folder job, at 1,000 and at 20,000 files in the folder, with
# the same two looks through the folder as the window's (its data file's new name and its own).
mkdir "$work/floor"
wine "$BUILD_DIR/tests/bench/SavingThreadsBench.exe" floor "$(windows_path "$work/floor")" | tee "$work/floor.txt"
rm -rf "$work/floor"
for what in folder zip; do
  awk -v what="$what" -v huge="$(seconds_of "window: save into a $what" "$work/per-item-huge.txt")" \
    -v big="$(seconds_of "window: save into a $what" "$work/per-item-big.txt")" \
    'BEGIN { printf "saving into a %s per item: huge %.3f ms, big %.3f ms: %.2fx\n", what, huge * 1000 / 20000,
                    big * 1000 / 1000, (huge / 20000) / (big / 1000) }'
done
# What a file of the folder job costs more at 20,000 than at 1,000, against the platform's alone.
awk -v huge="$(seconds_of "window: save into a folder" "$work/per-item-huge.txt")" \
  -v big="$(seconds_of "window: save into a folder" "$work/per-item-big.txt")" \
  -v floor="$(sed -n 's/.* 6 at a time: .* \([0-9.]*\) ms more.*/\1/p' "$work/floor.txt")" \
  'BEGIN { printf "a file of the folder job at 20,000 against 1,000: %.3f ms more; the platform alone, 6 at a time: %.3f ms more\n",
                  huge * 1000 / 20000 - big, floor }'
