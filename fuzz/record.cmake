qm_fuzzer(record reader_QMR8)
