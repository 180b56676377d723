// The widgets that show the host's controls, one class per kind of control. Each shows what
// its TControl holds and hands the user's input to the host's input events. None of them keeps
// state of its own or decides what an input means: checks, focus, selection and scrolling are
// the host's, and a widget changes only when the host says so. This header gathers the kinds
// (buttons, text views, the list box) and makes the widget for a control.
#pragma once

#include <QWidget>

#include "shell/host/window.h"
#include "shell/qt/qt_buttons.h"
#include "shell/qt/qt_control_view.h"
#include "shell/qt/qt_list_view.h"
#include "shell/qt/qt_text_views.h"

// The widget of `control` on `parent`, owned by `parent`.
TControlView* MakeControlView(const TControl& control, TControlHost& host, QWidget* parent);
