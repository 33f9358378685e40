#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/helpbook.h"
#include "framework/window.h"
#include "platform/gfx/gfxtypes.h"

class Control;
namespace gfx {
class Font;
}

// The program's help window: one page of the help at a time, with a bar of buttons above it
// (contents, back, forward, and a search field with its button). Links on a page open the page
// they name; the page scrolls with the wheel, the keys and a press on its scroll strip. The
// window is not modal, so the player can read while playing.
class WHelp : public Window {
 public:
  static constexpr int kIdContents = 12601;
  static constexpr int kIdBack = 12602;
  static constexpr int kIdForward = 12603;
  static constexpr int kIdSearchText = 12604;
  static constexpr int kIdSearch = 12605;
  // The page number of a search's results (no page of the book has it).
  static constexpr int kSearchPage = -1;

  // book may be empty; problem, when not empty, is shown in place of a missing book's pages.
  WHelp(Window* owner, HelpBook book, std::string problem);
  ~WHelp() override;
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  // Shows a topic's page (the contents for 0); the page shown before goes into the back list.
  void ShowTopic(int topic);
  // Shows the pages that hold the words.
  void ShowSearch(const std::string& words);
  void Back();
  void Forward();
  bool CanGoBack() const { return !back_.empty(); }
  bool CanGoForward() const { return !forward_.empty(); }
  int CurrentTopic() const { return current_.topic; }
  const HelpPage& CurrentPage() const { return page_; }
  const HelpBook& Book() const { return book_; }

  // What the page shows, laid out: pieces of text at client coordinates (before scrolling).
  struct Run {
    gfx::Box box;
    std::string text;
    int font;  // kBody, kHeading, kTitle
    int link;  // topic, or -1
  };
  enum RunFont { kBody = 0, kHeading = 1, kTitle = 2, kLink = 3 };
  const std::vector<Run>& Runs() const { return runs_; }
  int Scroll() const { return scroll_; }
  // The link chosen from the keyboard (Tab and Shift+Tab while the page has the keys; Enter
  // follows it): the topic, or -1.
  int ChosenLink() const;
  // The search field, where the words to look for are typed.
  Control* SearchField() const;
  // The client point of the middle of the first link to topic, or (-1, -1).
  gfx::Pt LinkPoint(int topic) const;

 private:
  struct Place {
    int topic;
    std::string search;
    int scroll;
  };

  void Go(const Place& place);
  void Layout();
  // Places the bar's buttons and search field for a client width, each button as wide as its
  // label.
  void PlaceBar(int client_w);
  void Paint(gfx::Dc& dc);
  void ScrollTo(int y);
  void UpdateButtons();
  gfx::Box PageBox() const;
  int LinkAt(int x, int y) const;
  // Moves the keyboard's choice to the next (step 1) or previous link; false past the last or
  // the first, when the choice is given up.
  bool ChooseLink(int step);

  HelpBook book_;
  std::string problem_;
  // Before the first page, nothing goes into the back list.
  static constexpr int kNoPage = -2;
  Place current_{kNoPage, {}, 0};
  HelpPage page_;
  std::vector<Place> back_, forward_;
  std::vector<Run> runs_;
  int content_height_ = 0;
  int scroll_ = 0;
  int hover_link_ = -1;
  int chosen_run_ = -1;   // the first run of the link chosen from the keyboard
  bool reading_ = false;  // the active window: the reading hook was told so
  std::shared_ptr<const gfx::Font> fonts_[4];
  std::shared_ptr<const gfx::Font> bar_font_;
  std::vector<WindowRefOf<Control>> buttons_;  // deleted with their windows
  WindowRefOf<Control> back_button_;
  WindowRefOf<Control> forward_button_;
  WindowRefOf<Control> search_field_;
};
