# The viewer's GIF reading, seeded with the issue's own pictures.
qm_fuzzer(gif viewer_core)
# The same, read by the web edition's GIF code.
add_executable(fuzz_gif_web gif.cpp)
target_link_libraries(fuzz_gif_web PRIVATE viewer_picture_web)
target_link_options(fuzz_gif_web PRIVATE -fsanitize=fuzzer)
add_dependencies(fuzz_all fuzz_gif_web)
