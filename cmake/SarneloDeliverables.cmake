# One function per kind of deliverable, so that names, symbol visibility and
# link rules are set in one place.

# sarnelo_add_plugin(TARGET BASENAME SOURCES...): a plug-in library loaded by
# the main program by name: libBASENAME.so on Linux, BASENAME.dll on Windows,
# placed in the program folder. Only the entries marked for export are
# visible; the static libraries linked into it stay private to it, so that a
# plug-in never binds to its host's copies of the shared code. On Linux the
# library stays mapped after the host unloads it: Qt keeps some texts the
# plug-in handed it (font families in its font cache, for one) beyond the
# call, and they must not point into unmapped memory.
function(sarnelo_add_plugin target basename)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${basename}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${SARNELO_PROGRAM_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${SARNELO_PROGRAM_DIR})
  target_compile_definitions(${target} PRIVATE SARNELO_BUILDING_PLUGIN)
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL -Wl,-z,nodelete)
  endif()
endfunction()
