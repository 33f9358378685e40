#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/window.h"
#include "framework/windowref.h"
#include "scores/giftranking.h"
#include "scores/ranking.h"

class Control;
namespace gfx {
class Font;
}

// Modes of the ranking window.
enum RankingMode : unsigned {
  kRankNoLoop = 0x01,       // shown as a result
  kRankBlackRows = 0x02,    // rows in black
  kRankReceived = 0x04,     // a ranking received: heading band, merge button, Close
  kRankOwnLoop = 0x08,      // a loop of its own even for the live ranking
  kRankAnimFrom = 0x10,     // where the opening starts
  kRankNoAnimation = 0x20,  // no opening animation
  kRankMergeResult = 0x40,
  kRankFromList = 0x80,
  kRankCopyable = 0x100,  // a button puts the ranking on the clipboard as a ranking text
};

// The ranking window: the title line, the column headings and 15 numbered rows of a ranking or
// a gift ranking, with OK (or Close and Merge for a received ranking) and Help.
class WRanking : public Window {
 public:
  static constexpr int kIdMerge = 5001;
  static constexpr int kIdCopy = 13452;
  static constexpr int kHelpRanking = 108;
  static constexpr int kHelpReceived = 109;
  static constexpr int kHelpGift = 505;

  // The ranking shown is not owned. live_index marks the game in progress (-1: none);
  // hide_live hides its score (the game's hidden score).
  WRanking(Window* owner, const Ranking* ranking, const GiftRanking* gift, unsigned mode,
           int live_index = -1, bool hide_live = false);
  ~WRanking() override;

  // Rows marked as just inserted (drawn highlighted). Unless the mode says no animation, the
  // first of them slides up from the end of the list into its place once the window shows,
  // the rows it passes making way, and inserted is told when it arrived.
  void MarkRow(int index) { marked_.push_back(index); }
  std::function<void()> inserted;
  // The slide's progress: steps done of kSlideSteps, -1 when no slide runs.
  int SlideStep() const { return slide_step_; }
  static constexpr int kSlideSteps = 12;
  static constexpr int kSlideStepMs = 25;
  // Lays out, shows and runs the window; the id it ended with (1, 2 or kIdMerge).
  int Run();

  // The texts of a row's cells as shown (empty row: none).
  std::vector<std::string> RowCells(int index) const;
  gfx::Colour RowColour(int index) const;
  int HelpTopic() const;
  // A row's rectangle (client).
  gfx::Box RowBox(int index) const;

  // A double click on a row of the live ranking.
  std::function<void(int index)> open_entry;
  // Opens the help at a topic.
  std::function<void(int topic)> help;
  // The copy button (mode kRankCopyable).
  std::function<void()> copy_text;
  // Told with the window's place on the screen as OK or Close closes it.
  std::function<void(const gfx::Box& screen)> closing;
  // Every ranking window is given to this hook once shown, before it runs (tests).
  static void SetShowHook(std::function<void(WRanking&)> hook);

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

 private:
  struct Column {
    int heading;
    int x, w;
    bool right;
  };
  void Layout();
  void Paint(gfx::Dc& dc);
  // Where a row is drawn now (client y), the slide considered.
  int RowTop(int index) const;
  void Slide();
  bool Custom() const;
  int Rows() const;

  const Ranking* ranking_;
  const GiftRanking* gift_;
  unsigned mode_;
  int live_;
  bool hide_live_;
  std::vector<int> marked_;
  int slide_row_ = -1, slide_from_ = -1, slide_step_ = -1;
  std::shared_ptr<const gfx::Font> head_font_, row_font_, button_font_;
  std::vector<Column> columns_;
  int width_ = 400, height_ = 300;
  int band_y_ = 0, title_y_ = 0, heads_y_ = 0, rows_y_ = 0, row_h_ = 16, number_w_ = 20;
  int line_h_ = 18;
  std::map<int, WindowRefOf<Control>> buttons_;
  std::vector<int> order_;
};
