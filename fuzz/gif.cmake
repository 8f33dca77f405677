# The viewer's GIF reading, seeded with the issue's own pictures.
qm_fuzzer(gif viewer_core)
