# Compiler set-up shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra)
# The test builds (./test.sh, scripts/tsan-ci.sh) stop at the first warning;
# the Release build of ./run.sh only reports them.
option(VELMORA_WERROR "Treat compiler warnings as errors" OFF)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${VELMORA_WERROR})

# GCC 12's basic-block (SLP) vectorizer, on from -O2, turns two neighbouring
# double -> float -> double round trips into a plain copy of the doubles:
# `p.x = static_cast<float>(x); p.y = static_cast<float>(y);` stores x and y
# unrounded. The slicer rounds crossing points and scaled coordinates exactly
# that way, so an optimised build computed other contours than a -O1 build.
# Loop vectorization is not affected and stays on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-tree-slp-vectorize)
endif()

option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELMORA_TSAN "Build with ThreadSanitizer (not together with VELMORA_SANITIZE)" OFF)
if(VELMORA_SANITIZE AND VELMORA_TSAN)
  message(FATAL_ERROR "VELMORA_SANITIZE and VELMORA_TSAN cannot be combined")
endif()
if(VELMORA_TSAN)
  # -g1 as below. -Wno-tsan: Boost.Asio's fences, which ThreadSanitizer does
  # not model, are warned of in every source that uses it. The libraries keep
  # -O1: built unoptimised, a run reported a race whose earlier access
  # ThreadSanitizer could no longer give a stack for, so the suppressions of
  # Qt's own hand-offs could not match it.
  add_compile_options(-O1 -g1 -fsanitize=thread -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(-fsanitize=thread)
endif()
# The test builds link with lld (scripts/install-deps.sh), faster than ld.bfd
# with the large instrumented test programs.
if(VELMORA_SANITIZE OR VELMORA_TSAN)
  find_program(VELMORA_LLD ld.lld)
  if(VELMORA_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
if(VELMORA_SANITIZE)
  # -g1 keeps function names and line tables for the sanitizers' reports but
  # drops the variable descriptions, which cost a quarter of the compile time.
  # Unoptimised: -O0 takes a quarter less time than -O1 with the
  # instrumentation; the slicing tool's code alone, whose tests compute much,
  # keeps -O1 (korvoit_target_options below).
  add_compile_options(-O0 -g1 -fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ubsan-ignore.txt")
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()

# The slicing tool's sources are compiled one by one (they keep file-local
# helpers of the same names), and with clang half of a source's compile time
# in the test builds is parsing the standard headers. There each of its
# targets parses the headers most of its sources include once, into a
# precompiled header that every source of the target reads first: 0.9 s
# against 0.55 s for a typical source. Only in the clang test builds: the
# Release build compiles every source with just what it includes, which
# keeps the sources' own include lists honest.
set(VELMORA_KORVOIT_PRECOMPILED OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (VELMORA_SANITIZE OR VELMORA_TSAN))
  set(VELMORA_KORVOIT_PRECOMPILED ON)
  # No time stamp in the precompiled header, so that the compiler cache can
  # keep what is compiled with it (scripts/build-env.sh sets the cache's
  # matching sloppiness).
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# The slicing tool's results depend on exact float and double arithmetic:
# no fused multiply-add contraction in any of its targets.
function(korvoit_target_options target)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  # Its sources keep file-local helpers of the same names: batches of 8.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 8)
  if(VELMORA_SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  endif()
  # Not for object libraries: the precompiled header would be among their
  # objects, which the tool's relocatable modules and libraries take whole.
  get_target_property(_type ${target} TYPE)
  if(VELMORA_KORVOIT_PRECOMPILED AND NOT _type STREQUAL "OBJECT_LIBRARY")
    target_precompile_headers(${target} PRIVATE
      <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
      <functional> <limits> <memory> <string> <string_view> <utility> <vector>)
  endif()
endfunction()

# Adds one GoogleTest program made of every test source under the given
# folders, linked with the given libraries and labelled for ctest; each test
# runs with the given environment (VAR=value entries). EMULATOR is a command
# the program runs under (listing its tests too), such as a script that gives
# widget tests a display; tests sharing a RESOURCE_LOCK name never run at once.
# Programs listed in VELMORA_TSAN_TEST_PROGRAMS also get the label "tsan".
#   velmora_test_program(NAME LABEL FOLDERS dir... LIBS lib... ENVIRONMENT VAR=value...
#                        [EMULATOR command...] [RESOURCE_LOCK name])
function(velmora_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "LABEL;RESOURCE_LOCK" "FOLDERS;SOURCES;LIBS;ENVIRONMENT;EMULATOR")
  set(_sources ${_arg_SOURCES})
  foreach(_folder IN LISTS _arg_FOLDERS)
    file(GLOB _found CONFIGURE_DEPENDS "${_folder}/*_test.cpp")
    list(APPEND _sources ${_found})
  endforeach()
  add_executable(${name} ${_sources})
  if(VELMORA_TSAN)
    # Test sources are mostly framework templates; compiling them unoptimised
    # takes a third less time, and the code under test keeps its own level.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # Test sources are mostly framework templates, instantiated once per batch:
  # the larger the batch, the less time (16 took a quarter less than 8). A
  # test file's file-local helpers therefore need names no other test file of
  # its program gives its own. The slicing tool's tests, many of them with
  # helpers of the same names, come in batches of 16, the others of 32.
  if(_arg_LABEL STREQUAL "korvoit")
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  else()
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 32)
  endif()
  target_link_libraries(${name} PRIVATE ${_arg_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    VELMORA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    VELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(_arg_EMULATOR)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${_arg_EMULATOR}")
  endif()
  # One ctest test per test suite (cmake/GTestSuites.cmake), written when the
  # program is linked and read by ctest through the include file below.
  set(_labels ${_arg_LABEL})
  if(name IN_LIST VELMORA_TSAN_TEST_PROGRAMS)
    list(APPEND _labels tsan)
  endif()
  set(_properties "LABELS [=[${_labels}]=]")
  if(_arg_ENVIRONMENT)
    string(APPEND _properties " ENVIRONMENT [=[${_arg_ENVIRONMENT}]=]")
  endif()
  if(_arg_RESOURCE_LOCK)
    # Tests sharing a lock run one after another: a high cost starts them
    # first in a parallel run (before ctest has timings of its own), so that
    # their chain runs beside the other tests instead of after them.
    string(APPEND _properties " RESOURCE_LOCK [=[${_arg_RESOURCE_LOCK}]=] COST 1000")
  endif()
  set(_settings "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_settings.cmake")
  set(_ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  string(CONCAT _settings_text
    "set(TEST_EXECUTABLE [==[$<TARGET_FILE:${name}>]==])\n"
    "set(TEST_EMULATOR [==[${_arg_EMULATOR}]==])\n"
    "set(TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "set(TEST_PROPERTIES [==[${_properties}]==])\n"
    "set(CTEST_FILE [==[${_ctest_file}]==])\n")
  file(GENERATE OUTPUT "${_settings}" CONTENT "${_settings_text}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DSETTINGS=${_settings}"
            -P "${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake"
    BYPRODUCTS "${_ctest_file}"
    VERBATIM)
  set(_include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${_include_file}"
    "if(EXISTS [==[${_ctest_file}]==])\n"
    "  include([==[${_ctest_file}]==])\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include_file}")
endfunction()
