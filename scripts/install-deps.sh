#!/usr/bin/env bash
# Installs the Debian packages the project needs.
#
#   scripts/install-deps.sh            what building, running and packaging the program need
#   scripts/install-deps.sh --tests    and what the tests need as well (scripts/test.sh asks for it)
#   scripts/install-deps.sh --bench    and Google Benchmark, for the benchmarks in bench/
#
# On a stock Debian 12 a user without sudo runs this once as root:  su -c './scripts/install-deps.sh --tests'
set -euo pipefail

packages=(
  # Compiler, build system and the package scan that pkg-config does.
  build-essential cmake ninja-build pkg-config
  # Qt 6 Widgets, PrintSupport, Network and Test, with moc/rcc; OpenGL headers that Qt's CMake files ask for.
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  # Qt Charts: the collection-rate and arrears charts of the front desk (runtime: libqt6charts6);
  # its CMake package asks for Qt's OpenGL one, which Debian ships apart.
  qt6-charts-dev libqt6opengl6-dev
  # Qt's X11 platform plugin, so the program opens windows on a desktop.
  qt6-qpa-plugins
  # The encrypted database engine.
  libsqlcipher-dev
  # The database server of offices with several workstations: libpq to reach it, pg_dump and
  # pg_restore (postgresql-client-15) for its backups and restores.
  libpq-dev postgresql-client-15
  # Argon2id password hashes and random keys.
  libsodium-dev
  # Reading .xls workbooks for the house and owner imports.
  libfreexl-dev
  # Writing .xlsx exports; its pkg-config file links zlib, whose headers and -lz it does not pull in.
  libxlsxwriter-dev zlib1g-dev
  # Opening the .xlsx workbooks of the house and owner imports (runtime package: libzip4).
  libzip-dev
  # The Chinese font the program draws every window and report with.
  fonts-wqy-microhei
  # The Debian package: dpkg-shlibdeps and dpkg-buildflags (dpkg-dev), CPack's check of the
  # built programs (file), gzip for the man pages and the changelog.
  dpkg-dev file gzip
  # Qt's own dialogs (file, print, page set-up) and standard buttons in Chinese: qtbase_zh_CN.qm
  qt6-translations-l10n
)
test_packages=(
  # Unit tests.
  libgtest-dev libgmock-dev
  # The tests' throwaway database cluster (initdb, pg_ctl, postgres).
  postgresql-15
  # PDF text extraction (pdftotext), .xls fixtures (xlwt under the system python3), a virtual X server.
  poppler-utils python3 python3-xlwt xvfb xauth
  # LibreOffice saves the import tests' .xls lists again as .xlsx and .xls, as an office does.
  libreoffice-calc-nogui
)
bench_packages=(libbenchmark-dev)

for arg in "$@"; do
  case "$arg" in
    --tests) packages+=("${test_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    -h|--help) sed -n '2,8s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "未知的选项：$arg（可用 --tests、--bench）" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "安装所需软件包: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "缺少以上软件包，安装需要 root 权限，而本机没有 sudo。" >&2
    echo "请先以 root 身份执行一次：  su -c '$0 $*'" >&2
    echo "然后再以当前用户重新运行本命令。" >&2
    exit 1
  fi
fi
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
