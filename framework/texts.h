#pragma once

#include <memory>
#include <string>

#include "foundation/status.h"
#include "foundation/vstring.h"
#include "framework/traductor.h"

// The program's one translator and the helpers through which the program asks it for texts.
// The helpers give empty texts while there is no translator.

// The program's translator, or nullptr.
Traductor* TheTraductor();
// Makes t the program's translator (deleting the previous one) and lets the foundation's status
// records and dictionary strings take their texts from it; nullptr removes it, and status
// records go back to their built-in "Error #<code>" texts.
void InstallTraductor(std::unique_ptr<Traductor> t);

// Start-up: creates and installs the translator, which looks for the dictionary set prefix
// (prefix + code + ".dix") in folder (the program folder when null), expects the program's
// dictionary version, offers the languages of list that have a dictionary (then any others
// found) and loads language, or the first offered when language has none. On failure the
// translator is removed again and the status, not yet shown, is its report: show it and end
// the program before any window.
[[nodiscard]] Status StartTranslator(const char* language, const char* list, const char* prefix,
                                     const char* folder = nullptr);

namespace tr {

// String (kind 1); every "@IDA" in it is replaced by name text name_id (kind 5, context 0).
VString String(int id, int name_id = 0, int context = 0);
// Label of a menu item, button or command (kind 2).
VString Label(int id, int variant = 0, int context = 0);
// The label without its access-key marks ("&&" stays a plain "&"), for titles and messages.
VString PlainLabel(int id);
// The plain label of the command that opens a window, as that window's title: without the dots
// that promise the window ("Sounds..." titles "Sounds").
VString TitleLabel(int id);
// Tip (kind 4), falling back to the label; menus, buttons and tips use kCtxCommandTip.
VString Tip(int id, int context);
// Name (kind 5), the texts that "@IDA" stands for.
VString Name(int id, int context = 0);
// Error text (kind 3) of the low 16 bits of id; without one, "Error:Grup:<high>,id:<low>".
VString Error(int id);
// String id used as a printf format (cut at 2047 characters).
VString Format(int id, ...);
// After a language switch, a text of the previous language in the words of the new one (see
// Traductor::Retranslate); without a translator the text itself.
std::string Retranslate(const std::string& text);

}  // namespace tr
