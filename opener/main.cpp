#include "dos/backend.h"
#include "opener/PMAIN.h"

int main() { return dos::run_on_terminal(opener_main); }
