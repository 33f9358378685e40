#pragma once

#include <cstdint>
#include <memory>

#include "foundation/fieldformat.h"
#include "foundation/vstring.h"
#include "framework/event.h"

class Control;
class Window;
namespace gfx {
class Surface;
}

// Event codes about controls.
enum ControlEventCode : uint16_t {
  EV_GETVALUE = 13,
  EV_SETVALUE = 15,
  EV_CTLINFO = 150,
  EV_CTLNOTIFY = 151,
  EV_CTLKIND = 153,
  EV_MEASUREITEM = 154,
};

// Notification stages of EV_CTLNOTIFY.
enum NotifyStage : int {
  NS_FOCUS = 1,
  NS_KILLFOCUS = 2,
  NS_CHANGED = 3,
  NS_VALIDATE = 5,
  NS_DBLCLK = 10,
  NS_NOSPACE = 30,
};

// The colours controls are painted with, asked of a window with EV_GETCOLORS.
struct ColourRecord {
  uint32_t back;  // button face
  uint32_t text;  // window text
  uint32_t third = 0;
  unsigned flags = 9;
  uint32_t fourth = 0xFFFFFF;
  // Flags that leave out the sunken frames: around every control, around buttons.
  static constexpr unsigned kNoFrames = 0x0010 | 0x0200;
  static constexpr unsigned kNoButtonFrames = 0x0100 | 0x0020;
  static constexpr unsigned kBackIsText = 0x80;  // the first colour is the controls' text colour
  // The framework's defaults: button face, window text, 0, 9, white.
  static ColourRecord Default();
};

struct ColoursEvent : Event {
  ColoursEvent() : Event(EV_GETCOLORS), colours(ColourRecord::Default()) {}
  ColourRecord colours;
};

// What the framework knows of one control of a window: filled on first use, partly by the
// owner through EV_CTLINFO.
struct InfoCtl {
  enum Flags : unsigned { kFilled = 0x04, kOwnTextColour = 0x08 };

  Control* control = nullptr;
  Window* owner = nullptr;
  int id = 0;
  int stage = 0;
  int context = 0;
  unsigned flags = 0;
  bool has_format = false;
  FieldFormat format;
  std::shared_ptr<gfx::Surface> picture;  // shown on a button
  uint32_t text_colour = 0;
  uint32_t back_colour = 0;  // from the owner's colour record
  VString tip;
  VString text;  // a label the owner gives a button
  double minimum = 0, maximum = 0;
  int focus_before = 0;  // id of the control that had the focus
};

// EV_CTLINFO (the owner fills info) and EV_CTLNOTIFY (info->stage says what happened; a stage
// 2 or 5 receiver refuses with EVF_REFUSE).
struct CtlInfoEvent : Event {
  CtlInfoEvent(uint16_t c, InfoCtl* i) : Event(c), info(i) {}
  InfoCtl* info;
};

// EV_GETVALUE and EV_SETVALUE for framework windows acting as valued controls.
struct ValueEvent : Event {
  ValueEvent(uint16_t c, double v = 0, int o = 0) : Event(c), value(v), option(o) {}
  double value;
  int option;
};

// EV_CTLKIND: a framework window answers the control kind it acts as in kind.
struct CtlKindEvent : Event {
  CtlKindEvent() : Event(EV_CTLKIND) {}
  int kind = 0;
};

// EV_MEASUREITEM: the size of an owner-drawn item; handled means the sizes are used.
struct MeasureItemEvent : Event {
  MeasureItemEvent(int c, int i, intptr_t d)
      : Event(EV_MEASUREITEM), control_id(c), item(i), data(d) {}
  int control_id;
  int item;
  intptr_t data;
  int width = 0, height = 0;
};

// EV_SCROLL from a scroll bar or slider: kind 2 line (value -1 or +1), 1 page (-1 or +1),
// 3 position, 4 tracking, 5 end.
struct ScrollEvent : Event {
  ScrollEvent(bool h, int k, int v, Control* c)
      : Event(EV_SCROLL), horizontal(h), kind(k), value(v), control(c) {}
  bool horizontal;
  int kind;
  int value;
  Control* control;
};

// Fills an InfoCtl once: the owner's colours, EV_CTLINFO, the range from the format.
void FillInfoCtl(InfoCtl* info);
