/*
 * Hands the command line to the gift player and returns its result as the exit code.
 */
#include "app/giftplayer.h"

int main(int argc, char** argv) {
  return GiftPlayerMain(argc, argv);
}
