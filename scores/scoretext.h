#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Text pieces shared by rankings, ranking texts and certificates.
namespace scoretext {

// Milliseconds as hh:mm:ss.t (hours at least two digits, tenths one digit).
std::string TimeText(int64_t ms);
// hh:mm:ss.t back to milliseconds; fewer fields count from the seconds (ss.t, mm:ss.t). false
// when the text holds no number.
bool ParseTime(const std::string& text, int32_t* ms);
// A number with the display's thousands separator.
std::string Grouped(int64_t value);
// The digits of a number written with any grouping: every "," "." and blank dropped, then an
// optional sign and digits; false when nothing is left or something else is.
bool ParseGrouped(const std::string& text, int32_t* value);
// A decimal number (optional sign) and nothing else but blanks around it.
bool ParseInt(const std::string& text, int32_t* value);
// The key form: letters and digits, lower case, accented letters folded to plain ones,
// everything else dropped.
std::string KeyForm(const std::string& text);
// XORs every byte i of text into block[i mod width] of a zeroed block.
std::vector<uint8_t> Fold(const std::string& text, size_t width);
// Lower-case hexadecimal, two digits a byte, and back (blanks, tabs and line ends dropped,
// either case); false on an odd count or another character.
std::string Hex(const std::vector<uint8_t>& bytes);
bool ParseHex(const std::string& text, std::vector<uint8_t>* bytes);
// Sum of the bytes taken as signed 8-bit values.
int64_t SignedByteSum(const std::string& text);

std::string Lower(const std::string& text);
std::string Trim(const std::string& text);
// Every run of blanks made a single blank.
std::string CollapseBlanks(const std::string& text);
// Case-insensitive search; npos when absent.
size_t FindNoCase(const std::string& text, const std::string& what, size_t from = 0);

// Cut style names as texts carry them ("" for the classic cut) and the letters of file names.
const char* StyleLongName(int style);
int StyleFromLongName(const std::string& name);  // -1 when none
const char* StyleLetter(int style);

// A player name as an entry keeps it: middle dots become blanks, blanks and tabs trimmed.
std::string CleanPlayer(const std::string& name);
// Whether a title or player name can travel in the texts: no ";", tab or line end in it.
bool NameTravels(const std::string& name);

}  // namespace scoretext
