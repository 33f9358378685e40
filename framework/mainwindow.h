#pragma once

#include <functional>

#include "framework/window.h"

// The program's main window: a captioned, sizable window that is maximised on the screen (where
// it has no frame of its own, since the desktop's window already has one), takes dropped files
// and double clicks, and whose destruction ends the message loop.
class MainWindow : public Window {
 public:
  MainWindow();
  // Creates the platform window with the title (Windows-1252) and shows it maximised.
  bool Open(const char* title);
  bool IsA(const char* name, bool exact = false) const override;

 protected:
  // Called once the window is open and shown: what the window holds is made here.
  virtual void Opened() {}
};

// Opens the main window titled title and runs the message loop until it is closed; returns
// the loop's exit code. Makes the application object when there is none yet. Returns 1 when no
// back end can be started. make gives the main window to open (a MainWindow by default); it is
// called once the application object exists.
int RunMainWindow(const char* title, const std::function<MainWindow*()>& make = nullptr);
