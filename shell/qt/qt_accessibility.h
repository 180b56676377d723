// What a screen reader learns of the Qt views over AT-SPI, through Qt's accessibility
// interface: a static text as a label with its text, a group box as a grouping, a radio
// button as a radio button (Qt calls a button that does not check itself a check box), and a
// window as the frame, a dialog (modal while its loop runs) or, for a frame's client, a panel.
// The names of fields and hot areas are the host's (AccessibleName); the views set them.
#pragma once

#include <QString>

class QWidget;

// Installs the interfaces above for the views that Qt alone would report as fillers. Called
// once the application exists; installing twice changes nothing.
void InstallAccessibleViews();

// Tells a screen reader that the text a widget shows went from `before` to `after`: its name
// changed with it, and its text interface holds the new text.
void AnnounceTextChange(QWidget& widget, const QString& before, const QString& after);
