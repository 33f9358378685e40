/*
 * Lets the user browse folders and pick or type a file name. folder_ and the selected filter are
 * the state: Fill rebuilds the list from them, and ListChosen and Accept change them and call Fill
 * again. Accept alone ends the dialog with 1, after storing path_. Text on the controls goes
 * through NativePath on its way to the file system and through PathFromNative on its way back.
 */
#include "platform/dialogs/filedialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/controls/button.h"
#include "platform/sys/codepage.h"

namespace dlg {

namespace fs = std::filesystem;

namespace {

// Walks pattern and name together and recurses at each '*', trying every remaining tail of the
// name, the empty one included. For "*.jpg" and "a.jpg" the tail "a.jpg" fails against ".jpg",
// then the tail ".jpg" matches. A '?' needs exactly one character.
bool Glob(const char* p, const char* s) {
  for (; *p; p++, s++) {
    if (*p == '*') {
      for (const char* t = s;; t++) {
        if (Glob(p + 1, t)) return true;
        if (!*t) return false;
      }
    }
    if (!*s) return false;
    if (*p != '?' && ctl::UpperOf(*p) != ctl::UpperOf(*s)) return false;
  }
  return *s == 0;
}

constexpr int kFolderData = 1;

}  // namespace

bool MatchesPatterns(const std::string& name, const std::string& patterns) {
  size_t start = 0;
  // With "*.jpg;*.bmp" (11 characters) the parts start at 0 and 6; then start becomes 12 and the
  // loop ends.
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string p = patterns.substr(start, end - start);
    // A part of spaces only gives npos here, so it is erased whole and skipped below. Trailing
    // spaces stay part of the pattern.
    p.erase(0, p.find_first_not_of(' '));
    // "*.*" also accepts names without a dot, which Glob would refuse.
    if (!p.empty() && (p == "*.*" ? true : Glob(p.c_str(), name.c_str()))) return true;
    start = end + 1;
  }
  return false;
}

FileDialog::FileDialog(wm::WinId owner, const FileRequest& request, const FileTexts& texts)
    : request_(request),
      frame_(owner,
             !request.title.empty() ? request.title
                                    : (request.save ? texts.save_title : texts.open_title),
             360, 240) {
  // The filter: description and patterns, each ended by '|' (or a zero byte).
  std::vector<std::string> parts;
  // "Pictures|*.jpg;*.bmp|All|*.*|" gives four parts and so two pairs. The last part may lack its
  // '|', but a description left without patterns is dropped.
  std::string cur;
  for (char c : request.filter) {
    if (c == '|' || c == '\0') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  for (size_t i = 0; i + 1 < parts.size(); i += 2) filters_.push_back({parts[i], parts[i + 1]});
  // At least one pair must exist: Fill and Accept index filters_ with 0 when nothing is selected,
  // and the clamp of the filter index needs a count of 1 or more.
  if (filters_.empty()) filters_.push_back({"*.*", "*.*"});
  // With the error code, an unreadable working folder gives an empty folder_ instead of an
  // exception.
  std::error_code ec;
  // Names are the program's Windows-1252 text on the dialog's controls and at its edges, and the
  // system's bytes where the dialog meets the file system. They cross like every other file name
  // (PathFromNative / NativePath), so a name the code page cannot hold keeps its escaped bytes and
  // the path given back opens the very file.
  folder_ = request.folder.empty() ? fs::current_path(ec).string()
                                   : plat::NativePath(request.folder.c_str());

  wm::WinId w = frame_.Handle();
  ctl::Label::Create(w, 0, gfx::Box::Xywh(8, 10, 60, 14), texts.look_in);
  where_ = ctl::Label::Create(w, 0, gfx::Box::Xywh(70, 10, 282, 14), "");
  list_ = ctl::ListBox::Create(w, 100, gfx::Box::Xywh(8, 30, 344, 130));
  ctl::Label::Create(w, 0, gfx::Box::Xywh(8, 178, 80, 14), texts.file_name);
  name_ = ctl::Edit::Create(w, 101, gfx::Box::Xywh(90, 174, 180, 21), request.file);
  ctl::Label::Create(w, 0, gfx::Box::Xywh(8, 210, 80, 14), texts.file_type);
  types_ = ctl::DropList::Create(w, 102, gfx::Box::Xywh(90, 206, 180, 21));
  for (auto& f : filters_) types_->AddString(f.first);
  types_->Select(std::clamp(request.filter_index, 0, types_->Count() - 1));
  auto* ok = ctl::Button::Create(ctl::kPush, w, 1, gfx::Box::Xywh(284, 173, 68, 23),
                                 request.save ? texts.save : texts.open,
                                 ctl::kTabStop | ctl::kDefaultButton);
  auto* cancel =
      ctl::Button::Create(ctl::kPush, w, 2, gfx::Box::Xywh(284, 205, 68, 23), texts.cancel);
  frame_.Wire(ok);
  frame_.Wire(cancel);
  frame_.Wire(list_, [this](int, int code) {
    if (code == ctl::kNoteSelChange) ListChosen(false);
    if (code == ctl::kNoteDblClk) ListChosen(true);
  });
  frame_.Wire(types_, [this](int, int code) {
    if (code == ctl::kNoteSelChange) Fill();
  });
  // Setting a handler replaces the frame's own ending on OK, so Accept can refuse a name and keep
  // the dialog open.
  frame_.OnCommand([this](int id) {
    if (id == 1)
      Accept();
    else if (id == 2)
      frame_.End(2);
  });
  // Needs folder_, the filters and the selected type, so it comes after all of them.
  Fill();
  // A name typed at once goes into the name field, as in every file dialog.
  frame_.SetFirstFocus(name_->Handle());
  name_->SetSel(0, -1);
}

void FileDialog::Fill() {
  list_->Clear();
  // The folder by its own name, as the player knows it; the root by its path.
  std::string shown = fs::path(folder_).filename().string();
  where_->SetText(plat::PathFromNative(shown.empty() ? folder_.c_str() : shown.c_str()));
  std::string patterns = filters_[std::max(0, types_->Selected())].second;
  std::vector<std::string> folders, files;
  std::error_code ec;
  // The error code forms keep an unreadable folder from throwing; the list then holds what was
  // read so far.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = plat::PathFromNative(it->path().filename().string().c_str());
    if (n.empty() || n[0] == '.') continue;
    // A separate error code, so trouble with one entry does not stop the loop. That entry counts
    // as a file.
    std::error_code ec2;
    if (it->is_directory(ec2))
      folders.push_back(n);
    else if (MatchesPatterns(n, patterns))
      files.push_back(n);
  }
  auto order = [](const std::string& a, const std::string& b) {
    return ctl::CompareNoCase(a, b) < 0;
  };
  std::sort(folders.begin(), folders.end(), order);
  std::sort(files.begin(), files.end(), order);
  // The parent path of "/" is "/" itself, so the comparison with the root is needed to leave out
  // "[..]" there.
  if (fs::path(folder_).has_parent_path() && fs::path(folder_) != fs::path(folder_).root_path())
    list_->AddString("[..]", kFolderData);
  // The item data, not the brackets, marks a folder, so a file whose name has brackets is still
  // taken as a file.
  for (auto& f : folders) list_->AddString("[" + f + "]", kFolderData);
  for (auto& f : files) list_->AddString(f, 0);
}

