#include "shell/qt/qt_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "shell/qt/qt_buttons.h"
#include "shell/qt/qt_text_views.h"
#include "shell/qt/qt_window_view.h"

namespace {

// A static text: a label whose name is its text, with a text interface a reader can walk.
class TStaticTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit TStaticTextAccessible(TStaticTextView& view)
        : QAccessibleWidget(&view, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return Shown();
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // A static text has neither a cursor nor a selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    QString Shown() const {
        return WithoutMnemonics(static_cast<const TStaticTextView*>(widget())->Text());
    }
};

class TGroupBoxAccessible : public QAccessibleWidget {
  public:
    explicit TGroupBoxAccessible(TGroupBoxView& view)
        : QAccessibleWidget(&view, QAccessible::Grouping) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return WithoutMnemonics(static_cast<const TGroupBoxView*>(widget())->Title());
        }
        return QAccessibleWidget::text(kind);
    }
};

// The host checks radio buttons itself, so Qt's own view of them, a button that does not
// uncheck the others, would call them check boxes.
class TRadioButtonAccessible : public QAccessibleWidget {
  public:
    explicit TRadioButtonAccessible(TRadioButtonView& view)
        : QAccessibleWidget(&view, QAccessible::RadioButton) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && Button().accessibleName().isEmpty()) {
            return WithoutMnemonics(Button().text());
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button().isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Button().isEnabled()) {
            names.prepend(pressAction());
        }
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && Button().isEnabled()) {
            Button().click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    TRadioButtonView& Button() const { return *static_cast<TRadioButtonView*>(widget()); }
};

// The frame is a frame, a dialog a dialog, modal while it blocks the others; a frame's client
// dialog is a panel inside the frame, which carries the caption.
class TWindowAccessible : public QAccessibleWidget {
  public:
    explicit TWindowAccessible(TWindowView& view) : QAccessibleWidget(&view, RoleOf(view)) {}
    QAccessible::Role role() const override { return RoleOf(*widget()); }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return widget()->isWindow() ? widget()->windowTitle().trimmed() : QString();
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isWindow() && widget()->windowModality() != Qt::NonModal;
        return state;
    }
    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> children = Children();
        if (index < 0 || index >= static_cast<int>(children.size())) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QWidget*> children = Children();
        const auto found = std::find(children.begin(), children.end(), child->object());
        return found != children.end() ? static_cast<int>(found - children.begin()) : -1;
    }

  private:
    // The controls in template order, which is the order they are read in (the widgets stack
    // the other way round), then whatever else the view holds: a client, a title bar.
    std::vector<QWidget*> Children() const {
        const auto& view = static_cast<const TWindowView&>(*widget());
        std::vector<QWidget*> children;
        for (TControlView* control : view.ControlViews()) {
            children.push_back(&control->Widget());
        }
        for (QObject* object : view.children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() &&
                std::find(children.begin(), children.end(), child) == children.end()) {
                children.push_back(child);
            }
        }
        return children;
    }

    static QAccessible::Role RoleOf(const QWidget& view) {
        if (!view.isWindow()) {
            return QAccessible::Pane;
        }
        return view.windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

QAccessibleInterface* ViewInterface(const QString&, QObject* object) {
    if (auto* text = dynamic_cast<TStaticTextView*>(object)) {
        return new TStaticTextAccessible(*text);
    }
    if (auto* group = dynamic_cast<TGroupBoxView*>(object)) {
        return new TGroupBoxAccessible(*group);
    }
    if (auto* radio = dynamic_cast<TRadioButtonView*>(object)) {
        return new TRadioButtonAccessible(*radio);
    }
    if (auto* window = dynamic_cast<TWindowView*>(object)) {
        return new TWindowAccessible(*window);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleViews() {
    QAccessible::installFactory(ViewInterface);
}

void AnnounceTextChange(QWidget& widget, const QString& before, const QString& after) {
    if (!QAccessible::isActive() || before == after) {
        return;
    }
    QAccessibleEvent named(&widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleTextUpdateEvent updated(&widget, 0, WithoutMnemonics(before),
                                       WithoutMnemonics(after));
    QAccessible::updateAccessibility(&updated);
}
