/*
 * Owns the program's single translator and answers text requests from it. Once InstallTraductor
 * has put it in place, the tr helpers reach it through Look and the foundation through
 * DictionaryHook. Replacing it deletes the old one, so a pointer from TheTraductor must not be
 * kept across a change.
 */
#include "framework/texts.h"

#include <cstdarg>

#include "foundation/errorbox.h"
#include "foundation/textfmt.h"
#include "framework/dictionarykey.h"

namespace {

std::unique_ptr<Traductor> g_traductor;

const char* DictionaryHook(int kind, int id, int variant, int context) {
  return g_traductor ? g_traductor->Lookup(kind, id, variant, context) : nullptr;
}

VString Look(int kind, int id, int variant, int context) {
  return g_traductor ? VString(g_traductor->Lookup(kind, id, variant, context)) : VString();
}

}  // namespace

Traductor* TheTraductor() {
  return g_traductor.get();
}

void InstallTraductor(std::unique_ptr<Traductor> t) {
  g_traductor = std::move(t);
  SetDictionaryLookup(g_traductor ? DictionaryHook : nullptr);
}

Status StartTranslator(const char* language, const char* list, const char* prefix,
                       const char* folder) {
  auto t = std::make_unique<Traductor>();
  if (folder) t->SetFolder(folder);
  t->SetExpectedVersion(kDictionaryVersion);
  // Needed because t is empty after the move. On failure the translator is deleted, while st, held
  // by value, is still there to be returned.
  Traductor* raw = t.get();
  InstallTraductor(std::move(t));
  Status st = raw->file(language, prefix, list);
  if (st.Failed()) InstallTraductor(nullptr);
  return st;
}

namespace tr {

VString String(int id, int name_id, int context) {
  VString text = Look(kDictString, id, 0, context);
  if (text.Find("@IDA") >= 0) text.ReplaceAll("@IDA", Look(kDictName, name_id, 0, 0));
  return text;
}

VString Label(int id, int variant, int context) {
  return Look(kDictLabel, id, variant, context);
}

VString PlainLabel(int id) {
  const VString label = Label(id);
  VString out;
  for (const char* p = label.c_str(); *p != 0; p++) {
    if (*p == '&') {
      // "&Save && E&xit" becomes "Save & Exit": a single mark is dropped, and of a double one the
      // second is kept.
      if (p[1] != '&') continue;
      p++;
    }
    out.Append(*p);
  }
  return out;
}

VString TitleLabel(int id) {
  VString t = PlainLabel(id);
  while (t.Length() > 0 && t.LastChar() == '.') t.Truncate(t.Length() - 1);
  return t;
}

VString Tip(int id, int context) {
  return Look(kDictTip, id, 0, context);
}

VString Name(int id, int context) {
  return Look(kDictName, id, 0, context);
}

VString Error(int id) {
  // Only the low half is the key: 0x00030007 asks for text 7 and, if that is empty, gives
  // "Error:Grup:3,id:7".
  VString text = Look(kDictError, id & 0xFFFF, 0, 0);
  if (text.IsEmpty()) text = ::Format("Error:Grup:%i,id:%i", (id >> 16) & 0xFFFF, id & 0xFFFF);
  return text;
}

VString Format(int id, ...) {
  // The caller's arguments must fit the conversions of this text in every language's dictionary.
  VString format = String(id);
  va_list ap;
  va_start(ap, id);
  VString s = FormatV(format, ap);
  va_end(ap);
  return s;
}

std::string Retranslate(const std::string& text) {
  return g_traductor ? g_traductor->Retranslate(text) : text;
}

}  // namespace tr
