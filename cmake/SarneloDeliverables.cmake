# One function per kind of deliverable -- a program, a plug-in, the engine
# library -- so that names, flags, symbol visibility, the Windows manifest and
# the install rules are set in one place and the same way for each.
include_guard(GLOBAL)
include(GNUInstallDirs)

# The program folder of an installation: every deliverable lies in it, as in
# the build's bin folder, because the program finds its engine library and
# plug-ins beside itself. Linux: /usr/lib/sarnelo with links in /usr/bin;
# Windows: the bin folder of the installation (Qt's deployment puts the Qt
# libraries there too).
if(WIN32)
  set(SARNELO_INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
else()
  set(SARNELO_INSTALL_DIR lib/sarnelo)
endif()

# Warnings per compiler, for every target of the project. SARNELO_PEDANTIC adds
# -Wpedantic (the check that no compiler-specific construct is left outside a
# guarded branch).
option(SARNELO_PEDANTIC "Warn about constructs outside ISO C++ (-Wpedantic)" OFF)
if(MSVC)
  # /utf-8: the sources (Russian texts) are UTF-8; /Zc:__cplusplus reports
  # the real language version to the headers that test it.
  add_compile_options(/W4 /utf-8 /permissive- /Zc:__cplusplus)
  add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
else()
  add_compile_options(-Wall -Wextra)
  if(SARNELO_PEDANTIC)
    add_compile_options(-Wpedantic)
  endif()
endif()

# The UTF-8 active code page for a Windows executable: narrow file names and
# the environment are then UTF-8 in every library of the process, the engine's
# included.
function(_sarnelo_windows_manifest target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/packaging/windows/sarnelo.rc)
    if(MSVC)
      # The resource carries the manifest; the linker must not add a second.
      target_link_options(${target} PRIVATE /MANIFEST:NO)
    endif()
  endif()
endfunction()

function(_sarnelo_install_binary target)
  install(TARGETS ${target}
    RUNTIME DESTINATION ${SARNELO_INSTALL_DIR}
    LIBRARY DESTINATION ${SARNELO_INSTALL_DIR})
endfunction()

# sarnelo_add_program(TARGET [WINDOWED] [NO_INSTALL] SOURCES...): an executable
# in the program folder. WINDOWED: a program with windows (no console window
# on Windows). NO_INSTALL: a tool of the developers (the benchmarks).
function(sarnelo_add_program target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "WINDOWED;NO_INSTALL" "" "")
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SARNELO_PROGRAM_DIR})
  if(ARG_WINDOWED)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
  _sarnelo_windows_manifest(${target})
  if(NOT ARG_NO_INSTALL)
    _sarnelo_install_binary(${target})
  endif()
endfunction()

# sarnelo_add_plugin(TARGET BASENAME SOURCES...): a plug-in library loaded by
# the main program by name: libBASENAME.so on Linux, BASENAME.dll on Windows
# (MinGW included), placed in the program folder. Only the entries marked for
# export are visible; the static libraries linked into it stay private to it,
# so that a plug-in never binds to its host's copies of the shared code. On
# Linux the library stays mapped after the host unloads it: Qt keeps some
# texts the plug-in handed it (font families in its font cache, for one)
# beyond the call, and they must not point into unmapped memory.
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
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL -Wl,-z,nodelete)
  endif()
  _sarnelo_install_binary(${target})
endfunction()

# sarnelo_add_engine_library(TARGET SOURCES...): the engine library the main
# program links: two exported C entries, everything else hidden, built from
# the C++ standard library alone.
function(sarnelo_add_engine_library target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${target}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${SARNELO_PROGRAM_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${SARNELO_PROGRAM_DIR})
  # cut.dll on Windows, with MinGW too (whose default name is libcut.dll).
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  endif()
  # The sanitizers' runtime is linked into the executables only: a library of
  # the fuzz build keeps its references to it open.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SARNELO_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--as-needed)
  endif()
  _sarnelo_install_binary(${target})
endfunction()

# sarnelo_run_at_build(TARGET COMMENT PROGRAM ARGS...): runs a program of the
# project after TARGET is built. A cross build runs it through the emulator
# (Wine, whose script finds Qt's libraries itself); a native Windows build puts
# Qt's libraries on the path first, since the build folder holds none of them.
function(sarnelo_run_at_build target comment program)
  if(CMAKE_CROSSCOMPILING)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
      message(STATUS "No emulator for this cross build: '${comment}' is left to the package step")
      return()
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}> ${ARGN}
      COMMENT "${comment}")
  elseif(WIN32)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env "PATH=$<TARGET_FILE_DIR:Qt6::Core>;$ENV{PATH}"
              $<TARGET_FILE:${program}> ${ARGN}
      COMMENT "${comment}")
  else()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND $<TARGET_FILE:${program}> ${ARGN}
      COMMENT "${comment}")
  endif()
endfunction()
