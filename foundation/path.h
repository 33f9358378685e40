#pragma once

#include "foundation/status.h"
#include "foundation/vstring.h"

// A path split into drive, folder, name and extension. The drive is always empty on this
// system and the separator is '/'. A folder set with SetFolder begins with a separator (one is
// added unless it begins with '/' or '.') and never ends with one, except the root "/" itself.
class Path {
 public:
  // Parts of Build.
  enum Parts : unsigned {
    kDrive = 1,
    kFolder = 2,
    kName = 4,
    kExtension = 8,
    kFolderOfFile = kDrive | kFolder,
    kAll = 0xFFFF,
  };

  Path() = default;
  explicit Path(const char* full) { Parse(full); }

  // Splits a full path; a blank text empties all four parts. A relative folder is kept as it
  // is, so that Build gives the same path back. A leading "." of a name (a hidden file) belongs
  // to the name, not to an extension.
  void Parse(const char* full);
  void SetDrive(const char* drive);
  void SetFolder(const char* folder);
  // With split, the text after the name's last "." becomes the extension (none when there is
  // no "."); without, the whole text is the name.
  void SetName(const char* name, bool split);
  // A leading "." is dropped.
  void SetExtension(const char* extension);

  const VString& Drive() const { return drive_; }
  const VString& Folder() const { return folder_; }
  const VString& Name() const { return name_; }
  const VString& Extension() const { return extension_; }

  // Joins the parts named by the bits: a separator after the folder when the name follows and
  // the folder does not end with one, a "." before a non-empty extension when the name is
  // included.
  VString Build(unsigned parts = kAll) const;
  VString NameWithExtension() const { return Build(kName | kExtension); }
  // Whether the path lies on a CD or DVD.
  bool IsOnCd() const;

  // The program file's full path, known from start (the running executable unless set).
  static const VString& ProgramFile();
  static void SetProgramFile(const char* path);
  static VString ProgramFolder();
  // The folder of the program's read-only data (dictionaries, help, sounds, textures, pictures,
  // samples). An installed program lives in PREFIX/bin with its data in
  // PREFIX/share/quorvandil; a build tree or a portable copy keeps the data beside the
  // executable, so the program folder is the data folder there.
  static VString DataFolder();

  // Finds the folder that holds the user's settings and puzzles and keeps it for UserFolder():
  // the folder named by QVDL_HOME when that is set; else the program folder when it already
  // holds a writable "Qvdl.ini" (a portable installation); else $XDG_DATA_HOME/quorvandil
  // (~/.local/share/quorvandil by default). A missing folder is created; *created (when given)
  // tells whether that happened.
  static Status ResolveUserFolder(bool* created);
  // The user folder; resolved on first use when ResolveUserFolder was not called (a failure
  // then gives an empty text).
  static const VString& UserFolder();

 private:
  VString drive_;
  VString folder_;
  VString name_;
  VString extension_;
};
