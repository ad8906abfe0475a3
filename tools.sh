# Shared by ./play and ./check: install what is missing, configure and build a preset.
# shellcheck shell=bash
ROADCALL_PACKAGES=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libbullet-dev libglm-dev libstb-dev nlohmann-json3-dev libcli11-dev
  libgl-dev libegl-dev libopengl-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils clang-14 libclang-rt-14-dev)

roadcall_install() {
  local missing=()
  for p in "${ROADCALL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# roadcall_build PRESET [CMAKE_ARGS...]: extra arguments (re)configure the preset with them.
roadcall_build() {
  local preset=$1
  shift
  if [ ! -f "build/$preset/build.ninja" ] || [ $# -gt 0 ]; then
    cmake --preset "$preset" "$@" >/dev/null
  fi
  cmake --build --preset "$preset"
}
