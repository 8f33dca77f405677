# The MOD kit's loading of whatever file it is given, seeded with a tiny
# module of the project's own and the issue's song.
qm_fuzzer(mod minimod)
