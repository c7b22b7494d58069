# Sourced by the scripts that build the test trees (./test.sh,
# scripts/tsan-ci.sh). clang and lld allocate through glibc's malloc, a page
# at a time: with their heaps in transparent huge pages, grown 64 MB at a
# time, a compile takes a quarter to a third less time where page faults are
# dear (a cold sanitizer build on eight cores of a virtual machine: 253 s
# against 158 s). glibc older than 2.35 ignores the setting; GCC, which keeps
# its own memory, gains nothing from it. Only the builds get it: the tests
# run with their sanitizers' own allocators and are left as they are.
#
# The slicing tool's targets read precompiled standard headers in these
# builds (cmake/ProjectOptions.cmake); the compiler cache keeps what is
# compiled with them only with this sloppiness (the headers carry no time
# stamp and no macro of their own).
#
# The compiler cache runs in its depend mode: it learns a source's headers
# from the dependency file the compiler writes anyway, where its usual mode
# runs the preprocessor once more over every source it has not seen. A cold
# cache, as in CI, then costs nothing: the sanitizer build on eight cores
# took 1,524 s of CPU time with a cold cache in the usual mode, 1,234 s in
# depend mode (1,294 s without the cache).
velmora_build() {
  GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864" \
  CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime" \
  CCACHE_DEPEND="${CCACHE_DEPEND:-1}" \
    cmake --build "$@"
}
