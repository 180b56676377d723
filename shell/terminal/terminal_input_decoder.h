// The bytes a terminal sends, turned into keys: characters (UTF-8, whatever the locale; a byte
// that starts no valid character is dropped alone, never the key after it), the control keys,
// the escape sequences of cursor and editing keys (both the normal and the application forms),
// Alt as Escape and a key, xterm's mouse reports (SGR and the older X10 form) and bracketed
// pastes. It reads nothing itself and keeps no time: the caller feeds what it read and says when
// the wait for the rest of a sequence is over.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// One key or event from the terminal.
struct TKey {
    enum TKind {
        None,
        Character,  // Text holds it, UTF-8
        Alt,        // Escape then a character: Text
        Tab,
        BackTab,
        Enter,
        Escape,
        Up,
        Down,
        Left,
        Right,
        PageUp,
        PageDown,
        Home,
        End,
        Backspace,
        Delete,
        Resize,
        Redraw,
        Mouse,
        Paste,      // Text: what was pasted, UTF-8, its line breaks and control characters left out
        Interrupt,  // Ctrl-C
        Suspend,    // Ctrl-Z
        // The run is to end as Cancel: a signal (Signal holds it), or the terminal's input is at
        // its end or cannot be read (Signal 0).
        Quit,
    } Kind = None;
    std::string Text;
    // Mouse: the cell, and what happened there.
    int X = 0, Y = 0;
    enum TPointer { Click, DoubleClick, WheelUp, WheelDown } Pointer = Click;
    int Signal = 0;
};

class TInputDecoder {
  public:
    // The bytes as read, in order.
    void Feed(std::string_view bytes);
    // The next whole key (None: nothing whole is left; see Waiting).
    TKey Next();
    // Whether the bytes left begin a sequence that may still be completed: a lone Escape, part of
    // a key's sequence or a character, an unfinished paste.
    bool Waiting() const { return !Bytes.empty() && !InPaste; }
    // The rest of a sequence did not come in time: a lone Escape is the Escape key, a cut
    // sequence or character is dropped. A paste waits for its end however long it takes.
    void Expire();

  private:
    TKey Escaped(std::size_t& used);
    TKey ControlSequence(std::size_t& used);
    TKey TakePaste(std::size_t& used);
    std::string Bytes;
    bool InPaste = false;
    std::string Pasted;
    bool Expired = false;
};
