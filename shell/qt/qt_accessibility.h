// What a screen reader learns of the Qt views over AT-SPI, through Qt's accessibility
// interface: a static text as a label with its text, a group box as a grouping, a radio
// button as a radio button (Qt calls a button that does not check itself a check box), and a
// window as the frame, a dialog (modal while its loop runs) or, for a frame's client, a panel.
// A group of radio buttons is a grouping that holds its buttons. The names of fields, hot areas
// and groups are the host's (AccessibleName, RadioGroupName); the views set them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <thread>
#include <vector>

// A group of radio buttons as a screen reader walks it: one object among the window's
// children, where its first button stands, holding its buttons in template order. Qt's
// AT-SPI bridge carries no member-of relation, so the tree is what tells a reader which
// buttons exclude each other. Its parent is the window's view, whose groups the host's rule
// decides (RadioGroups).
class TAccessibleRadioGroup : public QObject {
    Q_OBJECT

  public:
    TAccessibleRadioGroup(QWidget& window, const std::vector<QWidget*>& buttons);
    const std::vector<QPointer<QWidget>>& Buttons() const { return Members; }
    bool Holds(const QWidget& button) const;
    const QString& Name() const { return GroupName; }
    // A reader hears of a new name.
    void SetName(const QString& name);

  private:
    std::vector<QPointer<QWidget>> Members;
    QString GroupName;
};

// Installs the interfaces above for the views that Qt alone would report as fillers. Called
// once the application exists; installing twice changes nothing.
void InstallAccessibleViews();

// The session bus, connected on a thread of its own while the start goes on. Qt's AT-SPI
// bridge asks for it when the first widget is made and waits for the connection (a round trip
// to the bus, or a spawned dbus-launch where no bus is known); connected beforehand, the wait
// overlaps the fonts' loading instead. Made once the application exists; the thread is joined
// when this goes, before the application does.
class TAccessibilityBusConnection {
  public:
    TAccessibilityBusConnection();
    ~TAccessibilityBusConnection();
    TAccessibilityBusConnection(const TAccessibilityBusConnection&) = delete;
    TAccessibilityBusConnection& operator=(const TAccessibilityBusConnection&) = delete;

  private:
    std::thread Connecting;
};

// Tells a screen reader that the text a widget shows went from `before` to `after`: its name
// changed with it, and its text interface holds the new text.
void AnnounceTextChange(QWidget& widget, const QString& before, const QString& after);
