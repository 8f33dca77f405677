qm_fuzzer(termin dos)
