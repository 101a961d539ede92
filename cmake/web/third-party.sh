#!/usr/bin/env bash
# The third-party libraries of the web build, made once and kept under build/web-deps:
#   src/bullet, src/imgui                 Debian's source packages, unpacked with their patches
#                                         (compiled by the web build's CMake, beside the game)
#   openssl/, mcrypt/                     libcrypto and libmcrypt (its Rijndael-256 and CBC only),
#                                         built with emcc from Debian's source packages: the save
#                                         file's cipher and key derivation are the same code on
#                                         both sides, so the web save stays the desktop's
#   include/                              the header-only libraries (nlohmann-json, glm, spdlog,
#                                         fmt, CLI11, stb), linked from /usr/include one by one,
#                                         so the host's C library headers never reach emcc
# Sources come through apt with a private deb-src list made from the machine's own Debian
# archive entries (nothing in /etc/apt changes, no root needed). Each step is skipped once its
# stamp is there; remove build/web-deps to start again.
#   cmake/web/third-party.sh [DIR]     (default build/web-deps)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$(pwd)
deps=${1:-build/web-deps}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))  # the build machines are shared

note() { echo "web deps: $*"; }

# --- sources, through a private apt configuration -------------------------------------------
apt_dir=$deps/apt
apt_conf=$apt_dir/apt.conf
fetch_sources() {
    mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/parts/sources.list"
    # The deb lines of the machine's archives, as deb-src (one-line and deb822 formats).
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        grep -E '^[[:space:]]*deb[[:space:]]' "$f" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' \
            >>"$apt_dir/parts/sources.list" || true
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        sed -E 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
    done
    cat >"$apt_conf" <<CONF
Dir::Etc::SourceList "$apt_dir/parts/sources.list";
Dir::Etc::SourceParts "$apt_dir/parts";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
CONF
    APT_CONFIG=$apt_conf apt-get -qq update
}

# Downloads and unpacks one source package into src/NAME, trying the versions the archive lists,
# newest first, until one downloads whole (a mirror can list a version it no longer holds).
get_source() {
    local pkg=$1 name=$2 dir=$deps/src/$2
    [[ -f $dir/.stamp ]] && return 0
    [[ -f $apt_conf ]] || fetch_sources
    local work=$deps/download/$pkg versions v
    rm -rf "$work" "$dir"
    mkdir -p "$work" "$deps/src"
    mapfile -t versions < <(APT_CONFIG=$apt_conf apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -rV -u)
    for v in "${versions[@]}"; do
        if (cd "$work" && APT_CONFIG=$apt_conf apt-get -qq source --download-only "$pkg=$v" >/dev/null 2>&1); then
            note "$pkg $v"
            dpkg-source --no-check -x "$work"/"${pkg}_${v#*:}.dsc" "$dir" >/dev/null
            touch "$dir/.stamp"
            return 0
        fi
        rm -f "$work"/*
    done
    echo "web deps: no source of $pkg could be downloaded (versions tried: ${versions[*]:-none})" >&2
    return 1
}

get_source bullet bullet
get_source libmcrypt libmcrypt
get_source imgui imgui
get_source openssl openssl

# --- libcrypto -------------------------------------------------------------------------------
# Only what the save file needs (PBKDF2 with HMAC-SHA1) and what libcrypto itself cannot do
# without; no assembly, threads, sockets or loadable modules, none of which a browser has.
ssl=$deps/openssl
if [[ ! -f $ssl/.stamp ]]; then
    note "building libcrypto"
    build=$deps/openssl-build
    rm -rf "$build" "$ssl"
    cp -a "$deps/src/openssl" "$build"
    (
        cd "$build"
        CC=emcc AR=emar RANLIB=emranlib CFLAGS="-O3" ./Configure linux-generic32 --prefix="$ssl" --libdir=lib \
            no-asm no-threads no-shared no-dso no-engine no-tests no-async no-sock no-afalgeng no-ui-console \
            no-module no-legacy no-deprecated no-autoload-config no-aria no-bf no-blake2 no-camellia no-cast \
            no-chacha no-cmac no-cms no-comp no-ct no-des no-dh no-dsa no-ec no-gost no-idea no-md4 no-mdc2 \
            no-ocb no-poly1305 no-rc2 no-rc4 no-rmd160 no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 \
            no-sm4 no-srp no-srtp no-ssl no-tls no-dtls no-whirlpool no-ts no-ocsp no-rfc3779 no-psk \
            no-ssl-trace no-ktls >configure.log 2>&1 || { tail -20 configure.log; exit 1; }
        make -j"$jobs" build_libs >make.log 2>&1 || { tail -40 make.log; exit 1; }
        make install_dev >install.log 2>&1 || { tail -20 install.log; exit 1; }
    )
    rm -rf "$build"
    touch "$ssl/.stamp"
fi

# --- libmcrypt ------------------------------------------------------------------------------
# Its modules linked in (no dynamic loading in a browser), and of them only what the save uses.
# Configured as a cross build, so configure does not try to run what emcc makes (and told that
# malloc(0) is fine, which it cannot test then).
mc=$deps/mcrypt
if [[ ! -f $mc/.stamp ]]; then
    note "building libmcrypt"
    build=$deps/mcrypt-build
    rm -rf "$build" "$mc"
    cp -a "$deps/src/libmcrypt" "$build"
    (
        cd "$build"
        # The library calls CBC's end through an int-returning pointer, but CBC's returns void: a
        # harmless mismatch natively, a trap in WebAssembly, whose calls check the signature.
        sed -i 's/^void _end_mcrypt( CBC_BUFFER\* buf) {/int _end_mcrypt( CBC_BUFFER* buf) { int r = 0;/' modules/modes/cbc.c
        sed -i '/^int _end_mcrypt( CBC_BUFFER\* buf)/,/^}/ s/^}/\treturn r;\n}/' modules/modes/cbc.c
        grep -q '^int _end_mcrypt' modules/modes/cbc.c || { echo "web deps: libmcrypt's cbc.c is not as expected" >&2; exit 1; }
        emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$mc" --disable-dynamic-loading --enable-static \
            --disable-shared --with-included-algos=rijndael-256,cbc CFLAGS="-O3" \
            ac_cv_func_malloc_0_nonnull=yes ac_cv_func_realloc_0_nonnull=yes >configure.log 2>&1 ||
            { tail -20 configure.log; exit 1; }
        for d in modules lib; do
            emmake make -C $d -j"$jobs" >>make.log 2>&1 || { tail -40 make.log; exit 1; }
        done
        make -C lib install >install.log 2>&1 && make -C include install >>install.log 2>&1 ||
            { tail -20 install.log; exit 1; }
    )
    rm -rf "$build"
    touch "$mc/.stamp"
fi

# --- header-only libraries -------------------------------------------------------------------
inc=$deps/include
mkdir -p "$inc"
for d in nlohmann glm spdlog fmt CLI stb; do
    if [[ ! -e $inc/$d ]]; then
        [[ -d /usr/include/$d ]] || { echo "web deps: /usr/include/$d is missing (scripts/install-deps)" >&2; exit 1; }
        ln -s "/usr/include/$d" "$inc/$d"
    fi
done
note "ready in ${deps#$root/}"
