// Text between the dialog host and Qt. The host keeps bytes: UTF-8, or Windows-1252 for names
// written on other systems; Qt shows QStrings. Nothing here touches a widget.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Host bytes for showing: UTF-8, or Windows-1252 when they are not valid UTF-8.
QString FromHostText(std::string_view bytes);
// The same for a text that is only read (a static text, a list row, a button): the characters
// that would make it show as another, or show nothing, drawn as the placeholder.
QString FromHostShownText(std::string_view bytes);
// What the user typed, for the host: always UTF-8.
std::string ToHostText(const QString& text);
// A title bar text that never looks like a file name: Qt fills an empty title with the
// program's name, so an empty caption becomes one blank.
QString WindowTitleText(std::string_view caption);
// A message box text: a bare carriage return, or CR LF, is one line break.
QString MessageText(std::string_view bytes);
// A path as the file system spells it, and back.
QString FromHostPath(std::string_view bytes);
std::string ToHostPath(const QString& path);
