/*
 * Builds the language submenu and turns its commands back into language numbers. The offset from
 * cmd::kLanguageFirst is all that ties an item to its language, so the translator's order must not
 * change between showing the menu and handling its command.
 */
#include "framework/languagemenu.h"

#include <iterator>

#include "framework/commands.h"
#include "framework/popmenu.h"
#include "framework/texts.h"
#include "platform/gfx/surface.h"

namespace {

// The names of the built-in languages, strings 13861 onwards in this order.
constexpr const char* kCodes[] = {"eng", "cas", "cat", "deu", "fra", "ita"};
constexpr int kMsgFirstLanguageName = 13861;

}  // namespace

VString LanguageName(const char* code) {
  for (size_t i = 0; i < std::size(kCodes); i++) {
    if (!EqualsNoCase(code, kCodes[i])) continue;
    VString name = tr::String(kMsgFirstLanguageName + static_cast<int>(i));
    // A blank string counts as no name, and the code is shown instead.
    if (!name.IsBlank()) return name;
  }
  return VString(code);
}

std::unique_ptr<XPopMenu> LanguageMenu(EventHandler* owner) {
  Traductor* t = TheTraductor();
  if (t == nullptr || t->LanguageCount() < 2) return nullptr;
  auto menu = std::make_unique<XPopMenu>(owner);
  const VString current = t->CurrentLanguage();
  for (int i = 0; i < t->LanguageCount(); i++) {
    XPopMenu::Item& item = menu->AddItem(cmd::kLanguageFirst + i);
    const VString& code = t->Language(i);
    item.text = LanguageName(code.c_str());
    // Byte 0x95 is the bullet in Windows-1252.
    if (EqualsNoCase(code, current)) item.text = VString::Concat("\x95 ", item.text.c_str());
    if (const gfx::Surface* flag = t->Flag(i)) item.picture = flag->Clone();
  }
  return menu;
}

bool IsLanguageCommand(int id) {
  Traductor* t = TheTraductor();
  // The end is excluded: with three languages, offsets 0 to 2 pass.
  return t != nullptr && id >= cmd::kLanguageFirst && id < cmd::kLanguageFirst + t->LanguageCount();
}

bool SelectLanguageCommand(int id) {
  if (!IsLanguageCommand(id)) return false;
  return TheTraductor()->SelectLanguage(id - cmd::kLanguageFirst);
}
