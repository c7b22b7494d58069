# Compiler set-up shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra)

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
  add_compile_options(-O1 -g -fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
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

# Adds one GoogleTest program made of every test source under the given
# folders, linked with the given libraries and labelled for ctest; each test
# runs with the given environment (VAR=value entries). EMULATOR is a command
# the program runs under (listing its tests too), such as "xvfb-run;-a" for
# widget tests; tests sharing a RESOURCE_LOCK name never run at once.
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
  target_link_libraries(${name} PRIVATE ${_arg_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    VELMORA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    VELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(_arg_EMULATOR)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${_arg_EMULATOR}")
  endif()
  list(GET _arg_LABEL 0 _first_label)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${_first_label}")
  # The discovery passes its properties on a command line that splits lists
  # (several labels "gl;viewer", several environment entries): the
  # properties are set once ctest knows the tests.
  set(_late "")
  list(LENGTH _arg_LABEL _label_count)
  if(_label_count GREATER 1)
    string(APPEND _late " LABELS [==[${_arg_LABEL}]==]")
  endif()
  if(_arg_ENVIRONMENT)
    string(APPEND _late " ENVIRONMENT [==[${_arg_ENVIRONMENT}]==]")
  endif()
  if(_arg_RESOURCE_LOCK)
    string(APPEND _late " RESOURCE_LOCK [==[${_arg_RESOURCE_LOCK}]==]")
  endif()
  if(_late)
    set(_properties_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    file(WRITE "${_properties_file}"
      "if(DEFINED ${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES${_late})\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_properties_file}")
  endif()
endfunction()
