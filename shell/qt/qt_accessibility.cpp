/*
 * Answers Qt's accessibility queries about the host's views. ViewInterface, installed as a
 * factory, wraps a view or radio group in the matching class, and the wrappers read text, check
 * and visibility from the live object at each call instead of keeping copies. The tree they form
 * differs from the widgets' own: a window lists a radio group in place of its buttons, the group
 * lists the buttons, and a grouped button names the group as its parent, so these answers must
 * change together. Changes are pushed apart from that, by SetName and AnnounceTextChange, while
 * accessibility is active.
 */
#include "shell/qt/qt_accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "shell/qt/qt_buttons.h"
#include "shell/qt/qt_text_views.h"
#include "shell/qt/qt_window_view.h"

namespace {

// Null means "no group": the button's direct parent is not a window view, or none of that view's
// groups holds it. Children passes controls of every kind here, so null is an ordinary answer.
TAccessibleRadioGroup* RadioGroupOf(const QWidget& button) {
    const auto* view = qobject_cast<const TWindowView*>(button.parentWidget());
    if (view == nullptr) {
        return nullptr;
    }
    for (TAccessibleRadioGroup* group : view->AccessibleRadioGroups()) {
        if (group->Holds(button)) {
            return group;
        }
    }
    return nullptr;
}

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
    // Qt reaches the text methods through this cast alone. The static_cast matters: the text
    // interface is the second base, at another address than the object's start, and a void pointer
    // to the wrong base would call through the wrong table.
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
    // `end` is exclusive while mid takes a length: start 2 and end 5 give three characters from
    // index 2. Offsets count in the text without mnemonic marks, as characterCount does.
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

// The view is a plain QWidget that paints its own title, so the base class has no title to find;
// only the name is answered here, the other kinds stay Qt's.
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
        // A name set on the widget wins: the base class returns it. The label serves only where
        // none is set.
        if (kind == QAccessible::Name && Button().accessibleName().isEmpty()) {
            return WithoutMnemonics(Button().text());
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessibleInterface* parent() const override {
        // Must agree with TWindowAccessible::Children, which lists the group where its first
        // button stands. A button naming the window instead would claim a parent that does not
        // list it.
        if (TAccessibleRadioGroup* group = RadioGroupOf(*widget())) {
            return QAccessible::queryAccessibleInterface(group);
        }
        return QAccessibleWidget::parent();
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The base is the general widget interface, which knows nothing of checks, so both flags
        // are set by hand.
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
        // The button may have been disabled since its actions were listed, so this is tested
        // again. click() emits the signal the view has connected to the host's InputClick, so a
        // reader's press takes the same way as a mouse click.
        if (action == pressAction() && Button().isEnabled()) {
            Button().click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    TRadioButtonView& Button() const { return *static_cast<TRadioButtonView*>(widget()); }
};

// Stands where the group's buttons stand, and is shown while one of them is.
class TRadioGroupAccessible : public QAccessibleObject {
  public:
    // The group is no widget, so its window, visibility and rectangle are worked out from its
    // parent and its buttons.
    explicit TRadioGroupAccessible(TAccessibleRadioGroup& group) : QAccessibleObject(&group) {}

    QWindow* window() const override {
        QAccessibleInterface* window = parent();
        return window != nullptr ? window->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Group().parent());
    }
    QAccessibleInterface* child(int index) const override {
        // Members are QPointers: a deleted button leaves null in its slot, for which the query
        // gives null, and the other indices do not shift.
        const auto& buttons = Group().Buttons();
        if (index < 0 || index >= static_cast<int>(buttons.size())) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(buttons[static_cast<std::size_t>(index)]);
    }
    int childCount() const override { return static_cast<int>(Group().Buttons().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto& buttons = Group().Buttons();
        const auto found = std::find(buttons.begin(), buttons.end(), child->object());
        return found != buttons.end() ? static_cast<int>(found - buttons.begin()) : -1;
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? Group().Name() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QAccessible::State state() const override {
        QAccessible::State state;
        // Invisible until a visible button is found, so an empty group, or one whose buttons are
        // all hidden or deleted, stays invisible.
        state.invisible = true;
        for (const QWidget* button : Group().Buttons()) {
            if (button != nullptr && button->isVisible()) {
                state.invisible = false;
            }
        }
        return state;
    }
    QRect rect() const override {
        QRect united;
        for (const QWidget* button : Group().Buttons()) {
            if (button != nullptr && button->isVisible()) {
                // Screen coordinates, as Qt expects of rect(). Visible buttons at (10, 20) sized
                // 80x16 and at (10, 40) sized 100x16 unite to (10, 20) sized 100x36; hidden ones
                // do not stretch it.
                united |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            }
        }
        return united;
    }

  private:
    TAccessibleRadioGroup& Group() const { return *static_cast<TAccessibleRadioGroup*>(object()); }
};

// The frame is a frame, a dialog a dialog, modal while it blocks the others; a frame's client
// dialog is a panel inside the frame, which carries the caption.
class TWindowAccessible : public QAccessibleWidget {
  public:
    explicit TWindowAccessible(TWindowView& view) : QAccessibleWidget(&view, RoleOf(view)) {}
    // Worked out at each call, since a view can stop being a window of its own after its interface
    // was made.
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
        // child, childCount and indexOfChild each build the list anew through Children, so their
        // indices agree as long as the controls stay the same between calls.
        const std::vector<QObject*> children = Children();
        if (index < 0 || index >= static_cast<int>(children.size())) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QObject*> children = Children();
        const auto found = std::find(children.begin(), children.end(), child->object());
        return found != children.end() ? static_cast<int>(found - children.begin()) : -1;
    }

  private:
    // The controls in template order, which is the order they are read in (the widgets stack
    // the other way round), a radio group in its first button's place; then whatever else the
    // view holds: a client, a title bar.
    std::vector<QObject*> Children() const {
        const auto& view = static_cast<const TWindowView&>(*widget());
        std::vector<QObject*> children;
        // Holds every control, grouped buttons included, so that the second loop does not add
        // again a button its group already stands for.
        std::vector<const QObject*> controls;
        for (TControlView* control : view.ControlViews()) {
            QWidget* button = &control->Widget();
            controls.push_back(button);
            TAccessibleRadioGroup* group = RadioGroupOf(*button);
            // Controls text, A, B, OK with A and B grouped give text, group, OK: A is the group's
            // front and brings it in, B adds nothing.
            if (group == nullptr) {
                children.push_back(button);
            } else if (group->Buttons().front() == button) {
                children.push_back(group);
            }
        }
        for (QObject* object : view.children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // Dialogs owned by this view are among its QObject children too, but are windows of
            // their own and stay out. The radio groups, also children, drop out at the cast
            // because they are not widgets.
            if (child != nullptr && !child->isWindow() &&
                std::find(controls.begin(), controls.end(), child) == controls.end()) {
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

// The class name is ignored; the object's real type decides. Null leaves the object to Qt's other
// factories, so push buttons, for example, keep Qt's own interface.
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
    if (auto* group = dynamic_cast<TAccessibleRadioGroup*>(object)) {
        return new TRadioGroupAccessible(*group);
    }
    return nullptr;
}

}  // namespace

// The window owns the group as its QObject parent; the group only watches the buttons and never
// deletes them.
TAccessibleRadioGroup::TAccessibleRadioGroup(QWidget& window, const std::vector<QWidget*>& buttons)
    : QObject(&window), Members(buttons.begin(), buttons.end()) {}

bool TAccessibleRadioGroup::Holds(const QWidget& button) const {
    return std::find(Members.begin(), Members.end(), &button) != Members.end();
}

void TAccessibleRadioGroup::SetName(const QString& name) {
    if (name == GroupName) {
        return;
    }
    // Stored before the event goes out, because a listener may ask for the name at once and text()
    // reads it from here.
    GroupName = name;
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

void InstallAccessibleViews() {
    QAccessible::installFactory(ViewInterface);
}

// The returned connection can be dropped: QtDBus keeps the shared session connection itself, and
// later callers get the same one.
TAccessibilityBusConnection::TAccessibilityBusConnection()
    : Connecting([] { QDBusConnection::sessionBus(); }) {}

TAccessibilityBusConnection::~TAccessibilityBusConnection() {
    // Destroying a thread that is still joinable would end the program, so this waits, if need be
    // until the connection attempt is over.
    Connecting.join();
}

void AnnounceTextChange(QWidget& widget, const QString& before, const QString& after) {
    if (!QAccessible::isActive() || before == after) {
        return;
    }
    QAccessibleEvent named(&widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    // Reported as the whole text replaced from offset 0: "Ready" to "Done" removes five characters
    // and inserts four. The marks are stripped to match what the text interface returns, though
    // the test above compares the raw strings, so a change of marks alone is announced too.
    QAccessibleTextUpdateEvent updated(&widget, 0, WithoutMnemonics(before),
                                       WithoutMnemonics(after));
    QAccessible::updateAccessibility(&updated);
}
