// The windowing platform's numeric constants: window, button, static, edit and list box styles,
// command IDs and notification codes, list box messages, message box types, ShowWindow and
// SetWindowPos flags, the common dialogs' flags and the device caps. Values only; no behaviour.
#pragma once

#include <cstdint>

// Window styles.
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr uint32_t DS_MODALFRAME = 0x00000080;

// Button styles; the low four bits name the kind of button.
constexpr uint32_t BS_TYPEMASK = 0xF;
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_CHECKBOX = 0x2;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_RADIOBUTTON = 0x4;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t BS_OWNERDRAW = 0xB;
// Static styles; the low four bits name the kind of text.
constexpr uint32_t SS_TYPEMASK = 0xF;
constexpr uint32_t SS_LEFT = 0x0;
constexpr uint32_t SS_CENTER = 0x1;
constexpr uint32_t SS_NOPREFIX = 0x80;  // an '&' is shown, not a mnemonic
// Edit styles.
constexpr uint32_t ES_LEFT = 0x0;
constexpr uint32_t ES_RIGHT = 0x2;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
// List box styles.
constexpr uint32_t LBS_NOTIFY = 0x1;
constexpr uint32_t LBS_SORT = 0x2;

// Command IDs and notification codes.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int BN_CLICKED = 0;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int EN_KILLFOCUS = 0x0200;

// List box messages.
// Edit messages share their numbers with the list box messages; the control's kind tells them
// apart, as on the original platform.
constexpr unsigned EM_SETSEL = 1025;     // wParam start, lParam end (-1: the end of the text)
constexpr unsigned EM_LIMITTEXT = 1045;  // wParam: the most bytes the user may type
constexpr unsigned LB_ADDSTRING = 1025;
constexpr unsigned LB_RESETCONTENT = 1029;
constexpr unsigned LB_SETCURSEL = 1031;
constexpr unsigned LB_GETCURSEL = 1033;
constexpr unsigned LB_GETTEXT = 1034;
constexpr unsigned LB_GETCOUNT = 1036;
constexpr unsigned LB_GETTOPINDEX = 1039;
constexpr unsigned LB_SETTOPINDEX = 1048;
constexpr long LB_ERR = -1;

// Message box types: the buttons (low four bits), the icon (next four) and the default button.
constexpr unsigned MB_TYPEMASK = 0x00F;
constexpr unsigned MB_ICONMASK = 0x0F0;
constexpr unsigned MB_DEFMASK = 0xF00;
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_DEFBUTTON2 = 0x100;

// ShowWindow and SetWindowPos.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOREDRAW = 0x0008;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_NOOWNERZORDER = 0x0200;

// Save As.
constexpr unsigned OFN_OVERWRITEPROMPT = 0x0002;
constexpr unsigned OFN_PATHMUSTEXIST = 0x0800;

// The print dialog.
constexpr unsigned PD_PRINTSETUP = 0x00000040;
constexpr unsigned PD_PRINTTOFILE = 0x00000020;
constexpr unsigned PD_NOPAGENUMS = 0x00000008;
constexpr unsigned PD_RETURNDC = 0x00000100;
constexpr unsigned PD_HIDEPRINTTOFILE = 0x00100000;
constexpr unsigned PD_USEDEVMODECOPIES = 0x00040000;

// GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
