# The viewer's GIF reading (GIFLIB, as in the web edition), seeded with the
# issue's own pictures.
qm_fuzzer(gif viewer_core)
