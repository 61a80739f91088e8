#!/usr/bin/env bash
# Builds every fuzz/*_fuzz.cpp with clang, libFuzzer, ASan and UBSan into $1 (default build-fuzz).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build-fuzz}")"
cxx="${CXX_FUZZ:-clang++}"
flags=(-std=c++20 -O1 -g -Wall -Wextra -Werror -fno-omit-frame-pointer
       -fsanitize=address,undefined -fno-sanitize-recover=all -I"$root/src" -I"$root/fuzz" -I"$root/tests/unit")
mkdir -p "$out/obj"

objects=()
pids=()
for src in $(find "$root/src" -name '*.cpp' ! -path "$root/src/driver/main.cpp" | sort); do
  obj="$out/obj/$(realpath --relative-to="$root/src" "$src" | tr / _).o"
  objects+=("$obj")
  if [ ! "$obj" -nt "$src" ] || find "$root/src" -name '*.h' -newer "$obj" | grep -q .; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
    pids+=($!)
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

links=()
for target in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$target" .cpp)"
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "$target" "${objects[@]}" -o "$out/$name" &
  links+=($!)
done
for pid in "${links[@]}"; do wait "$pid"; done
ls "$out"/*_fuzz
