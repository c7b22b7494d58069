# Finds TinyXML (Debian libtinyxml-dev, built with its STL interface) and
# defines the imported target TinyXML::TinyXML once for every library that
# reads or writes XML with it. A program whose target sets the property
# VELMORA_STATIC_LIBRARIES links the static archive (TINYXML_ARCHIVE, when
# the machine has one) instead of the shared library.
find_path(TINYXML_INCLUDE_DIR tinyxml.h)
find_library(TINYXML_LIBRARY tinyxml)
find_library(TINYXML_ARCHIVE libtinyxml.a)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(TinyXML REQUIRED_VARS TINYXML_LIBRARY TINYXML_INCLUDE_DIR)

if(TinyXML_FOUND AND NOT TARGET TinyXML::TinyXML)
  set(_tinyxml_archive "${TINYXML_LIBRARY}")
  if(TINYXML_ARCHIVE)
    set(_tinyxml_archive "${TINYXML_ARCHIVE}")
  endif()
  add_library(TinyXML::TinyXML INTERFACE IMPORTED GLOBAL)
  set_target_properties(TinyXML::TinyXML PROPERTIES
    INTERFACE_LINK_LIBRARIES
      "$<IF:$<BOOL:$<TARGET_PROPERTY:VELMORA_STATIC_LIBRARIES>>,${_tinyxml_archive},${TINYXML_LIBRARY}>"
    INTERFACE_INCLUDE_DIRECTORIES "${TINYXML_INCLUDE_DIR}"
    # The library was built with std::string in its interface; every user
    # must see the same class layout.
    INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)
endif()
mark_as_advanced(TINYXML_INCLUDE_DIR TINYXML_LIBRARY TINYXML_ARCHIVE)
