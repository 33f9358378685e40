#pragma once

// The process entry: takes the command line, runs the start-up routine and returns the exit code.
int QuorvandilMain(int argc, char** argv);
