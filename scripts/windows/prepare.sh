#!/usr/bin/env bash
# Prepares this Debian machine for the Windows build of Sarnelo, once per
# machine and idempotent: the cross compilers and Wine, then Qt 6.4.2 (the
# version of the host's Qt, whose moc, rcc and uic the cross build uses),
# GoogleTest, libpq with Qt's PostgreSQL driver and libmdb, all built from
# Debian's own sources with MinGW-w64 into SARNELO_WIN_PREFIX.
#
#   scripts/windows/prepare.sh            every step that is not done yet
#   scripts/windows/prepare.sh STEP ...   only these (packages sources sqlite
#                                         qtbase gtest libpq mdbtools qpsql)
#
# A step that finished leaves a stamp file in the cache folder, so a second
# call does nothing; remove the stamp to redo one. Qt takes an hour or more on
# two cores: it is never part of `make test`.
set -euo pipefail
# Called from `make windows-deps`: the makes below are not sub-makes of it.
unset MAKELEVEL MAKEFLAGS MFLAGS

HERE="$(cd "$(dirname "$0")" && pwd)"
. "$HERE/env.sh"
JOBS="${JOBS:-$(nproc)}"
SRC="$SARNELO_WIN_CACHE/src"
BLD="$SARNELO_WIN_CACHE/build"
STAMPS="$SARNELO_WIN_CACHE/stamps"
mkdir -p "$SRC" "$BLD" "$STAMPS" "$SARNELO_WIN_PREFIX"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

say() { echo "== $*"; }
done_step() { [ -e "$STAMPS/$1" ]; }
mark() { touch "$STAMPS/$1"; }

