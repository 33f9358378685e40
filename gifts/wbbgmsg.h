#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/dialogs/gamedialog.h"
#include "foundation/status.h"

namespace gfx {
class Font;
}

namespace gifts {

// A message of a gift's sender as the recipient sees it: a framed card with the puzzle's title,
// the text in a large readable face, the sender's link as a button when there is one, and OK.
class WBBGMsg : public GameDialog {
 public:
  // link is the checked form of the sender's link or empty; open_link opens it (missing: the
  // desktop's opener through the application).
  WBBGMsg(Window* owner, const char* title, const char* text, const std::string& link,
          std::function<Status(const char* link)> open_link = nullptr);
  bool IsA(const char* name, bool exact = false) const override;
  void PaintBackground(gfx::Dc& dc) override;
  const std::string& Text() const { return text_; }
  const std::string& Link() const { return link_; }

  static constexpr int kIdLink = 6534;

 protected:
  bool OnCommand(int id) override;
  void Paint(gfx::Dc& dc) override;

 private:
  std::string title_, text_, link_;
  std::function<Status(const char*)> open_link_;
  std::shared_ptr<const gfx::Font> big_, heading_;
  Rect text_box_{}, card_{};
};

// Shows a message of the sender and waits for OK.
void ShowGiftMessage(Window* owner, const char* title, const char* text,
                     const std::string& link = std::string(),
                     std::function<Status(const char* link)> open_link = nullptr);
// Opens a link the desktop's way after checking it again; an invalid link is never opened
// (message 1023) and a failed opening gives message 39. True when it was opened.
bool OpenGiftLink(Window* owner, const std::string& link,
                  const std::function<Status(const char* link)>& open_link);

}  // namespace gifts
