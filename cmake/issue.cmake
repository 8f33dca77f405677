# The issue the build makes: a folder with its manifest, issue.toml (content/
# is Issue Six; `make issue ISSUE=DIR` builds another). The manifest is read
# here, at configure time, by tools/kit/generate.py, which writes the build's
# lists (issue.cmake) and the programs' tables into QM_GENERATED; a change to
# the manifest or to a text whose title a menu shows configures again.
include_guard(GLOBAL)

set(QM_ISSUE ${CMAKE_CURRENT_SOURCE_DIR}/content CACHE PATH
    "The issue's folder: its manifest (issue.toml), texts, art and song")
get_filename_component(QM_ISSUE_ABS ${QM_ISSUE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
# Issue Six has the whole test suite; another issue its visit tests only.
if(QM_ISSUE_ABS STREQUAL ${CMAKE_CURRENT_SOURCE_DIR}/content)
  set(QM_ISSUE_SIX ON)
else()
  set(QM_ISSUE_SIX OFF)
endif()

# Every source is written, so a missing one fails the build. QM_CONTENT_DRAFT
# packs a missing source as an empty record with a warning instead, for work
# on a volume still being written.
option(QM_CONTENT_DRAFT "Pack missing content sources as empty records" OFF)

# The tables every program of the issue is built with.
if(EMSCRIPTEN)
  set(QM_GENERATED ${QM_NATIVE_BUILD}/generated)
else()
  set(QM_GENERATED ${CMAKE_BINARY_DIR}/generated)
endif()
add_library(issue_tables INTERFACE)
target_include_directories(issue_tables INTERFACE ${QM_GENERATED})
if(EMSCRIPTEN)
  # The web edition takes the native build's tables and lists.
  include(${QM_GENERATED}/issue.cmake)
  return()
endif()

find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)
set(draft)
if(QM_CONTENT_DRAFT)
  set(draft --draft)
endif()
# The manifest's errors go straight to the terminal, each with its file and
# line; nothing is generated from a manifest that has one.
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/kit/generate.py
          ${QM_ISSUE_ABS}/issue.toml ${QM_GENERATED} ${draft}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
  RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "The issue in ${QM_ISSUE_ABS} has the errors above: nothing was built.")
endif()
include(${QM_GENERATED}/issue.cmake)
file(GLOB kit_sources ${CMAKE_CURRENT_SOURCE_DIR}/tools/kit/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${QM_ISSUE_CONFIGURE_INPUTS} ${kit_sources})

# qm_issue_files(): the issue's data files, after the tools are defined: each
# volume packed from its sources at the offsets its layout gives (or that
# the packer chooses), the TextOff of its table written beside it; the
# pictures that come as files; the installation.
function(qm_issue_files)
  set(packer_flags)
  if(NOT QM_CONTENT_DRAFT)
    list(APPEND packer_flags --strict)
  endif()
  set(volume_files)
  foreach(v ${QM_VOLUMES})
    set(layout ${QM_GENERATED}/layout/${v}.txt)
    add_custom_command(
      OUTPUT ${ISSUE_DIR}/${v}.DAT
      BYPRODUCTS ${QM_GENERATED}/issue/${v}.offsets.inc
      COMMAND packer ${packer_flags} --layout ${layout} --out ${ISSUE_DIR}/${v}.DAT
              --offsets ${QM_GENERATED}/issue/${v}.offsets.inc
      # From the issue's folder, which its messages name files from.
      WORKING_DIRECTORY ${QM_ISSUE_ROOT}
      DEPENDS packer ${QM_SOURCES_${v}} ${layout}
      COMMENT "Packing ${v}.DAT"
      VERBATIM)
    list(APPEND volume_files ${ISSUE_DIR}/${v}.DAT)
  endforeach()
  foreach(entry ${QM_PICTURE_SOURCES})
    # NAME=SOURCE; a DOS file name holds no '='.
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} name)
    math(EXPR eq "${eq} + 1")
    string(SUBSTRING "${entry}" ${eq} -1 source)
    add_custom_command(OUTPUT ${ISSUE_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${ISSUE_DIR}/${name}
      DEPENDS ${source} COMMENT "Copying the picture ${name}" VERBATIM)
    list(APPEND volume_files ${ISSUE_DIR}/${name})
  endforeach()
  add_custom_target(volumes ALL DEPENDS ${volume_files})
  # Everything that compiles a volume's table needs its offsets first.
  add_dependencies(reader volumes)

  # The issue installs as one directory, run from inside: the programs read
  # their files from the current directory.
  include(GNUInstallDirs)
  set(QM_ISSUE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/quillmoor/${QM_ISSUE_INSTALL})
  install(DIRECTORY ${ISSUE_DIR}/ DESTINATION ${QM_ISSUE_INSTALL_DIR} USE_SOURCE_PERMISSIONS)
  file(RELATIVE_PATH QM_BIN_TO_ISSUE /${CMAKE_INSTALL_BINDIR} /${QM_ISSUE_INSTALL_DIR})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/quillmoor.in ${CMAKE_BINARY_DIR}/${QM_ISSUE_COMMAND}
                 @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/${QM_ISSUE_COMMAND} DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The viewer ships under the name the manifest gives it.
  if(TARGET qmr0)
    string(REGEX REPLACE "\\..*$" "" stem ${QM_VIEWER})
    string(REGEX MATCH "\\..*$" suffix ${QM_VIEWER})
    set_target_properties(qmr0 PROPERTIES OUTPUT_NAME ${stem} SUFFIX "${suffix}")
  endif()
endfunction()
