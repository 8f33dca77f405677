# add_subfolders(): adds every folder beside the calling CMakeLists.txt that has a
# CMakeLists.txt of its own, so a new tool, test area or content folder needs no
# line here. A macro, so the folders are added in the caller's own scope.
include_guard(GLOBAL)

macro(add_subfolders)
  file(GLOB _subfolders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_subfolder ${_subfolders})
    if(IS_DIRECTORY ${_subfolder} AND EXISTS ${_subfolder}/CMakeLists.txt)
      add_subdirectory(${_subfolder})
    endif()
  endforeach()
endmacro()
