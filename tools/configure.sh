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

# For the trees the test scripts build: debug information as line tables
# only (-g1). Stack traces from the sanitizers, from libFuzzer and from a
# crash keep their files and lines; the compiler is spared most of what full
# debug information costs it (about a fifth of the main build's time at -O2).
line_tables=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