step_packages() {
  "$HERE/../install-deps.sh"
  local pkgs=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
              binutils-mingw-w64-x86-64 wine64 wine ninja-build tcl dpkg-dev bison flex autoconf automake libtool gettext autopoint
              xdotool imagemagick zip unzip)
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # Debian's source packages: the same archive as the binary entry.
  local list=/etc/apt/sources.list.d/sarnelo-deb-src.sources
  local fresh=0
  if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      | $SUDO tee "$list" >/dev/null
    fresh=1
  fi
  if [ ${#missing[@]} -gt 0 ] || [ $fresh -eq 1 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    [ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Unpacks the upstream tarball of a Debian source package into $SRC/NAME.
fetch_source() {
  local pkg="$1" dir="$2"
  [ -d "$SRC/$dir" ] && return 0
  if ! (cd "$SRC" && apt-get source --download-only -qq "$pkg" >/dev/null 2>&1) \
     && ! ls "$SRC"/"${pkg}"_*.orig.tar.* >/dev/null 2>&1; then
    # The archive no longer serves some of bookworm's source tarballs
    # (mdbtools'): the next Debian release's source of the package serves, read
    # through a private apt list that leaves the machine's own untouched.
    local alt="$SARNELO_WIN_CACHE/apt-next"
    mkdir -p "$alt/lists/partial" "$alt/cache"
    printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main\n' >"$alt/sources.list"
    local opts=(-o "Dir::Etc::SourceList=$alt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                -o "Dir::State::Lists=$alt/lists" -o "Dir::Cache=$alt/cache")
    apt-get "${opts[@]}" update -qq
    (cd "$SRC" && apt-get "${opts[@]}" source --download-only -qq "$pkg" >/dev/null 2>&1) || true
  fi
  local tarball
  tarball="$(ls "$SRC"/"${pkg}"_*.orig.tar.* | head -n1)"
  local tmp="$SRC/.unpack-$dir"
  rm -rf "$tmp" && mkdir -p "$tmp"
  tar -xf "$tarball" -C "$tmp"
  mv "$tmp"/* "$SRC/$dir"
  rmdir "$tmp"
}

step_sources() {
  fetch_source qt6-base qtbase
  fetch_source sqlite3 sqlite
  fetch_source mdbtools mdbtools
  fetch_source postgresql-15 postgresql
}

# Debian's qtbase has no bundled SQLite: the one-file amalgamation is made
# from the sqlite3 source package and put where Qt expects it.
step_sqlite() {
  local b="$BLD/sqlite"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$SRC/sqlite/configure" >/dev/null && make -s sqlite3.c >/dev/null)
  mkdir -p "$SRC/qtbase/src/3rdparty/sqlite"
  cp "$b/sqlite3.c" "$b/sqlite3.h" "$SRC/qtbase/src/3rdparty/sqlite/"
}

# Patches to Debian's qtbase that the MinGW build needs, applied once.
patch_qtbase() {
  local p
  for p in "$HERE"/patches/qtbase-*.patch; do
    if patch -d "$SRC/qtbase" -p1 -N -s --dry-run <"$p" >/dev/null 2>&1; then
      patch -d "$SRC/qtbase" -p1 -N -s <"$p"
    fi
  done
}

step_qtbase() {
  local b="$BLD/qtbase"
  mkdir -p "$b"
  patch_qtbase
  if [ ! -f "$b/build.ninja" ]; then
    cmake -S "$SRC/qtbase" -B "$b" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$HERE/toolchain-mingw64.cmake" \
      -DSARNELO_WIN_PREFIX="$SARNELO_WIN_PREFIX" \
      -DCMAKE_INSTALL_PREFIX="$SARNELO_WIN_PREFIX" \
      -DCMAKE_BUILD_TYPE=Release \
      -DQT_HOST_PATH=/usr \
      -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
      -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
      -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
      -DFEATURE_system_sqlite=OFF -DFEATURE_sql_sqlite=ON \
      -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_odbc=OFF \
      -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_tabletevent=OFF \
      -DFEATURE_concurrent=OFF -DINPUT_openssl=no
  fi
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b" >/dev/null
}

step_gtest() {
  local b="$BLD/googletest"
  cmake -S /usr/src/googletest -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$HERE/toolchain-mingw64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$SARNELO_WIN_PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -Dgtest_disable_pthreads=OFF -DBUILD_GMOCK=ON >/dev/null
  cmake --build "$b" -j"$JOBS" >/dev/null
  cmake --install "$b" >/dev/null
}

# libpq, PostgreSQL's client library: only src/interfaces/libpq and what it
# needs (src/port, src/common) are built; no SSL, no readline, no zlib.
step_libpq() {
  local b="$BLD/postgresql"
  mkdir -p "$b"
  if [ ! -f "$b/GNUmakefile" ]; then
    (cd "$b" && "$SRC/postgresql/configure" --host=x86_64-w64-mingw32 --prefix="$SARNELO_WIN_PREFIX" \
       CC=x86_64-w64-mingw32-gcc-posix --without-readline --without-zlib --without-icu \
       --without-openssl --without-gssapi --without-ldap >/dev/null)
  fi
  # The headers PostgreSQL generates (utils/errcodes.h and others): a make in a
  # subfolder makes them itself only when it is not a sub-make, and under
  # `make windows-deps` it is one.
  make -s -C "$b/src/backend" generated-headers >/dev/null
  make -s -C "$b/src/include" >/dev/null
  make -s -C "$b/src/common" -j"$JOBS" >/dev/null
  make -s -C "$b/src/port" -j"$JOBS" >/dev/null
  make -s -C "$b/src/interfaces/libpq" -j"$JOBS" >/dev/null
  make -s -C "$b/src/interfaces/libpq" install >/dev/null
  make -s -C "$b/src/include" install >/dev/null
}

# Qt's PostgreSQL driver, built as a project of its own against the installed
# cross-built Qt and libpq.
step_qpsql() {
  local b="$BLD/qpsql"
  cmake -S "$SRC/qtbase/src/plugins/sqldrivers" -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$HERE/toolchain-mingw64.cmake" \
    -DSARNELO_WIN_PREFIX="$SARNELO_WIN_PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$SARNELO_WIN_PREFIX" -DQT_HOST_PATH=/usr \
    -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$SARNELO_WIN_PREFIX" \
    -DPostgreSQL_ROOT="$SARNELO_WIN_PREFIX" \
    -DFEATURE_sql_psql=ON -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF >/dev/null
  cmake --build "$b" -j"$JOBS" >/dev/null
  cmake --install "$b" >/dev/null
  [ -f "$SARNELO_WIN_PREFIX/plugins/sqldrivers/qsqlpsql.dll" ]
}

# libmdb of mdbtools, without GLib and without iconv (Windows has none). The
# patch converts Access 2000's two-byte texts to UTF-8 itself instead of
# through the C library's locale, which knows no Cyrillic there, and Access
# 97's one-byte texts of code pages 1251, 866 and 1252 (which the library
# passed through raw without iconv, unless 1252), and fits
# mdbtools' configure to today's MinGW-w64 (its locale type is _locale_t, and
# its headers declare spawnv, which configure renamed).
step_mdbtools() {
  local s="$BLD/mdbtools-src"
  rm -rf "$s" && cp -a "$SRC/mdbtools" "$s"
  (cd "$s" && patch -p1 -s <"$HERE/patches/mdbtools-mingw.patch" && autoreconf -i -f >/dev/null 2>&1)
  (cd "$s" && ./configure --host=x86_64-w64-mingw32 --prefix="$SARNELO_WIN_PREFIX" \
     CC=x86_64-w64-mingw32-gcc-posix --disable-glib --disable-iconv --disable-man \
     --enable-shared --disable-static >/dev/null)
  make -s -C "$s/src/libmdb" -j"$JOBS" >/dev/null
  make -s -C "$s/src/libmdb" install >/dev/null
  make -s -C "$s/include" install >/dev/null
  install -m 644 "$s/libmdb.pc" "$SARNELO_WIN_PREFIX/lib/pkgconfig/libmdb.pc"
}

STEPS=(packages sources sqlite qtbase gtest libpq mdbtools qpsql)
if [ $# -gt 0 ]; then STEPS=("$@"); fi
for s in "${STEPS[@]}"; do
  # The packages are checked every time (cheap): a machine may keep the cache
  # folder without them.
  if [ $# -eq 0 ] && [ "$s" != packages ] && done_step "$s"; then continue; fi
  say "$s"
  "step_$s"
  mark "$s"
done
say "готово: $SARNELO_WIN_PREFIX"
