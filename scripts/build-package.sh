#!/usr/bin/env bash
# Builds the Debian package malvetrin_<version>_amd64.deb with dpkg-buildpackage from the
# tracked files of this checkout as they are now (committed or not; untracked files stay out).
#   scripts/build-package.sh [OUTPUT_DIRECTORY]   default: build-deb/ in the checkout
# The build runs in a copy under a temporary directory, so the checkout and its build/ stay as
# they are, and a test run beside it is not disturbed. The copy's debian/changelog is the one
# of the tree: its newest entry must carry the program's version (cmake/version.cmake), as it
# must for `dpkg-buildpackage -us -uc` in a clone, which builds the source package as well.
# Needs dpkg-dev, debhelper, cmake, ninja-build, g++, pkg-config, libmicrohttpd-dev, zlib1g-dev
# and libqrencode-dev, the Build-Depends of
# debian/control (scripts/install-packages.sh test installs them); not root.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$here/build-deb}" && cd "${1:-$here/build-deb}" && pwd)"

for tool in dpkg-buildpackage dh cmake; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing: apt-get install dpkg-dev debhelper cmake ninja-build g++" >&2
    exit 1
  fi
done

version="$(cmake -P "$here/cmake/version.cmake")"
work="$(mktemp -d "${TMPDIR:-/tmp}/malvetrin-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT
tree="$work/malvetrin-$version"
mkdir "$tree"

# The tracked files with the changes not yet committed: git stash create makes that commit
# without touching the checkout, the index or the stash; with no changes there is none.
if git -C "$here" rev-parse --git-dir >/dev/null 2>&1; then
  snapshot="$(git -C "$here" stash create 2>/dev/null || true)"
  git -C "$here" archive --format=tar "${snapshot:-HEAD}" | tar -x -C "$tree"
else
  tar -C "$here" --exclude=./.git --exclude='./build' --exclude='./build-*' -c . | tar -x -C "$tree"
fi

# A new version wants its changelog entry (dch -v VERSION) before the package is built.
logged="$(sed -n '1s/^malvetrin (\([^)]*\)).*/\1/p' "$tree/debian/changelog")"
if [ "$logged" != "$version" ]; then
  echo "debian/changelog names version ${logged:-none}, the program $version:" \
    "add an entry for $version (dch -v $version) first" >&2
  exit 1
fi

jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 6 ] && jobs=6
echo "Building malvetrin_${version} in $work ..." >&2
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1); then
  tail -n 40 "$work/build.log" >&2
  echo "dpkg-buildpackage failed; the last lines of its log are above" >&2
  exit 1
fi
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
cp "$work/malvetrin_${version}_${arch}.deb" "$out/"
echo "$out/malvetrin_${version}_${arch}.deb"
