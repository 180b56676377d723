/*
 * Picks the widget class for a control in two steps: by the control's kind first and, where that
 * settles nothing, by its button kind.
 */
#include "shell/qt/qt_controls.h"

TControlView* MakeControlView(const TControl& control, TControlHost& host, QWidget* parent) {
    switch (control.Kind) {
        case TControlKind::Edit:
            return new TEditView(host, control, parent);
        case TControlKind::Static:
            return new TStaticTextView(host, control, parent);
        case TControlKind::ListBox:
            return new TListBoxView(host, control, parent);
        case TControlKind::Button:
            // Leaves only this switch; the next one tells the buttons apart.
            break;
    }
    switch (ButtonKind(control)) {
        case TButtonKind::CheckBox:
            return new TCheckBoxView(host, control, parent);
        case TButtonKind::Radio:
            return new TRadioButtonView(host, control, parent);
        case TButtonKind::GroupBox:
            return new TGroupBoxView(host, control, parent);
        case TButtonKind::OwnerDraw:
            return new THotAreaView(host, control, parent);
        // A button kind without a case of its own also ends at the push button below, so a widget
        // is returned either way.
        case TButtonKind::Push:
            break;
    }
    return new TPushButtonView(host, control, parent);
}
