#pragma once

// Time stamps of the moments a player waits for (the first frames, a dialog shown, a game
// opened), written for measuring scripts. Only when the environment variable QVDL_TIMESTAMPS
// names a file: each stamp is one line "<what> <milliseconds since the Unix epoch>", appended
// and flushed at once so that a script can wait for it while the program runs. Without the
// variable a stamp costs one test of a flag.
namespace plat {

// Writes the stamp; what is a word without spaces.
void TimeStamp(const char* what);
// Whether stamps are written at all.
bool TimeStamping();

}  // namespace plat
