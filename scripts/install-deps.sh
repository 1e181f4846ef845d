#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test and package it.
# On a stock Debian 12 a user without sudo runs this once as root:  su -c ./scripts/install-deps.sh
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
  # The database server for offices with several workstations: libpq to reach it; the server
  # itself (initdb, pg_ctl, postgres) for the tests' throwaway cluster; pg_dump and pg_restore
  # (postgresql-client-15) for its backups and restores.
  libpq-dev postgresql-15 postgresql-client-15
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
  # Unit tests and benchmarks.
  libgtest-dev libgmock-dev libbenchmark-dev
  # Tests: PDF text extraction (pdftotext), .xls fixtures (xlwt under the system python3), a virtual X server.
  poppler-utils python3 python3-xlwt xvfb xauth
  # Tests: LibreOffice saves the import tests' .xls lists again as .xlsx and .xls, as an office does.
  libreoffice-calc-nogui
  # The Debian package: dpkg-shlibdeps (in dpkg-dev) lists the libraries it depends on; gzip packs the man page.
  dpkg-dev gzip
  # Qt's own dialogs (file, print, page set-up) and standard buttons in Chinese: qtbase_zh_CN.qm
  qt6-translations-l10n
)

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
    echo "请先以 root 身份执行一次：  su -c $0" >&2
    echo "然后再以当前用户重新运行本命令。" >&2
    exit 1
  fi
fi
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
