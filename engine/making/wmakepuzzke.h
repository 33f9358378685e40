#pragma once

#include <functional>
#include <memory>

#include "engine/dialogs/gamedialog.h"
#include "foundation/vstring.h"
#include "platform/dialogs/filedialog.h"

// The window that starts the making of a puzzle: it explains where a picture can come from and
// offers a picture file, the desktop's picture, or a file dropped on it. It ends with the
// picture's path; the caller then makes the puzzle from it. A making started elsewhere
// (command 1302) closes it.
class WMakePuzzke : public GameDialog {
 public:
  static constexpr int kIdPictureFile = 6012;
  static constexpr int kIdWallpaper = 6050;
  static constexpr int kIdHelp = 119;
  static constexpr int kHelpTopic = 152;

  // *picture receives the path the window ends with; help, when given, opens a help topic.
  WMakePuzzke(Window* owner, VString* picture, std::function<void(int topic)> help);
  ~WMakePuzzke() override;
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;
  void Paint(gfx::Dc& dc) override;

 private:
  void ChoosePictureFile();
  void TakeWallpaper();
  void End(const char* path);

  VString* picture_;
  std::function<void(int topic)> help_;
  std::shared_ptr<const gfx::Font> heading_font_;
  Rect heading_;
};

// The file dialog's request for a picture: its title, the picture types the program reads,
// and where it starts (fresh: as on first use, when Ctrl or Shift is held).
dlg::FileRequest PictureFileRequest(bool fresh);

// Runs the window; true with *picture_path when it ended with a picture.
bool RunMakePuzzleWindow(Window* owner, VString* picture_path,
                         std::function<void(int topic)> help = nullptr);
