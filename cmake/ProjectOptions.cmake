# Compiler set-up shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra)

option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VELMORA_SANITIZE)
  add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The slicing tool's results depend on exact float and double arithmetic:
# no fused multiply-add contraction in any of its targets.
function(korvoit_target_options target)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()

# Adds one GoogleTest executable per test source under the given folder
# (named <prefix>_<file stem>), linked with the given libraries.
function(velmora_test_suite prefix folder)
  file(GLOB _sources CONFIGURE_DEPENDS "${folder}/*_test.cpp")
  foreach(_source IN LISTS _sources)
    get_filename_component(_stem "${_source}" NAME_WE)
    set(_name "${prefix}_${_stem}")
    add_executable(${_name} "${_source}")
    target_link_libraries(${_name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${_name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(${_name} PRIVATE
      VELMORA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
      VELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${_name} DISCOVERY_TIMEOUT 60)
    list(APPEND _targets ${_name})
  endforeach()
  set(${prefix}_TARGETS ${_targets} PARENT_SCOPE)
endfunction()
