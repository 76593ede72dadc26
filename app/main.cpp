/*
 * Passes the process arguments to RunKarto and returns its exit code.
 */
#include "app/program.h"

int main(int argc, char** argv) { return karto::RunKarto(argc, argv); }
