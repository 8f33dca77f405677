qm_fuzzer(record reader screens_menu_QMR8)
