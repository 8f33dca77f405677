# The music kit's playback cost: the intro song rendered through the kit
# against the bare library, and against the clock it must keep up with.
add_executable(bench_minimod ${CMAKE_CURRENT_LIST_DIR}/minimod_render.cpp)
target_link_libraries(bench_minimod PRIVATE minimod PkgConfig::OPENMPT)
target_compile_definitions(bench_minimod PRIVATE QM_INTRO_SONG="${ISSUE_DIR}/QMR23.DAT")
add_dependencies(bench_minimod intro_song)