// A single click on a file only copies its name to the field, and a double click accepts it as
// well. Folders react to the double click alone.
void FileDialog::ListChosen(bool dbl) {
  int i = list_->Selected();
  if (i < 0) return;
  std::string t = list_->ItemText(i);
  if (list_->ItemData(i) == kFolderData) {
    if (!dbl) return;
    // Strips the brackets: "[pics]" has 6 characters, so 4 are taken from position 1.
    std::string sub = plat::NativePath(t.substr(1, t.size() - 2).c_str());
    folder_ =
        sub == ".." ? fs::path(folder_).parent_path().string() : (fs::path(folder_) / sub).string();
    Fill();
    return;
  }
  name_->SetText(t);
  if (dbl) Accept();
}

// Tries the typed text in turn as a wildcard, a folder and a file. Only the last can end the
// dialog; the other two refill the list.
void FileDialog::Accept() {
  std::string name = name_->Text();
  if (name.empty()) return;
  if (name.find_first_of("*?") != std::string::npos) {
    // The typed wildcard replaces the patterns of the selected type for as long as this dialog
    // lives.
    filters_[std::max(0, types_->Selected())].second = name;
    Fill();
    return;
  }
  const fs::path typed(plat::NativePath(name.c_str()));
  fs::path p = typed.is_absolute() ? typed : fs::path(folder_) / typed;
  std::error_code ec;
  if (fs::is_directory(p, ec)) {
    folder_ = p.lexically_normal().string();
    name_->SetText("");
    Fill();
    return;
  }
  // "game" with the extension "puz" is saved as "game.puz", while "game.old" stays as typed.
  // default_ext is given without its dot.
  if (request_.save && !p.has_extension() && !request_.default_ext.empty()) {
    // Two steps: GCC 12 at -O3 misreads "." + text as an overlapping copy.
    p += ".";
    p += plat::NativePath(request_.default_ext.c_str());
  }
  // Only opening demands that the file exist.
  if (!request_.save && !fs::exists(p, ec)) {
    frame_.Ws().Beep();
    return;
  }
  path_ = plat::PathFromNative(p.string().c_str());
  frame_.End(1);
}

std::string FileDialog::Folder() const {
  return plat::PathFromNative(folder_.c_str());
}

// Cancelling leaves *request and *path untouched. A scripted answer sets *path alone, without
// changing the filter index or folder.
bool ChooseFile(wm::WinId owner, FileRequest* request, std::string* path, const FileTexts& texts) {
  wm::WindowSystem* ws = wm::WindowSystem::Current();
  if (!ws) return false;
  std::string answer;
  if (DialogFrame::Scripted(*ws, &answer)) {
    if (answer.empty() || answer == "cancel") return false;
    *path = answer;
    return true;
  }
  FileDialog d(owner, *request, texts);
  // The frame only hides its window when the run ends, so the controls can still be read for the
  // results below.
  if (d.Frame().Run() != 1) return false;
  *path = d.Path();
  request->filter_index = d.FilterIndex();
  request->folder = d.Folder();
  return true;
}

}  // namespace dlg
