#include "dos/backend.h"
#include "opener/PMAIN.h"

int main() { return dos::run_program(opener_main); }
