/*
 * Hands the command line to ProgramMain and returns its result as exit code.
 */
#include "app/Zorvat.h"

int main(int argc, char** argv) { return Zorvat::ProgramMain(argc, argv); }
