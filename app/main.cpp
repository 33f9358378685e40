/*
 * Hands the command line to QuorvandilMain, whose result becomes the exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) {
  return QuorvandilMain(argc, argv);
}
