/*
 * Ties the running game to its ranking, its certificates and the small score window, and takes in
 * score texts from the clipboard. Install connects the commands and the game's callbacks; from
 * then on game events reach live_, which holds the ranking of the current game, and the score
 * window is refreshed from it. Texts made here are remembered in own_text_, so that
 * TakeClipboardText does not treat them as received. A received text goes to one of three Process
 * methods, which check it, ask the player and then store the result. The functions at the end let
 * ranking files follow their puzzle when it is moved, copied or removed.
 */
#include "scores/scoredesk.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/board/gamesession.h"
#include "engine/sounds.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "platform/gfx/dc.h"
#include "platform/sys/clock.h"
#include "puzzle/puzzlefile.h"
#include "scores/encrbits.h"
#include "scores/giftranking.h"
#include "scores/puzzleowner.h"
#include "scores/rankingtext.h"
#include "scores/scoretext.h"
#include "scores/wcert.h"
#include "scores/wranking.h"
#include "scores/wviewrankings.h"
#include "shelf/shelffiles.h"
#include "shelf/shelfmove.h"
#include "shelf/shelves.h"

namespace {

constexpr int kMsgWrongKey = 546, kMsgNotLastCert = 547, kMsgNoPuzzle = 548, kMsgOtherPuzzle = 549,
              kMsgRankingKey = 553, kMsgRankingUnreadable = 554, kMsgGiftOnClipboard = 31018;
constexpr char kLastCertKey[] = "LastCert";
constexpr char kScorePlaceKey[] = "ScorePlace";
constexpr char kProduct[] = "Quorvandil";

// Only the last extension is dropped, so "a.b.c" gives "a.b".
std::string StemOf(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace

// The callbacks given to live_ read game_ at the time of the call, so they follow whatever puzzle
// is loaded then.
ScoreDesk::ScoreDesk(GameSession& game, Window* main) : game_(game), main_(main), live_(game) {
  live_.owner = [this] {
    uint32_t id = game_.header.checksum;
    // A zero checksum counts as not known; the id is then worked out from the puzzle file. If that
    // fails too, the owner is empty.
    if (id == 0 && !PuzzleShortId(game_.puzzle_path.c_str(), &id)) return VString();
    return VString(PuzzleOwner(id).c_str());
  };
  live_.add_gift_entries = [this](Ranking& r) {
    // Gift entries are looked up only for puzzles with the sealed cut style; for others the
    // ranking stays as it is.
    if (!(game_.header.flags & kPuzCutStyleSealed)) return;
    uint32_t id = game_.header.checksum;
    if (id == 0 && !PuzzleShortId(game_.puzzle_path.c_str(), &id)) return;
    GiftRanking gift;
    ReadGiftRanking(GiftRankingPath(GiftFolder(), id, game_.header.title.c_str()), &gift);
    AddGiftEntries(gift, &r);
  };
  live_.changed = [this] {
    if (WMiniScore* m = mini_.Get()) m->Refresh();
  };
}

ScoreDesk::~ScoreDesk() {
  if (WMiniScore* m = mini_.Get()) m->Destroy(0);
  // These callbacks capture this, so they must not stay behind in the game once the desk is gone.
  game_.stats.notify = nullptr;
  game_.saved = nullptr;
  game_.closing = nullptr;
}

// Gives the owner in the scrambled form that entries carry, so it can be compared with pack_owner
// directly. It is empty without a path or a readable id, and callers test for that before they
// compare.
VString ScoreDesk::OwnerTextOf(const std::string& puzzle_path) {
  uint32_t id = 0;
  if (puzzle_path.empty() || !PuzzleShortId(puzzle_path, &id)) return VString();
  return ScrambleOwner(PuzzleOwner(id)).c_str();
}

bool ScoreDesk::ScoreHidden() const {
  return (game_.game_options & kGameScoreHidden) != 0;
}

std::string ScoreDesk::GiftFolder() const {
  return RootFolder().c_str();
}

int ScoreDesk::Say(int text, const std::string& arg, unsigned style) const {
  const VString message = tr::Format(text, arg.c_str());
  return game_.commands.Ask(message.c_str(), style);
}

// Must run before the score commands and callbacks have any effect. The commands take no argument;
// the two for the score window differ only in whether the stored place is used.
void ScoreDesk::Install() {
  PuzHooks& h = game_.puz.hooks;
  h.commands[cmd::kScoreWindow] = [this](intptr_t) { ShowMiniScore(false); };
  h.commands[cmd::kScoreWindowAtPlace] = [this](intptr_t) { ShowMiniScore(true); };
  h.commands[cmd::kRankingWindow] = [this](intptr_t) { OpenRankingWindow(); };
  h.commands[cmd::kCertificate] = [this](intptr_t) { MakeCertificate(); };
  h.commands[cmd::kGiftCertificate] = [this](intptr_t) { MakeGiftCertificate(); };
  h.commands[cmd::kGiftRankings] = [this](intptr_t) { OpenGiftRankings(); };
  h.gift_puzzle = [this] { return game_.HasGame() && (game_.header.flags & kPuzCutStyleSealed); };
  h.has_gift_rankings = [this] { return AnyGiftRanking(GiftFolder()); };
  game_.stats.notify = [this] { ScoreChanged(); };
  game_.saved = [this] { live_.Saved(); };
  // The live ranking is cleared before the window goes, and hiding the window also resets the
  // second that Idle remembers.
  game_.closing = [this] {
    live_.Clear();
    HideMiniScore();
  };
}

void ScoreDesk::ScoreChanged() {
  // The ranking is brought up to date first, because the window's refresh reads from it.
  live_.ScoreChanged();
  if (WMiniScore* m = mini_.Get()) m->Refresh();
}

void ScoreDesk::GameShown() {
  live_.Start();
  if (live_.Active() && !ScoreHidden()) {
    ShowMiniScore(false);
  } else {
    HideMiniScore();
  }
}

void ScoreDesk::GameOptionsChanged(uint32_t before) {
  const uint32_t now = game_.game_options;
  // The exclusive or leaves just the bits that changed, so setting an option to the value it
  // already had starts or stops nothing.
  if ((before ^ now) & kGameCompetition) {
    if (now & kGameCompetition) {
      live_.Start();
    } else {
      live_.Stop();
    }
  }
  // Comes after the start or stop above, since Active() must already reflect the new competition
  // setting.
  if ((before ^ now) & (kGameCompetition | kGameScoreHidden)) {
    if (live_.Active() && !ScoreHidden()) {
      ShowMiniScore(false);
    } else {
      HideMiniScore();
    }
  }
}

void ScoreDesk::Idle() {
  WMiniScore* m = mini_.Get();
  if (m == nullptr || !game_.HasGame()) return;
  // Elapsed time is in milliseconds: 12340 and 12990 both give second 12, so the score is
  // recomputed at most once for each second shown, however often this is called.
  const int64_t second = game_.stats.Elapsed() / 1000;
  if (second == shown_second_) {
    m->Refresh();  // the clock's colour
    return;
  }
  shown_second_ = second;
  // The score falls with the time: recomputing it moves the game in its ranking too.
  game_.stats.Recompute();
}

// An open window is merely refreshed, unless the stored place is asked for; then it is destroyed
// and built anew at that place.
void ScoreDesk::ShowMiniScore(bool at_remembered_place) {
  if (!game_.HasGame()) return;
  wm::WindowSystem& ws = App::Get()->Wm();
  WMiniScore* m = mini_.Get();
  if (m != nullptr && !at_remembered_place) {
    m->Refresh();
    return;
  }
  if (m != nullptr) m->Destroy(0);
  m = new WMiniScore(main_, game_, live_);
  int x = 0, y = 0;
  const VString place = Settings().Get("Main", kScorePlaceKey);
  // Both numbers must be read for the stored place to count. An empty or damaged setting falls
  // through to the default place, centred along the top of the main window's client area: with a
  // client 800 wide and a window 200 wide, x is 300 from the left edge.
  if (at_remembered_place && std::sscanf(place.c_str(), "%d,%d", &x, &y) == 2) {
    // As stored.
  } else if (main_ != nullptr) {
    const gfx::Box client = ws.ClientRect(main_->Handle());
    const gfx::Pt origin = ws.ClientToScreen(main_->Handle(), {0, 0});
    x = origin.x + (client.Width() - m->Width()) / 2;
    y = origin.y;
  }
  // A window that does not open is destroyed here, since mini_ does not refer to it yet.
  if (!m->Open(x, y)) {
    m->Destroy(0);
    return;
  }
  mini_ = WindowRefOf<WMiniScore>(m);
  // Goes through the puzzle's command handling and not straight to OpenRankingWindow, so it takes
  // the same path as the command itself.
  m->open_ranking = [this] {
    if (game_.HasGame()) {
      CommandEvent c(cmd::kRankingWindow, 0);
      game_.puz.HandleEvent(c);
    }
  };
  m->moved = [](int sx, int sy) {
    char buf[32];
    // The format must match the one ShowMiniScore reads back.
    std::snprintf(buf, sizeof buf, "%d,%d", sx, sy);
    Settings().Set("Main", kScorePlaceKey, buf);
  };
}

void ScoreDesk::HideMiniScore() {
  if (WMiniScore* m = mini_.Get()) m->Destroy(0);
  mini_ = WindowRefOf<WMiniScore>();
  // No elapsed second equals -1, so the next Idle with a window recomputes the score at once.
  shown_second_ = -1;
}

void ScoreDesk::OpenRankingWindow() {
  if (!live_.Active()) return;
  // The game's entry as it stands now, time played included.
  game_.stats.Recompute();
  // The clock stands still while the window is open, so reading the ranking costs the player no
  // time. The matching resume must follow Run.
  game_.stats.PauseClock();
  auto* w = new WRanking(main_, &live_.Current(), nullptr, kRankCopyable, live_.Position(),
                         ScoreHidden());
  w->help = help;
  // The ranking as a text for other players: the entries of this computer's games and those
  // received, the game in progress among them unless its score is hidden.
  w->copy_text = [this] {
    // A copy, so that taking entries out for the text leaves the live ranking untouched.
    Ranking shared = live_.Current();
    uint32_t id = game_.header.checksum;
    if (id == 0) PuzzleShortId(game_.puzzle_path.c_str(), &id);
    shared.id.words = {id};
    std::erase_if(shared.entries, [](const RankingEntry& e) { return e.key.Equals(kKeyGift); });
    if (ScoreHidden() && live_.Position() >= 0) {
      shared.entries.erase(shared.entries.begin() + live_.Position());
    }
    own_text_ = RankingText(shared);
    App::Get()->Wm().SetClipboardText(own_text_);
  };
  // Starts from the certificate of the current game for puzzle and grid, then puts in the entry of
  // the chosen row. The pieces are set from the grid because an entry may not have them recorded.
  w->open_entry = [this, w](int index) {
    Certificate c = GameCertificate();
    c.entry = live_.Current().entries[static_cast<size_t>(index)];
    c.entry.pieces = static_cast<int16_t>(c.columns * c.rows);
    RunCertWindow(w, c, kCertEntry);
  };
  // Closing, the ranking goes back into the score window: frames fly from the one to the other.
  w->closing = [this](const gfx::Box& from) {
    WMiniScore* m = mini_.Get();
    // Without a score window there is nowhere to fly to, and the effect can also be switched off
    // by an option.
    if (m == nullptr || (game_.puz.hooks.options & kOptNoCloseEffect)) return;
    FlyFrames(from, App::Get()->Wm().WindowRectOnScreen(m->Handle()));
  };
  w->Run();
  game_.stats.ResumeClock();
}

// Draws 11 frames, steps 0 to 10, each shown for about 16 ms, which makes roughly 176 ms in all.
// The call blocks for that time.
void ScoreDesk::FlyFrames(const gfx::Box& from, const gfx::Box& to) {
  wm::WindowSystem& ws = App::Get()->Wm();
  constexpr int kSteps = 10;
  constexpr int kStepMs = 16;
  constexpr gfx::Colour kFrameColour = gfx::Rgb(255, 255, 255);
  auto frame = [&](int step) {
    // Multiplies before dividing to keep whole-number precision: from 100 to 200, step 3 gives 100
    // + 100 * 3 / 10 = 130. Step 0 and the last step hit the two boxes exactly.
    const auto lerp = [&](int a, int b) { return a + (b - a) * step / kSteps; };
    return gfx::Box{lerp(from.l, to.l), lerp(from.t, to.t), lerp(from.r, to.r), lerp(from.b, to.b)};
  };
  // Each frame is drawn on the overlay, which is XORed over the screen, and painted black again
  // to take it away (black leaves the screen as it is).
  for (int step = 0; step <= kSteps; step++) {
    const gfx::Box box = frame(step);
    ws.DrawOverlay(box, [&](gfx::Dc& dc) { dc.FrameBox(box, gfx::Brush::Solid(kFrameColour), 2); });
    // Without this the frame might not reach the screen before the wait.
    ws.Flush();
    plat::SleepMs(kStepMs);
    ws.DrawOverlay(box, [&](gfx::Dc& dc) { dc.FrameBox(box, gfx::Brush::Solid(0), 2); });
  }
  ws.Flush();
}

// Puzzle and way of playing come from the live ranking's identity, the result from a freshly made
// entry. Callers recompute the statistics first so that the score fits the time played.
Certificate ScoreDesk::GameCertificate() const {
  Certificate c;
  const Ranking id = live_.Identity();
  c.title = id.title;
  c.level = id.level;
  c.columns = id.columns;
  c.rows = id.rows;
  c.options = id.options;
  c.style = id.style;
  uint32_t short_id = game_.header.checksum;
  if (short_id == 0) PuzzleShortId(game_.puzzle_path.c_str(), &short_id);
  c.id.words = {short_id};
  c.entry = live_.MakeEntry();
  c.entry.pack_owner = ScrambleOwner(PuzzleOwner(short_id)).c_str();
  c.entry.pieces = static_cast<int16_t>(c.columns * c.rows);
  // The flag tells of a failed key check in a text that was read; a certificate made here has
  // none.
  c.invalid = false;
  return c;
}

// The gift counterpart of GameCertificate: the same identity and id lookup, but the figures come
// straight from the statistics, not from a ranking entry.
GiftScore ScoreDesk::GameGiftScore() const {
  GiftScore g;
  const Ranking id = live_.Identity();
  g.time = static_cast<int32_t>(game_.stats.Elapsed());
  g.points = game_.stats.score;
  g.helps = game_.stats.helps;
  g.solved = static_cast<int32_t>(game_.stats.join_points);
  g.moves = static_cast<int32_t>(game_.stats.moves);
  g.pieces = id.columns * id.rows;
  g.options = id.options;
  g.style = id.style;
  g.player = scoretext::CleanPlayer(game_.player.c_str()).c_str();
  g.title = id.title;
  g.id = game_.header.checksum;
  if (g.id == 0) PuzzleShortId(game_.puzzle_path.c_str(), &g.id);
  return g;
}

void ScoreDesk::MakeCertificate() {
  if (!game_.HasGame()) return;
  game_.stats.Recompute();
  Certificate c = GameCertificate();
  own_text_ = CertificateText(c);
  App::Get()->Wm().SetClipboardText(own_text_);
  // Kept for ProcessCertificate, which compares the player's own certificates with the last one
  // made.
  Settings().Set("Main", kLastCertKey, c.key.c_str());
  game_.stats.PauseClock();
  RunCertWindow(main_, c, kCertOwn);
  game_.stats.ResumeClock();
}

void ScoreDesk::MakeGiftCertificate() {
  if (!game_.HasGame()) return;
  game_.stats.Recompute();
  GiftScore g = GameGiftScore();
  own_text_ = GiftCertificateText(g);
  App::Get()->Wm().SetClipboardText(own_text_);
  Say(kMsgGiftOnClipboard, kProduct, kMbOk | kMbIconInformation);
}

void ScoreDesk::OpenGiftRankings() {
  game_.stats.PauseClock();
  RunGiftRankingsList(main_, GiftFolder(), help);
  game_.stats.ResumeClock();
}

// The Process methods return false only when the text is not of their kind. Once one recognises
// it, it returns true even if it then refuses the text, so the next ones are not tried on it.
bool ScoreDesk::TakeClipboardText(const std::string& text) {
  if (text.empty() || text == own_text_) return false;
  if (text.find(kProduct) == std::string::npos &&
      scoretext::FindNoCase(text, kProduct) == std::string::npos) {
    return false;
  }
  return ProcessCertificate(text) || ProcessRankingText(text) || ProcessGiftCertificate(text);
}

// When this holds, received entries go into the live ranking in memory; otherwise they go into the
// ranking's file.
bool ScoreDesk::SameAsGame(const Ranking& r) const {
  return game_.HasGame() && live_.Active() && r.SameWay(live_.Current());
}

void ScoreDesk::ShowResult(const Ranking& ranking, const std::vector<int>& marked, unsigned mode) {
  auto* w = new WRanking(main_, &ranking, nullptr, mode);
  // Insert gives -1 for an entry that found no place, and such an entry has no row to mark.
  for (int i : marked) {
    if (i >= 0) w->MarkRow(i);
  }
  w->help = help;
  // The entry arrived in its place.
  w->inserted = [] { Sounds().PlaySound(kSoundDrop); };
  w->Run();
}

// Returns false only when the ranking could not be read, for which the callers show a message. A
// failed write is reported here and returns true, so the player does not get two messages.
bool ScoreDesk::InsertInto(const Ranking& identity, const std::vector<RankingEntry>& entries,
                           unsigned result_mode) {
  std::vector<int> marked;
  if (SameAsGame(identity)) {
    Ranking& live = live_.Current();
    // The game's own entry is found again by its place afterwards.
    const int old = live_.Position();
    // The game's own entry is taken out first so that the received ones are placed without it;
    // Locate then finds its place anew.
    if (old >= 0) live.entries.erase(live.entries.begin() + old);
    for (const RankingEntry& e : entries) marked.push_back(live.Insert(e));
    live_.Locate();
    // The rows marked are those of the received entries, after the game took its place again.
    for (int& m : marked) {
      if (m >= 0 && m >= live_.Position()) m++;
    }
    // Nothing is written to the ranking file on this path; the flag records that the game has
    // changed.
    game_.puz.SetFlag(GS_CHANGED);
    ShowResult(live, marked, result_mode);
    return true;
  }
  Ranking target = identity;
  // The identity may come from a received text with entries of its own, and these must not mix
  // with the file's. With the path emptied, Read looks the puzzle up by title.
  target.entries.clear();
  target.puzzle_path = VString();
  if (!target.Read()) return false;
  for (const RankingEntry& e : entries) marked.push_back(target.Insert(e));
  Status st = target.Write();
  if (st.Failed()) {
    st.Show();
    return true;
  }
  ShowResult(target, marked, result_mode);
  return true;
}

// The checks run from the outside in: the puzzle must be found, an own certificate ends early,
// then the puzzle id must match and the key be right. The player is asked only after all of them.
bool ScoreDesk::ProcessCertificate(const std::string& text) {
  if (!IsCertificateText(text)) return false;
  Certificate c;
  if (!ReadCertificate(text, &c)) return true;
  const std::string path = FindPuzzleAnywhere(c.title.c_str()).c_str();
  if (path.empty()) {
    Say(kMsgNoPuzzle, c.title.c_str(), kMbOk | kMbIconExclamation);
    return true;
  }
  const VString owner = OwnerTextOf(path);
  // Own certificates are never added to a ranking. They are only checked against the stored key,
  // and a message appears when it is a different one.
  if (!owner.IsEmpty() && owner.Equals(c.entry.pack_owner)) {
    // One of the player's own certificates.
    const std::string key = c.framed ? FramedCertificateKey(c) : CertificateKey(c);
    const VString last = Settings().Get("Main", kLastCertKey);
    // Letter case is ignored, so a key whose hexadecimal digits were changed to the other case
    // still matches.
    if (strcasecmp(key.c_str(), last.c_str()) != 0) {
      Say(kMsgNotLastCert, "", kMbOk | kMbIconInformation);
    }
    return true;
  }
  uint32_t id = 0;
  if (!PuzzleShortId(path, &id) || !c.id.Matches(id)) {
    Say(kMsgOtherPuzzle, c.title.c_str(), kMbOk | kMbIconExclamation);
    return true;
  }
  if (c.invalid) {
    Say(kMsgWrongKey, "", kMbOk | kMbIconExclamation);
    return true;
  }
  // A plain certificate names no level: the puzzle's level of that grid, else the custom one.
  if (!c.framed) {
    // The custom level stands unless a defined level has the same rows and columns; the first such
    // level wins.
    c.level = kCustomLevelIndex;
    PuzzleHeader header;
    Status st = ReadPuzzleHeader(path.c_str(), header);
    if (st.Ok()) {
      for (int l = 0; l < header.DefinedLevels(); l++) {
        if (header.first[l] == c.rows && header.second[l] == c.columns) {
          c.level = l;
          break;
        }
      }
    } else {
      // An unreadable header is no obstacle: the custom level stays, and no message is shown here.
      st.Take();
    }
  }
  game_.stats.PauseClock();
  const int answer = RunCertWindow(main_, c, kCertReceived);
  if (answer == WCert::kIdAdd) {
    // Carries just what tells one ranking from another; the entry itself is passed separately.
    Ranking identity;
    identity.title = c.title;
    identity.level = c.level;
    identity.columns = c.columns;
    identity.rows = c.rows;
    identity.options = c.options;
    identity.style = c.style;
    // Marks the entry as received, so that it is not taken for one of this computer's saved games.
    c.entry.key = kKeyReceived;
    if (!InsertInto(identity, {c.entry}, kRankNoLoop | kRankBlackRows)) {
      Say(kMsgRankingUnreadable, c.title.c_str(), kMbOk | kMbIconExclamation);
    }
  }
  game_.stats.ResumeClock();
  return true;
}

// The header alone is enough to find and check the puzzle. The entries and the key are read only
// once that has succeeded.
bool ScoreDesk::ProcessRankingText(const std::string& text) {
  if (!IsRankingText(text)) return false;
  Ranking r;
  if (!ParseRankingHeader(text, &r)) return true;
  const std::string path = FindPuzzleAnywhere(r.title.c_str()).c_str();
  if (path.empty()) {
    Say(kMsgNoPuzzle, r.DisplayName().c_str(), kMbOk | kMbIconExclamation);
    return true;
  }
  uint32_t id = 0;
  if (!PuzzleShortId(path, &id) || !r.id.Matches(id)) {
    Say(kMsgOtherPuzzle, r.DisplayName().c_str(), kMbOk | kMbIconExclamation);
    return true;
  }
  ParseRankingEntries(text, &r);
  std::string given;
  if (!RankingTextKeyGiven(text, &given)) return true;
  std::vector<uint8_t> a, b;
  // The key is computed again from the parsed ranking and both are compared as bytes, not as text.
  // If either is not valid hexadecimal, the ranking is refused as with a wrong key.
  if (!scoretext::ParseHex(given, &a) || !scoretext::ParseHex(RankingTextKey(r), &b) || a != b) {
    Say(kMsgRankingKey, "", kMbOk | kMbIconExclamation);
    return true;
  }
  r.pending = false;
  // The player's own games come back with this computer's owner: they are not stored again.
  const VString owner = OwnerTextOf(path);
  for (RankingEntry& e : r.entries) {
    // A blank key is neither received nor local, so the merge below passes over these entries
    // while the window still lists them.
    if (!owner.IsEmpty() && e.pack_owner.Equals(owner)) e.key = VString();
  }
  r.puzzle_path = path.c_str();
  game_.stats.PauseClock();
  auto* w = new WRanking(main_, &r, nullptr, kRankReceived | kRankOwnLoop);
  w->help = help;
  // Closing the window in any other way stores nothing.
  if (w->Run() == WRanking::kIdMerge) {
    std::vector<RankingEntry> received;
    for (const RankingEntry& e : r.entries) {
      if (e.IsReceived()) received.push_back(e);
    }
    if (!InsertInto(r, received, kRankNoLoop | kRankBlackRows | kRankAnimFrom | kRankMergeResult)) {
      Say(kMsgRankingUnreadable, r.title.c_str(), kMbOk | kMbIconExclamation);
    }
  }
  game_.stats.ResumeClock();
  return true;
}

// Unlike the other two, this does not look for the puzzle: the gift ranking's file follows from
// the id and title in the certificate alone.
bool ScoreDesk::ProcessGiftCertificate(const std::string& text) {
  if (!IsGiftCertificateText(text)) return false;
  GiftScore g;
  if (!ReadGiftCertificate(text, &g)) return true;
  if (!g.valid) {
    Say(kMsgWrongKey, "", kMbOk | kMbIconExclamation);
    return true;
  }
  game_.stats.PauseClock();
  if (RunGiftCertWindow(main_, g) == WCert::kIdAdd) {
    const std::string path = GiftRankingPath(GiftFolder(), g.id, g.title.c_str());
    GiftRanking r;
    ReadGiftRanking(path, &r);
    // Filled in again from the certificate, so a ranking that had no file before gets its
    // description too.
    r.title = g.title;
    r.id = g.id;
    r.pieces = g.pieces;
    r.options = g.options;
    r.style = g.style;
    const int at = AddGiftScore(&r, g);
    Status st = WriteGiftRanking(path, r);
    // The ranking is shown only after it has been written; on failure the player sees the error
    // instead.
    if (st.Failed()) {
      st.Show();
    } else {
      auto* w = new WRanking(main_, nullptr, &r, kRankOwnLoop);
      if (at >= 0) w->MarkRow(at);
      w->help = help;
      w->Run();
    }
  }
  game_.stats.ResumeClock();
  return true;
}

// Gives the files in the "scores" folder beside the puzzle whose stem equals the puzzle's,
// ignoring letter case.
std::vector<std::string> PuzzleRankingFiles(const std::string& puzzle_path) {
  std::vector<std::string> out;
  const std::filesystem::path p(puzzle_path);
  const std::string folder = (p.parent_path() / "scores").string();
  const std::string stem = p.stem().string();
  DirList list(folder.c_str(), (stem + ".*").c_str(), DirList::kFiles);
  while (list.Next()) {
    // The pattern alone is too wide: for the stem "cat", "cat.*" also finds "cat.big.x", whose
    // stem is "cat.big" and which belongs to another puzzle.
    if (strcasecmp(StemOf(list.Name().c_str()).c_str(), stem.c_str()) == 0) {
      out.push_back(list.FullPath().c_str());
    }
  }
  return out;
}

// Stops at the first file that cannot be deleted; those before it are already gone.
Status RemovePuzzleRankings(const char* puzzle) {
  for (const std::string& f : PuzzleRankingFiles(puzzle)) {
    Status st = DeleteFile(f.c_str());
    if (st.Failed()) return st;
  }
  return Status();
}

// Handles one ranking file at a time: unmask, rename the keys, merge with the target, write, then
// delete the source. An error ends the run, and files finished by then stay moved. With keep_old
// the sources remain, which makes it a copy.
Status MovePuzzleRankings(const char* old_puzzle, const char* new_puzzle,
                          const std::vector<std::pair<VString, VString>>& saves, bool keep_old) {
  const std::filesystem::path to(new_puzzle);
  const std::string target_folder = (to.parent_path() / "scores").string();
  for (const std::string& f : PuzzleRankingFiles(old_puzzle)) {
    std::vector<uint8_t> bytes;
    Status st = ReadWholeFile(f.c_str(), bytes);
    if (st.Failed()) return st;
    MaskRankingBytes(bytes.data(), bytes.size());
    std::vector<RankingEntry> moved;
    // A file that does not parse as a ranking is passed over and stays where it is.
    if (!ParseRankingBytes(bytes.data(), bytes.size(), &moved)) continue;
    for (RankingEntry& e : moved) {
      for (const auto& [from, into] : saves) {
        // Local entries name their saved game by stem, so a save that goes from "one" to "two"
        // turns the key "one" into "two". Received and blank keys name no saved game and are left
        // alone.
        if (e.IsLocal() && strcasecmp(e.key.c_str(), StemOf(from.c_str()).c_str()) == 0) {
          e.key = StemOf(into.c_str()).c_str();
        }
      }
    }
    st = MakeFolders(target_folder.c_str());
    if (st.Failed()) return st;
    const std::string ext = std::filesystem::path(f).extension().string();
    // The extension encodes level, rotation and style, so it is kept while the stem becomes that
    // of the new puzzle.
    const std::string target =
        (std::filesystem::path(target_folder) / (to.stem().string() + ext)).string();
    // Merged with a ranking already there, record by record.
    std::vector<RankingEntry> merged;
    std::vector<uint8_t> existing;
    Status read = ReadWholeFile(target.c_str(), existing);
    if (read.Ok()) {
      MaskRankingBytes(existing.data(), existing.size());
      ParseRankingBytes(existing.data(), existing.size(), &merged);
    } else {
      read.Take();
    }
    // The moved entries go behind those already there. As the sort is stable, on equal scores the
    // existing entries stay ahead.
    merged.insert(merged.end(), moved.begin(), moved.end());
    SortEntries(&merged);
    std::vector<uint8_t> out = RankingFileBytes(merged);
    // The mask is its own inverse, so the same call that unmasked the bytes above masks them for
    // writing.
    MaskRankingBytes(out.data(), out.size());
    st = WriteFileAtomic(target.c_str(), out.data(), static_cast<long>(out.size()));
    if (st.Failed()) return st;
    // The source goes only after the target has been written, so a failed write loses no entries.
    // When both are the same file, deleting it would remove what was just written.
    if (!keep_old && f != target) {
      st = DeleteFile(f.c_str());
      if (st.Failed()) return st;
    }
  }
  return Status();
}

// Lets the shelf code take rankings along with a puzzle. Moving and copying share one function and
// differ only in whether the old files are kept.
void InstallRankingShelfHooks() {
  ShelfHooks& h = TheShelfHooks();
  h.move_rankings = [](const MovePlan& plan) {
    return MovePuzzleRankings(plan.puzzle_from, plan.puzzle_to, plan.saves);
  };
  h.copy_rankings = [](const MovePlan& plan) {
    return MovePuzzleRankings(plan.puzzle_from, plan.puzzle_to, plan.saves, true);
  };
  h.remove_rankings = [](const char* puzzle) { return RemovePuzzleRankings(puzzle); };
}
