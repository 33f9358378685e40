#pragma once

#include <string>
#include <vector>

#include "platform/controls/droplist.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/controls/listbox.h"
#include "platform/dialogs/dialogframe.h"

namespace dlg {

struct FileTexts {
  std::string open_title = "Open";
  std::string save_title = "Save As";
  std::string look_in = "Look in:";
  std::string file_name = "File &name:";
  std::string file_type = "Files of &type:";
  std::string open = "&Open";
  std::string save = "&Save";
  std::string cancel = "Cancel";
};

struct FileRequest {
  bool save = false;
  std::string title;  // empty: the texts' open or save title
  // Pairs of description and patterns, each part ended by '|': "Pictures|*.jpg;*.bmp|All|*.*|".
  std::string filter;
  int filter_index = 0;     // the pair shown first (from 0); set to the one used
  std::string folder;       // where to start; empty: the working folder
  std::string file;         // the name proposed
  std::string default_ext;  // added to a saved name without an extension ("puz")
};

// Whether a file name matches a pattern list such as "*.jpg;*.bmp", case-insensitively.
bool MatchesPatterns(const std::string& name, const std::string& patterns);

// The file open and save dialog: a folder's sub-folders and matching files, a name field and a
// choice of file type. True with *path chosen; false when cancelled. On the headless back end it
// answers from the script: a path, or "cancel".
bool ChooseFile(wm::WinId owner, FileRequest* request, std::string* path,
                const FileTexts& texts = FileTexts());

class FileDialog {
 public:
  FileDialog(wm::WinId owner, const FileRequest& request, const FileTexts& texts);
  DialogFrame& Frame() { return frame_; }
  const std::string& Path() const { return path_; }
  int FilterIndex() const { return types_->Selected(); }
  // The folder shown, in the program's text like every name the dialog gives.
  std::string Folder() const;
  ctl::ListBox* List() { return list_; }
  ctl::Edit* Name() { return name_; }
  void Fill();

 private:
  void Accept();
  void ListChosen(bool dbl);

  FileRequest request_;
  DialogFrame frame_;
  std::vector<std::pair<std::string, std::string>> filters_;
  std::string folder_;  // as the system names it (its bytes, UTF-8 as a rule)
  std::string path_;    // the program's text (Windows-1252, other bytes escaped)
  ctl::Label* where_ = nullptr;
  ctl::ListBox* list_ = nullptr;
  ctl::Edit* name_ = nullptr;
  ctl::DropList* types_ = nullptr;
};

}  // namespace dlg
