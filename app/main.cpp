// NorvaPlus: the program's entry.
#include "app/settlement_app.h"

int main(int argc, char** argv) { return NorvaPlusMain(argc, argv); }
