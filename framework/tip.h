#pragma once

#include <cstdint>

#include "foundation/rect.h"
#include "foundation/vstring.h"
#include "framework/event.h"
#include "framework/window.h"
#include "platform/gfx/gfxtypes.h"

// Asks a tip's owner for the text to show instead (before the tip is shown): handled with a
// text replaces it.
inline constexpr uint16_t EV_TIPTEXT = 160;
// Tells a tip's owner that its tip was hidden.
inline constexpr uint16_t EV_TIPCLOSED = 161;

struct TipTextEvent : Event {
  TipTextEvent(int i, const char* t) : Event(EV_TIPTEXT), id(i), text(t) {}
  int id;
  VString text;
};

struct TipClosedEvent : Event {
  explicit TipClosedEvent(int i) : Event(EV_TIPCLOSED), id(i) {}
  int id;
};

// The balloon that shows tool tips: one per program, made on first use. A tip is declared for a
// rectangle of the screen while the cursor is in it; once the cursor has rested there for the
// delay the balloon appears beside the rectangle, pointing at it, and it goes when the cursor
// leaves, a key or button is pressed or the program loses the foreground.
class cBocadillo : public Window {
 public:
  static constexpr uint32_t kDelay = 300;          // ms the cursor rests before a tip shows
  static constexpr uint32_t kTimerPeriod = 250;    // ms between checks
  static constexpr uint32_t kImmediatePeriod = 1;  // ms between checks in immediate mode
  static constexpr int kTimerId = 1;

  // The program's balloon, made (owned by the main window) when first asked for.
  static cBocadillo* Get();
  // The balloon when there is one, without making it.
  static cBocadillo* Existing();

  // Program-wide switches. Immediate and sticky last until the tip is hidden.
  static void SetImmediate(bool on);
  static void SetSticky(bool on);
  // Every tip shows without the delay (a player's option), until switched off again.
  static void SetTipsAtOnce(bool on);
  static void SetTipsOff(bool off);
  static bool TipsOff();

  // While the cursor rests in rect (screen coordinates) tip id with text applies; the owner,
  // when given, may replace the text and hears when the tip is hidden.
  void SetTip(const Rect& rect, int id, const char* text, EventHandler* owner = nullptr);
  void HideTip();
  // An owner going away: its tip goes, and it is told nothing more.
  void ForgetOwner(EventHandler* owner);

  bool BalloonVisible() const;
  int TipId() const { return id_; }
  const VString& Text() const { return text_; }

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  // The balloon's shape for a text block of w x h: the client box of the text (in window
  // coordinates), the window size, and whether the pointer is at the top (balloon below the
  // rectangle) or at the bottom.
  struct Shape {
    gfx::Box text;
    gfx::Pt size;
    bool pointer_up = true;
    int pointer_x = 0;  // window x of the pointer's tip
  };
  static Shape ShapeFor(int text_w, int text_h, bool pointer_up, int pointer_x);

 private:
  cBocadillo();
  ~cBocadillo() override;
  void Tick();
  void ShowBalloon();
  void HideBalloon();
  void Paint(gfx::Dc& dc);

  Rect rect_;
  int id_ = 0;
  VString text_;
  EventHandler* owner_ = nullptr;
  uint32_t start_ = 0;
  gfx::Pt cursor_;
  uint32_t input_at_show_ = 0;
  bool timer_ = false;
  bool shown_ = false;
  Shape shape_;
};

// The same through the program's balloon; SetTipId takes the text as dictionary string id.
void SetTip(const Rect& rect, int id, const char* text, EventHandler* owner = nullptr);
void SetTipId(const Rect& rect, int string_id);
void HideTip();
