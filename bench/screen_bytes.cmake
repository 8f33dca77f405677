# Bytes to the terminal for the reader's screen changes: our renderer against
# ncurses driven through the same states.
pkg_check_modules(NCURSESW IMPORTED_TARGET ncursesw)
if(NCURSESW_FOUND)
  add_executable(bench_screen_bytes ${CMAKE_CURRENT_LIST_DIR}/screen_bytes.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/curses_sink.cpp)
  target_link_libraries(bench_screen_bytes PRIVATE reader screens_menu_QMR7 PkgConfig::NCURSESW)
  target_compile_definitions(bench_screen_bytes PRIVATE QM_ISSUE_DIR="${ISSUE_DIR}")
  add_dependencies(bench_screen_bytes volumes)
endif()
