/*
 * Assembles a self-extracting gift from the program's installed parts. GiftMembers turns a
 * GiftSources into an ordered list, BuildGiftFile zips that list into a scratch archive and joins
 * it onto the unmasked self-extractor, and GiftFolder owns the private folder such work is done
 * in. Failures travel up as Status values, while those of clean-up calls are dropped with Take so
 * that the caller gets the one that ended the build.
 */
#include "gifts/giftbuilder.h"

#include "foundation/file.h"
#include "foundation/path.h"
#include "framework/texts.h"
#include "framework/traductor.h"
#include "gifts/giftkeys.h"
#include "gifts/zipwriter.h"
#include "platform/gfx/font.h"
#include "platform/sys/codepage.h"
#include "platform/sys/errors.h"
#include "platform/sys/files.h"
#include "platform/sys/privatefiles.h"

namespace gifts {
namespace {

// The sounds every gift carries, in the archive's order; the solved sound follows the puzzle.
const char* const kSounds[] = {"0.wav",    "pick.wav",  "drop.wav", "link.wav",
                               "turn.wav", "clash.wav", "zoom.wav"};
constexpr const char* kSolvedSound = "success.wav";
constexpr long kCopyBlock = 64 * 1024;

VString Join(const char* folder, const char* name) {
  VString path(folder);
  path.Join(name, '/');
  return path;
}

VString NameOf(const char* path) {
  return Path(path).NameWithExtension();
}

Status MissingFile(const char* path) {
  return Status(kErrFileNotFound, path);
}

// Appends the whole file at source to the open file out.
Status AppendFile(plat::FileHandle out, const char* out_path, File& source) {
  std::vector<uint8_t> block(kCopyBlock);
  for (;;) {
    // With full reads a file of 150000 bytes goes out as 65536, 65536 and 18928 bytes; the next
    // read gives 0, which ends the copy.
    const long got = source.Read(block.data(), kCopyBlock);
    if (got < 0) return Status(kErrBadFile, source.GetPath());
    if (got == 0) return Status();
    if (plat::WriteFile(out, block.data(), got) != got)
      return SystemError(plat::LastError(), out_path, out_path);
  }
}

}  // namespace

GiftSources InstalledSources(const char* puzzle, const char* texture) {
  GiftSources s;
  s.data_folder = Path::DataFolder();
  if (Traductor* t = TheTraductor()) s.dictionary = t->DictionaryPath(t->CurrentLanguage());
  s.puzzle = puzzle;
  s.texture = texture ? texture : "";
  for (const std::string& f : gfx::Font::StandInFiles())
    s.fonts.emplace_back(plat::PathFromNative(f.c_str()).c_str());
  return s;
}

std::vector<GiftMember> GiftMembers(const GiftSources& s) {
  std::vector<GiftMember> m;
  m.push_back({Join(s.data_folder, kPlayerFile), kPlayerFile});
  m.push_back({s.dictionary, NameOf(s.dictionary)});
  const VString sounds = Join(s.data_folder, "sounds");
  for (const char* name : kSounds) m.push_back({Join(sounds, name), name});
  // The picture goes in under one fixed name, whatever its source file is called, because the
  // player looks for that name.
  if (!s.texture.IsEmpty()) m.push_back({s.texture, kGiftTextureName});
  m.push_back({s.puzzle, kGiftPuzzleName});
  // After the fixed members: the solved sound, when the program has it, and the fonts.
  const VString solved = Join(sounds, kSolvedSound);
  // Tested here because BuildGiftFile ends the build at a listed file that does not exist. Without
  // texture, solved sound and fonts the list has 10 members: player, dictionary, seven sounds and
  // puzzle.
  if (FileExists(solved)) m.push_back({solved, kSolvedSound});
  for (const VString& f : s.fonts) m.push_back({f, NameOf(f)});
  return m;
}

// A dot in the title is replaced before the ending is added, so "v1.2" gives "v1_2.run".
VString GiftFileName(const char* title) {
  VString name = ValidFileName(title, '_');
  name.Append(".run");
  return name;
}

Status BuildGiftFile(const GiftSources& sources, const char* folder, const char* title,
                     VString* gift) {
  const VString stub_path = Join(sources.data_folder, kStubFile);
  const VString player_path = Join(sources.data_folder, kPlayerFile);
  // Both parts are checked before anything is written, so a missing one leaves the folder
  // untouched.
  if (!FileExists(stub_path)) return MissingFile(stub_path);
  if (!FileExists(player_path)) return MissingFile(player_path);

  const VString archive = Join(folder, kArchiveName);
  {
    // The inner block ends the writer's life before the archive is opened again for reading.
    ZipWriter zip;
    Status st = zip.Create(archive);
    if (st.Failed()) {
      DeleteFile(archive).Take();
      return st;
    }
    for (const GiftMember& m : GiftMembers(sources)) {
      if (!FileExists(m.source)) {
        zip.Add(m.source, m.name).Take();  // records the file layer's error for it
        break;
      }
      if (zip.Add(m.source, m.name).Failed()) break;
    }
    // The loop above keeps no status of its own, so the build relies on Close to report a member
    // that could not be added.
    Status closed = zip.Close();
    if (closed.Failed()) {
      DeleteFile(archive).Take();
      return closed;
    }
  }

  const VString out_path = Join(folder, GiftFileName(title));
  Status result;
  // Only the user can reach the file while it is incomplete; the wider mode is set at the very
  // end.
  const int out = plat::CreateExclusive(out_path, 0700);
  if (out < 0) {
    result = SystemError(plat::LastError(), out_path, out_path);
  } else {
    KeyedFile stub(stub_path);
    // The length of 19 leaves out the literal's terminating zero, which is not part of the key.
    BYTES key(kStubKey, kStubKeyLength, false);
    stub.SetKey(key, 0);
    result = stub.Open(kOpenReadOnly);
    // AppendFile sees just a File, so the unmasking happens inside the stub's reads and the bytes
    // written are plain.
    if (result.Ok()) result = AppendFile(out, out_path, stub);
    stub.Close().Take();
    if (result.Ok()) {
      File zip_file(archive);
      result = zip_file.Open(kOpenReadOnly);
      if (result.Ok()) result = AppendFile(out, out_path, zip_file);
      zip_file.Close().Take();
    }
    // The file is closed even after a failed copy, but a close error counts only when nothing
    // failed earlier, so the first cause is kept.
    if (!plat::CloseFile(out) && result.Ok())
      result = SystemError(plat::LastError(), out_path, out_path);
  }
  DeleteFile(archive).Take();
  if (result.Failed()) {
    // When the file could not be created, whatever lies at that path is not this build's and must
    // not be deleted.
    if (out >= 0) DeleteFile(out_path).Take();
    return result;
  }
  plat::SetMode(out_path, 0755);
  plat::TouchNow(out_path);
  *gift = out_path;
  return Status();
}

GiftFolder::~GiftFolder() {
  // The path is empty until Create succeeds, so an object that never got a folder removes nothing.
  if (!keep_ && !path_.IsEmpty()) RemovePrivateFolder(path_);
}

Status GiftFolder::Create() {
  const VString temp = TempFolder(true);
  std::string made = plat::MakePrivateFolder(temp, kPrefix);
  if (made.empty()) return SystemError(plat::LastError(), temp, temp);
  path_ = made.c_str();
  return Status();
}

VString GiftFolder::File(const char* name) const {
  return Join(path_, name);
}

void RemovePrivateFolder(const char* folder) {
  std::vector<std::string> names;
  if (!plat::ListNames(folder, &names)) return;
  for (const std::string& n : names) {
    const VString path = Join(folder, n.c_str());
    // Each entry is looked at first, so a subfolder is passed over; it then keeps the final
    // RemoveFolder from succeeding.
    const plat::EntryInfo info = plat::LookAt(path);
    if (info.kind == plat::EntryInfo::kFile || info.kind == plat::EntryInfo::kLink)
      plat::RemoveFile(path);
  }
  plat::RemoveFolder(folder);
}

}  // namespace gifts
