qm_fuzzer(input_decoder dos)
