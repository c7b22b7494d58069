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
