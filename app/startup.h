#pragma once

#include <vector>

#include "app/cmdline.h"
#include "foundation/vstring.h"
#include "shelf/shelves.h"

// The process entry: takes the command line, runs the start-up routine and returns the exit code.
int QuorvandilMain(int argc, char** argv);

// What one run of the start-up routine decided, kept so that tests can look at it.
struct StartupReport {
  VString language;           // the interface language chosen
  VString preference_list;    // the list handed to the dictionary loader
  VString sfx_tag;            // the self-extractor tag of "/sfxv:"
  bool abnormal_end = false;  // AbEnd was left at 1 by the previous run
  bool first_run = false;
  int samples_copied = 0;
  VString shelf_folder;  // the current shelf folder
  VString file;          // the file taken from the command line
  VString open;          // the puzzle or saved game opened in the main window
  bool shelf = false;    // the shelf window opens instead, on the file played last
  // Every point where the run reached a feature that this build does not have yet.
  std::vector<VString> unavailable;
};

// The start-up routine proper, from the command line to the orderly end. The settings store must
// already be open.
int RunStartup(const CommandLine& line, StartupReport& report);

// Game options word and the start-up flags kept program-wide.
extern unsigned long g_gameOptions;
extern int g_forceDIRotate;
extern unsigned g_abEndFlags;
