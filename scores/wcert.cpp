/*
 * Shows a certificate or a gift score as a window of labelled text lines with buttons. The
 * constructors fill the whole window; for a certificate the mode picks the title, the help topic
 * and the buttons. The add button only closes the window with its command id, and the window
 * itself inserts nothing into a ranking. The two Run functions create the window and return what
 * its Run gives.
 */
#include "scores/wcert.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/textids.h"
#include "framework/texts.h"
#include "scores/scoretext.h"

namespace {

constexpr int kTitleReceived = 544, kTitleOwn = 545, kTitleOther = 556;
constexpr int kLinePuzzle = 503, kLineLevel = 500, kLinePlayer = 529, kLineHelps = 506,
              kLineTime = 508, kLineScore = 527, kLinePuzId = 31019, kNote = 31020;
constexpr int kHelpReceived = 104, kHelpOwn = 105, kHelpOther = 108, kHelpGift = 501;
// Indexed by the cut style number. The text ids don't rise in that order, so the entries must keep
// their places.
constexpr int kStyleTexts[6] = {580, 583, 586, 584, 581, 582};
constexpr int kWidth = 340;

int TitleOf(int mode) {
  if (mode == kCertOwn) return kTitleOwn;
  if (mode == kCertReceived) return kTitleReceived;
  return kTitleOther;
}

int HelpOf(int mode) {
  if (mode == kCertOwn) return kHelpOwn;
  if (mode == kCertReceived) return kHelpReceived;
  return kHelpOther;
}

std::string Line(int label, const std::string& value) {
  return std::string(tr::String(label).c_str()) + ": " + value;
}

}  // namespace

// 20 columns and 15 rows give "20 x 15  (300), " and then the style's text. A style outside 0 to 5
// takes entry 0, which keeps the index inside the table.
std::string LevelDescription(int columns, int rows, bool no_rotation, int style) {
  std::string out = std::to_string(columns) + " x " + std::to_string(rows) + "  (" +
                    std::to_string(columns * rows) + "), " +
                    tr::String(kStyleTexts[style >= 0 && style < 6 ? style : 0]).c_str();
  if (no_rotation) out += std::string(", ") + tr::String(txt::kNoRotation).c_str();
  return out;
}

WCert::WCert(Window* owner, const Certificate& c, int mode)
    : WBaseInfo(owner, tr::String(TitleOf(mode)).c_str(), kWidth, HelpOf(mode)) {
  AddHeading(tr::String(TitleOf(mode)).c_str());
  AddLine(Line(kLinePuzzle, c.title.c_str()).c_str());
  AddLine(Line(kLineLevel, LevelDescription(c.columns, c.rows, c.NoRotation(), c.style)).c_str());
  AddLine(Line(kLinePlayer, c.entry.player.c_str()).c_str());
  AddLine(Line(kLineHelps, std::to_string(c.entry.helps)).c_str());
  AddLine(Line(kLineTime, scoretext::TimeText(c.entry.time)).c_str());
  AddLine(Line(kLineScore, scoretext::Grouped(c.entry.score)).c_str());
  AddSpace(6);
  AddLine(tr::String(kNote).c_str());
  // Only a received certificate offers the add command; the other modes get a single button.
  if (mode == kCertReceived) {
    AddButton(kIdAdd, tr::Label(kIdAdd).c_str(), true);
    AddButton(2);
  } else {
    AddButton(1, nullptr, true);
  }
}

WCert::WCert(Window* owner, const GiftScore& g)
    : WBaseInfo(owner, tr::String(kTitleReceived).c_str(), kWidth, kHelpGift) {
  AddHeading(tr::String(kTitleReceived).c_str());
  AddLine(Line(kLinePuzzle, g.title.c_str()).c_str());
  // "0x", eight digits and the closing zero take 11 characters for a 32-bit id, so 16 are enough.
  char id[16];
  std::snprintf(id, sizeof id, "0x%X", g.id);
  AddLine(Line(kLinePuzId, id).c_str());
  // A gift score shows its piece count where a certificate shows columns and rows.
  std::string level =
      std::to_string(g.pieces) + ", " + tr::String(kStyleTexts[g.style < 6 ? g.style : 0]).c_str();
  if (g.options & kRankNoRotation)
    level += std::string(", ") + tr::String(txt::kNoRotation).c_str();
  AddLine(Line(kLineLevel, level).c_str());
  AddLine(Line(kLinePlayer, g.player.c_str()).c_str());
  AddLine(Line(kLineTime, scoretext::TimeText(g.time)).c_str());
  AddLine(Line(kLineScore, scoretext::Grouped(g.points)).c_str());
  AddSpace(6);
  AddLine(tr::String(kNote).c_str());
  AddButton(1);
  AddButton(kIdAdd, tr::Label(kIdAdd).c_str(), true);
}

// With exact set only this class's own name counts. Otherwise the base is asked too, with exact
// off so that its own bases can match.
bool WCert::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WCert")) return true;
  return !exact && WBaseInfo::IsA(name, false);
}

bool WCert::OnCommand(int id) {
  // Handled here so that the window ends with kIdAdd; other ids go to the base.
  if (id == kIdAdd) {
    Destroy(id);
    return true;
  }
  return WBaseInfo::OnCommand(id);
}

int RunCertWindow(Window* owner, const Certificate& cert, int mode) {
  return (new WCert(owner, cert, mode))->Run();
}

int RunGiftCertWindow(Window* owner, const GiftScore& gift) {
  return (new WCert(owner, gift))->Run();
}
