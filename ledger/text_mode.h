// How a data file reads through a text-mode stream: carriage returns dropped, nothing from the
// first Ctrl-Z on. Files written on other systems read the same as our own. It knows no file
// format and reads no file.
#pragma once

#include <string>
#include <string_view>

// The bytes before the first Ctrl-Z, where a text-mode reader sees the end of the file.
std::string_view BeforeCtrlZ(std::string_view bytes);
std::string TextModeText(std::string_view bytes);
// TextModeText in place, for bytes read only to be read so: no second copy of a whole file.
void MakeTextModeText(std::string& bytes);
