#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/window.h"
#include "framework/windowref.h"
#include "scores/giftranking.h"

class Control;

// The list of gift rankings: one item per gift ranking file of the puzzles folder, by title; a
// double click (or OK) opens the chosen one.
class WViewRankings : public Window {
 public:
  static constexpr int kIdList = 500;
  static constexpr int kHelpTopic = 505;

  WViewRankings(Window* owner, std::vector<GiftRankingFile> files);
  // Runs the window; the result is 1 (an item chosen: Chosen()), 2 or 0.
  int Run();
  const GiftRankingFile* Chosen() const;
  Control* List() const;

  std::function<void(const GiftRankingFile&)> open;
  std::function<void(int topic)> help;
  static void SetShowHook(std::function<void(WViewRankings&)> hook);

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

 private:
  std::vector<GiftRankingFile> files_;
  std::map<int, WindowRefOf<Control>> controls_;
  int chosen_ = -1;
};

// Shows the list of the puzzles folder's gift rankings; opening one shows it.
void RunGiftRankingsList(Window* owner, const std::string& folder,
                         const std::function<void(int topic)>& help);
