/*
 * Hands the command line to hl::app_main and returns its result.
 */
#include "app/app.h"

int main(int argc, char** argv) { return hl::app_main(argc, argv); }
