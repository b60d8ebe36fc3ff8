# Sourced by the build scripts: configure DIR [CMAKE ARGS...] configures the
# build tree DIR with Ninja where it is new and sets its options where it
# exists, keeping the generator it was made with.
configure() {
  local dir="$1"
  shift
  local generator=()
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
}
