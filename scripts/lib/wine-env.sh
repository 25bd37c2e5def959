# Sourced by scripts/test and scripts/run: the environment every Wine run of the project uses.
# Expects BUILD_DIR to be set. The tests and the program share the build's prefix (wineprefix);
# the tour and the benchmarks name one of their own in WINE_PREFIX_NAME before sourcing this, so
# that the tour leaves the program's settings as they were and a test run, which ends its prefix's
# Wine server when it is done, ends no benchmark.

export WINEPREFIX="$BUILD_DIR/${WINE_PREFIX_NAME:-wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export TZ=UTC
export LANG=en_US.UTF-8
unset http_proxy https_proxy ftp_proxy all_proxy no_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY ALL_PROXY NO_PROXY

# Creates the throwaway prefix once per build folder.
ensure_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}
