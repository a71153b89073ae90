#!/usr/bin/env bash
# CI for the platforms beyond the native build: makes the release artifacts with the one
# release command, checks their checksums, and runs the test suite on the binaries it packed
# (the ARM64 ones under qemu-user, the Windows one under Wine), checks the Debian packages
# with lintian and the hardening of the Linux binaries, then builds with clang and libc++.
# Each platform is built once.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

source .ci/lib.sh
apt_install cmake make g++ clang libgtest-dev nlohmann-json3-dev dpkg-dev binutils \
  g++-mingw-w64-x86-64-posix wine64 qemu-user g++-aarch64-linux-gnu libc++-14-dev libc++abi-14-dev \
  lintian

echo "== release artifacts: .deb and static Linux .tar.gz for x86-64 and ARM64, Windows .zip =="
rm -rf build-release
cmake -DTESTS=ON -P cmake/release.cmake
ls -l build-release/*.deb build-release/*.tar.gz build-release/*.zip
# Every artifact is listed in SHA256SUMS, and every listed one matches.
(cd build-release && sha256sum -c SHA256SUMS)
listed=$(awk '{print $2}' build-release/SHA256SUMS | sort | tr '\n' ' ')
made=$(cd build-release && ls *.deb *.tar.gz *.zip | sort | tr '\n' ' ')
if [ "$listed" != "$made" ]; then
  echo "SHA256SUMS lists $listed, the release made $made" >&2
  exit 1
fi
# The archives as a user unpacks them: the Linux one's binary is static and runs an example.
unpacked=$PWD/build-release/unpacked
rm -rf "$unpacked" && mkdir -p "$unpacked"
(cd "$unpacked" && for archive in ../ulvane-*.tar.gz ../ulvane-*.zip; do cmake -E tar xf "$archive"; done)
# A static PIE: loaded at a random address, with no interpreter and no shared library.
static_pie() {
  readelf -h "$1" | grep -q 'Type: *DYN'
  readelf -d "$1" | grep -q 'FLAGS_1.*PIE'
  if readelf -l "$1" | grep -q INTERP || readelf -d "$1" | grep -q NEEDED; then
    echo "$1 is not static" >&2
    exit 1
  fi
}
linux=$(echo "$unpacked"/ulvane-*-linux-x86_64)
static_pie "$linux/bin/ulvane"
"$linux/bin/ulvane" "$linux/share/doc/ulvane/examples/fizzbuzz.ulv" | cmp - examples/fizzbuzz.out
arm64=$(echo "$unpacked"/ulvane-*-linux-aarch64)
readelf -h "$arm64/bin/ulvane" | grep -q 'Machine: *AArch64'
static_pie "$arm64/bin/ulvane"
qemu-aarch64 "$arm64/bin/ulvane" "$arm64/share/doc/ulvane/examples/fizzbuzz.ulv" | cmp - examples/fizzbuzz.out

echo "== the Debian packages: lintian, and a PIE with full RELRO in the binaries =="
# Errors and hardening tags fail the run; the warning kept is explained in cmake/install.cmake.
for deb in build-release/ulvane_*_amd64.deb build-release/ulvane_*_arm64.deb; do
  lintian --fail-on error "$deb" | tee build-release/lintian.log
  if grep -q hardening- build-release/lintian.log; then
    echo "lintian finds $deb not fully hardened" >&2
    exit 1
  fi
done
for binary in build-release/debian/ulvane build-release/debian-arm64/ulvane; do
  readelf -h "$binary" | grep -q 'Type: *DYN'
  readelf -d "$binary" | grep -q 'FLAGS_1.*PIE'
  readelf -l "$binary" | grep -q GNU_RELRO
  readelf -d "$binary" | grep -q 'FLAGS.*BIND_NOW'
done

echo "== the packed Linux builds: Debian's and the static one, x86-64 and ARM64 (qemu-user) =="
for build in debian linux-static debian-arm64 linux-aarch64-static; do
  ctest --test-dir "build-release/$build" --output-on-failure -j2
done
ctest --test-dir build-release/linux-static -N -R '^install/static_binary$' | grep -q 'Total Tests: 1'
ctest --test-dir build-release/linux-aarch64-static -N -R '^install/static_binary$' | grep -q 'Total Tests: 1'
ctest --test-dir build-release/debian-arm64 -N -R '^install/debian_package$' | grep -q 'Total Tests: 1'

echo "== Windows: ulvane.exe and ulvane-check.exe need only Windows' own DLLs, and pass the suite under Wine =="
for program in ulvane ulvane-check; do
  dlls=$(x86_64-w64-mingw32-objdump -p build-release/windows/$program.exe | sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')
  if [ "$dlls" != "KERNEL32.dll msvcrt.dll " ]; then
    echo "$program.exe needs other DLLs: $dlls" >&2
    exit 1
  fi
done
wine=$(command -v wine || echo /usr/lib/wine/wine64)
cmake -S . -B build-release/windows-tests -DULVANE_PGO=OFF -DULVANE_LTO=OFF \
  -DULVANE_TEST_INTERPRETER="$PWD/build-release/windows/ulvane.exe" -DULVANE_TEST_EMULATOR="$wine"
cmake --build build-release/windows-tests -j2 --target golden_runner check_runner lsp_runner fix_check ulvane_tests
export WINEPREFIX=$PWD/build-release/wine
ctest --test-dir build-release/windows-tests --output-on-failure -j2
# The unpacked ulvane.exe runs an example named by a relative Windows path, in text mode.
(cd "$unpacked"/ulvane-*-windows-x86_64 && WINEDEBUG=-all "$wine" ulvane.exe 'examples\fizzbuzz.ulv') \
  | cmp - <(sed 's/$/\r/' examples/fizzbuzz.out)

echo "== clang with libc++ =="
cmake -S . -B build-libcxx -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/clang-libc++.cmake -DULVANE_WERROR=ON
cmake --build build-libcxx -j2
ctest --test-dir build-libcxx --output-on-failure -j2

echo "== platforms done in $((SECONDS - started)) s, package installs included =="
