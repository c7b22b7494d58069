# Each library of the application's layers sees only the headers of the
# libraries it links: a library's include directory is a folder of its own in
# the build tree holding links to just that library's source folders under
# their source-root paths, so that includes keep being written from the source
# root ("app/core/print/PrintRequestFlow.h") while a header of a library the
# target does not link cannot be found.
#
#   velmora_include_root(<target> <folder>...)   folders relative to the source root
function(velmora_include_root target)
  set(_root "${PROJECT_BINARY_DIR}/include-roots/${target}")
  # Removes the links, never what they point to.
  file(REMOVE_RECURSE "${_root}")
  foreach(_folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${_folder}")
      message(FATAL_ERROR "velmora_include_root(${target}): no folder ${_folder}")
    endif()
    get_filename_component(_parent "${_root}/${_folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${_parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${_folder}" "${_root}/${_folder}" SYMBOLIC)
  endforeach()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${_root}")
  else()
    target_include_directories(${target} PUBLIC "${_root}")
  endif()
endfunction()

# One area of a layer of the application (app/<layer>/<area>): the library
# app_<layer>_<area> of SOURCES with that folder as its include root, linking
# the areas of the layer BELOW it (nearest first) and the PUBLIC libraries;
# the log and the platform's foundation privately.
#
#   velmora_layer_area(<layer> <area> [BELOW <area>...] [PUBLIC <lib>...] SOURCES <file>...)
function(velmora_layer_area layer area)
  cmake_parse_arguments(PARSE_ARGV 2 _area "" "" "BELOW;PUBLIC;SOURCES")
  set(_target app_${layer}_${area})
  add_library(${_target} STATIC ${_area_SOURCES})
  set_target_properties(${_target} PROPERTIES AUTOMOC ON)
  velmora_include_root(${_target} app/${layer}/${area})
  list(TRANSFORM _area_BELOW PREPEND app_${layer}_)
  target_link_libraries(${_target} PUBLIC ${_area_BELOW} ${_area_PUBLIC} PRIVATE app_logging velmora_foundation)
endfunction()
