# Compiles a one-line source that includes HEADER with a layer's include
# directories, as the build compiles that layer, and checks the outcome:
# EXPECT "found" when the layer links the header's library, "missing" when it
# does not (then the compiler must stop at that include).
#
#   cmake -DCXX=<compiler> -DHEADER=<path from the source root> -DFORM=quote|angle
#         -DEXPECT=found|missing -DWORK=<folder> -DINCLUDES=<dir;dir...> -P layer_probe.cmake
string(MAKE_C_IDENTIFIER "${HEADER}_${FORM}" _name)
set(_source "${WORK}/${_name}.cpp")
if(FORM STREQUAL "angle")
  file(WRITE "${_source}" "#include <${HEADER}>\n")
else()
  file(WRITE "${_source}" "#include \"${HEADER}\"\n")
endif()
set(_flags -std=c++20 -fPIC -fsyntax-only)
foreach(_dir IN LISTS INCLUDES)
  if(_dir)
    list(APPEND _flags "-I${_dir}")
  endif()
endforeach()
execute_process(COMMAND "${CXX}" ${_flags} "${_source}"
  RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
# The two compilers' words for a missing include.
string(FIND "${_err}" "${HEADER}: No such file or directory" _not_found)
if(_not_found EQUAL -1)
  string(FIND "${_err}" "'${HEADER}' file not found" _not_found)
endif()
if(EXPECT STREQUAL "found" AND NOT _status EQUAL 0)
  message(FATAL_ERROR "${HEADER} did not compile with this layer's include directories:\n${_err}")
elseif(EXPECT STREQUAL "missing" AND (_status EQUAL 0 OR _not_found EQUAL -1))
  message(FATAL_ERROR "${HEADER} was found with the include directories of a layer that does not link it:\n${_status}\n${_err}")
endif()
