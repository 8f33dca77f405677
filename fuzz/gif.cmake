# The viewer's GIF reading, seeded with the issue's own pictures.
qm_fuzzer(gif viewer_core)
# The same, read by the web edition's GIF code.
qm_fuzzer(gif_web viewer_picture_web SOURCE gif.cpp)
