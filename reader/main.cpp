#include "dos/backend.h"

int reader_main();

int main() { return dos::run_on_terminal(reader_main); }
