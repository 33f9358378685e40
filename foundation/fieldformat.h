#pragma once

#include "foundation/vstring.h"

// The parsed form of a format text such as "#10.2," (a number of 10 digits with 2 decimals and
// grouped thousands) or "$30 LnEd:40 Upp" (a text field). Controls read it to show, edit and
// check their values. Parse errors are shown in the error box with the format text.
struct FieldFormat {
  enum Kind { kNumber, kText, kDate, kYesNo, kPlain, kError };

  // Option bits.
  static constexpr unsigned kZeroBlank = 0x01;  // "0=b": zero shows as empty text
  static constexpr unsigned kUpper = 0x02;      // "May", "Upp": upper case
  static constexpr unsigned kScllint = 0x04;    // "Scllint"
  static constexpr unsigned kOut = 0x08;        // "Out"
  static constexpr unsigned kBlueRed = 0x10;    // "BlueRed"
  static constexpr unsigned kNotZero = 0x20;    // "!0"
  static constexpr unsigned kHasMin = 0x100;    // "Min:" given
  static constexpr unsigned kHasMax = 0x200;    // "Max:" given

  Kind kind = kError;
  bool group_thousands = false;  // "," in a number format
  int width = 0;                 // total digits of a number, characters of a text
  int decimals = 0;
  int multiplier = 1;
  int edit_length = 0;  // characters that may be typed; the width unless "LnEd:" says
  int type_code = 0;
  double minimum = 0;
  double maximum = 0;
  unsigned options = 0;

  static FieldFormat Parse(const char* text);

  // The value as shown; while editing, thousands are not grouped. Dates are day numbers.
  VString FormatNumber(double value, bool editing = false) const;
  // Reads typed text: a date kind as a date (day number), otherwise as a number written with
  // the program's thousands and decimal separators.
  double ParseTyped(const char* text) const;
  // A text as wide as the widest value, for sizing a field.
  VString Sample() const;
};
