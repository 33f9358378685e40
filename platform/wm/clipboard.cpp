#include "platform/wm/clipboard.h"

#include <algorithm>

#include "platform/wm/backend.h"

namespace wm {

void Clipboard::SetText(const std::string& text) {
  own_picture_.reset();
  ForgetDesktopPicture();
  backend_.SetClipboardText(text);
}

std::string Clipboard::Text() {
  return backend_.ClipboardText();
}

void Clipboard::SetPicture(std::unique_ptr<gfx::Surface> picture) {
  // Taking the desktop's clipboard tells other programs that what they had there is gone.
  backend_.SetClipboardText(std::string());
  ForgetDesktopPicture();
  own_picture_ = std::move(picture);
}

const gfx::Surface* Clipboard::Picture() {
  if (own_picture_) return own_picture_.get();
  if (!desk_asked_) {
    desk_asked_ = true;
    desk_picture_ = backend_.ClipboardPicture();
    if (desk_picture_ && desk_picture_->Bpp() != 32) desk_picture_.reset();
  }
  return desk_picture_.get();
}

void Clipboard::Empty() {
  own_picture_.reset();
  ForgetDesktopPicture();
  backend_.SetClipboardText(std::string());
}

void Clipboard::Changed() {
  desk_picture_.reset();
  desk_asked_ = false;
  if (own_picture_ && !backend_.ClipboardOwned()) own_picture_.reset();
}

void Clipboard::ForgetDesktopPicture() {
  // The clipboard now holds the program's own content, so until the next change there is no
  // picture of another program to ask for.
  desk_picture_.reset();
  desk_asked_ = true;
}

void Clipboard::AddListener(WinId win) {
  if (std::find(listeners_.begin(), listeners_.end(), win) == listeners_.end())
    listeners_.push_back(win);
}

void Clipboard::RemoveListener(WinId win) {
  std::erase(listeners_, win);
}

}  // namespace wm
