#!/usr/bin/env bash
# Cross-builds ocomp_dll.dll for 32-bit Windows with MinGW-w64 and checks it as
# its callers see it: the fifteen export names and the DLLs it imports
# (objdump -p), then, under wine, the outside caller program, whose files and
# error pairs must be those of the same program run against the Linux build.
#
#   bash scripts/windows-check.sh [linux-build-dir] [windows-build-dir]
#
# Quiet on success (a few summary lines); on a failure it prints the log.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_dir="${1:-build}"
windows_dir="${2:-build-windows}"
mkdir -p "$windows_dir"
windows_dir="$(cd "$windows_dir" && pwd)"
log="$windows_dir/windows-check.log"
: >"$log"

fail() {
  echo "windows-check: $1" >&2
  tail -n 60 "$log" >&2
  exit 1
}

bash scripts/install-deps.sh --windows

# The Linux side: the library and the caller program.
if [ ! -f "$linux_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$linux_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVAREN_WERROR=ON \
    >>"$log" 2>&1 || fail "configuring the Linux build failed"
fi
cmake --build "$linux_dir" --parallel 4 --target ocomp_dll ocomp_dll_caller >>"$log" 2>&1 ||
  fail "the Linux build failed"

# The Windows side, from the same sources with the MinGW-w64 toolchain file.
cmake -S . -B "$windows_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVAREN_WERROR=ON -DOLVAREN_BUILD_TESTS=OFF \
  -DOLVAREN_BUILD_BENCH=OFF -DOLVAREN_BUILD_APP=OFF >>"$log" 2>&1 ||
  fail "configuring the Windows cross build failed"
cmake --build "$windows_dir" --parallel 4 --target ocomp_dll ocomp_dll_caller >>"$log" 2>&1 ||
  fail "the Windows cross build failed"

dll="$windows_dir/bin/ocomp_dll.dll"
objdump=i686-w64-mingw32-objdump
"$objdump" -p "$dll" >"$windows_dir/ocomp_dll.objdump.txt"

# A 32-bit Windows DLL.
"$objdump" -f "$dll" | grep -q "file format pei-i386" || fail "$dll is not a 32-bit Windows DLL"

# Exactly the fifteen names, three for each export.
expected_exports=""
for entry in df_comp@64 es_stats@64 eval_stats@52 list_names@16 free_list@8; do
  name="${entry%@*}"
  expected_exports+="$name"$'\n'"_$name"$'\n'"_$entry"$'\n'
done
expected_exports="$(printf '%s' "$expected_exports" | LC_ALL=C sort)"
actual_exports="$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$windows_dir/ocomp_dll.objdump.txt" |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | LC_ALL=C sort)"
if [ "$actual_exports" != "$expected_exports" ]; then
  {
    echo "expected exports:"
    echo "$expected_exports"
    echo "exports found:"
    echo "$actual_exports"
  } >>"$log"
  fail "the export table of $dll is not the fifteen names"
fi

# Every entry is __stdcall: it removes its own arguments, so its first return
# is "ret $N" with N the argument bytes of its decorated name.
image_base="$(awk '/^ImageBase/ { print $2 }' "$windows_dir/ocomp_dll.objdump.txt")"
for entry in df_comp@64 es_stats@64 eval_stats@52 list_names@16 free_list@8; do
  name="${entry%@*}"
  bytes="${entry#*@}"
  index="$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/ s/^[[:space:]]*\[ *\([0-9]*\)\] '"$name"'$/\1/p' \
    "$windows_dir/ocomp_dll.objdump.txt")"
  rva="$(sed -n 's/^[[:space:]]*\[ *'"$index"'\] +base\[ *[0-9]*\] *\([0-9a-f]*\) Export RVA$/\1/p' \
    "$windows_dir/ocomp_dll.objdump.txt")"
  [ -n "$index" ] && [ -n "$rva" ] || fail "no entry address found for $name"
  start=$((0x$image_base + 0x$rva))
  first_return="$("$objdump" -d --no-show-raw-insn --start-address="$start" \
    --stop-address=$((start + 4096)) "$dll" | grep -m 1 -E '[[:space:]]ret')" || true
  expected_return="$(printf 'ret +\\$0x%x$' "$bytes")"
  if ! printf '%s\n' "$first_return" | grep -qE "$expected_return"; then
    echo "$name: first return: $first_return" >>"$log"
    fail "$name does not remove its $bytes argument bytes on return"
  fi
done

# Nothing imported beyond the DLLs that Windows itself ships.
system_dlls="kernel32.dll msvcrt.dll advapi32.dll user32.dll ntdll.dll"
imports="$(sed -n 's/^[[:space:]]*DLL Name: //p' "$windows_dir/ocomp_dll.objdump.txt")"
[ -n "$imports" ] || fail "no import list found for $dll"
for import in $imports; do
  lower="$(printf '%s' "$import" | tr '[:upper:]' '[:lower:]')"
  case " $system_dlls " in
    *" $lower "*) ;;
    *)
      echo "imports: $imports" >>"$log"
      fail "$dll imports $import, which Windows does not ship"
      ;;
  esac
done
echo "windows-check: ocomp_dll.dll exports the 15 names (stdcall, callee pops) and imports only $(echo $imports)"

# The caller program: on Linux for the reference files, then under wine.
linux_run="$windows_dir/linux-run"
"$linux_dir/bin/ocomp_dll_caller" "$linux_dir/bin/ocomp_dll.so" examples "$linux_run" >>"$log" 2>&1 ||
  fail "the caller program failed against the Linux build"

export WINEPREFIX="$windows_dir/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
unset DISPLAY
# The program finds ocomp_dll.dll in its own folder, as a desktop caller does.
status=0
examples_dir="$PWD/examples"
(cd "$windows_dir" && timeout 300 wine bin/ocomp_dll_caller.exe ocomp_dll.dll "$examples_dir" \
  windows-run linux-run) \
  >"$windows_dir/windows-run.log" 2>>"$log" || status=$?
wineserver -w || true
cat "$windows_dir/windows-run.log" >>"$log"
[ "$status" -eq 0 ] || fail "the caller program failed under wine (exit $status)"
grep -q "^caller: [0-9]* passed, 0 failed" "$windows_dir/windows-run.log" ||
  fail "the caller program under wine gave no result line"
echo "windows-check: the caller program under wine:"
echo "wine: $(tail -n 1 "$windows_dir/windows-run.log" | sed 's/^caller: //')"
