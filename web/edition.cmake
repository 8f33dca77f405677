# The web edition, built with emcmake into its own build tree. Output goes to
# QM_WEB_OUT (the native build's web/ folder): the page, its JS host, one
# module per program and the issue's files.
set(QM_NATIVE_BUILD "" CACHE PATH "The native build: its tools and its issue directory")
set(QM_WEB_OUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page is written")
if(NOT EXISTS "${QM_NATIVE_BUILD}/issue")
  message(FATAL_ERROR "QM_NATIVE_BUILD must name a native build (make build first)")
endif()
file(MAKE_DIRECTORY ${QM_WEB_OUT})

# The build-time tools run natively.
foreach(tool ansi2bin)
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${QM_NATIVE_BUILD}/tools/${tool}/${tool})
endforeach()

# Every program module: Asyncify lets a program wait for the page, one ES
# module each so the page loads a program only when it is run.
set(QM_WEB_LINK
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sMODULARIZE -sEXPORT_ES6 -sENVIRONMENT=web
    -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH -sFORCE_FILESYSTEM -sEXPORTED_RUNTIME_METHODS=FS
    -sTOTAL_STACK=1048576)
# A reader's record and console driver never wait for the page, though
# Asyncify cannot see it (they call through pointers): left as they are,
# they cost a piece's bytes no check a call.
set(QM_WEB_READER_LINK -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_LIST_DIR}/asyncify_remove.json)

# Optimised for speed, not size: a reader streams a piece a byte at a time
# through the machine, and every program module together is a small part of
# the page's transfer. (emcc takes -Os over a later -O2, so the build type's
# own flags are replaced.)
foreach(lang C CXX)
  string(REPLACE "-Os" "-O2" CMAKE_${lang}_FLAGS_MINSIZEREL "${CMAKE_${lang}_FLAGS_MINSIZEREL}")
endforeach()

# memory.copy in the module itself: the machine copies its 8000-byte screen
# at every poll, which would otherwise be a call out to JS each time.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

foreach(dir dos mouse screens minimod reader opener viewer web)
  add_subdirectory(${dir})
endforeach()
