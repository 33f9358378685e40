// Any bytes as a dialog description ("{TIT:...}{STR:...}{btns{OK}}") laid out and painted on a
// host with fixed measures, or, when the first byte is odd, as a text and its delimiters for
// the tokenizer walked forwards and backwards: no read outside the text, no endless loop.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "foundation/errorbox.h"
#include "foundation/tokenizer.h"
#include "framework/dialoglayout.h"

namespace {

void Quiet(const char*) {}

class FixedHost : public DialogHost {
 public:
  gfx::Pt MeasureText(std::string_view text, bool thin, int wrap_width) override {
    const int w = static_cast<int>(text.size()) * (thin ? 5 : 6);
    if (wrap_width > 0 && w > wrap_width) return {wrap_width, 13 * (w / wrap_width + 1)};
    return {w, 13};
  }
  VString DictionaryString(int id) override { return VString(std::to_string(id).c_str()); }
  Rect CreateControl(const DlgControlDesc& desc) override {
    Rect r = desc.rect;
    if (r.w == 0) r.w = static_cast<int16_t>(std::max(desc.min_width, 40));
    if (r.h == 0) r.h = 14;
    rects_[desc.id] = r;
    return r;
  }
  Rect ControlRect(int id) override { return rects_[id]; }
  void MoveControl(int id, const Rect& r) override { rects_[id] = r; }

 private:
  std::map<int, Rect> rects_;
};

void Walk(const std::string& text, const std::string& delimiters) {
  for (const char* t = TokenNext(text.c_str(), delimiters.c_str()); t;
       t = TokenNext(nullptr, delimiters.c_str())) {
    if (TokenPush() >= 0) {
      (void)TokenNext(t, ",");
      TokenPop();
    }
  }
  for (int direction : {1, -1}) {
    Tokenr walk(text.c_str(), delimiters.c_str(), direction);
    for (int k = 0; k < 4096 && !walk.AtEnd(); k++) (void)walk.Next();
    (void)walk.Rest();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  if (size < 1) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    // The text and its delimiters, split at the first zero byte.
    const size_t zero = text.find('\0');
    std::string delimiters = zero == std::string::npos ? std::string(" ") : text.substr(zero + 1);
    if (zero != std::string::npos) text.resize(zero);
    delimiters = delimiters.c_str();
    Walk(text, delimiters);
    return 0;
  }
  text = text.c_str();
  (void)DialogLayout::Tokens(text);
  DialogLayout layout(text.c_str());
  FixedHost host;
  layout.SetHelpButton((data[0] & 2) != 0);
  layout.Pass(host, false);
  layout.Pass(host, false);
  layout.Pass(host, true);
  return 0;
}
