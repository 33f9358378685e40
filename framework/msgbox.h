#pragma once

#include <cstdint>

#include "foundation/vstring.h"

class EventHandler;

// Message-box styles: the buttons in bits 0-3, the icon in bits 4-7, and topmost.
enum MessageBoxStyle : unsigned {
  kMbOk = 0x00,
  kMbOkCancel = 0x01,
  kMbAbortRetryIgnore = 0x02,
  kMbYesNoCancel = 0x03,
  kMbYesNo = 0x04,
  kMbRetryCancel = 0x05,
  kMbIconStop = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconExclamation = 0x30,
  kMbIconInformation = 0x40,
  kMbTopmost = 0x1000,
};

// Message-box answers.
enum MessageBoxResult : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdYes = 6,
  kIdNo = 7,
  kIdAbout = 114,
  kIdHelp = 119,
};

// The dialog description of a message box: title, icon, the text that wraps when long, and the
// button row of the style. An extra description adds controls: after the buttons, or, when it
// begins with "<", between the text and the buttons (without the usual gap).
VString BuildMessageBoxText(const char* text, const char* title, unsigned style,
                            const char* extra = nullptr);

// The title most boxes carry: the product name, unless the program set another.
const char* MessageBoxTitle();
void SetMessageBoxTitle(const char* title);

// Shows a message box and returns the answer. The parent is used when it is a window; with a
// help context the box gets a Help button.
int MessageBox(EventHandler* parent, const char* text, const char* title, unsigned style,
               int help_context = 0);
// With an extra description, whose controls the owner reads through the box's notifications
// (EV_DIALOGNOTIFY, which carries user_value).
int MessageBoxExtra(EventHandler* parent, const char* text, const char* title, unsigned style,
                    const char* extra, EventHandler* owner, intptr_t user_value = 0,
                    int help_context = 0);
// A question with a check box under its text: *ticked gives the box's state at the start and
// receives it when the question ends. Returns the answer.
int MessageBoxWithCheck(EventHandler* parent, const char* text, const char* title, unsigned style,
                        const char* check_label, bool* ticked);
// The text as dictionary string id; the title the product name, or dictionary string title_id.
int MessageBoxId(EventHandler* parent, int text_id, unsigned style, int title_id = 0,
                 int help_context = 0);
// The text given, the title as dictionary string id.
int MessageBoxTitleId(EventHandler* parent, const char* text, int title_id, unsigned style,
                      int help_context = 0);
