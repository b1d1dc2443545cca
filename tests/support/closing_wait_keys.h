#pragma once

// The keys of the closing wait, each written once: its name, whether it ends
// the wait, and what each terminal or console sends or reports for it. Every
// platform's key tests run from this table:
//   terminal bytes  keyboard/key_sequence_test.cpp (in memory),
//                   program/key_wait_terminal_test.cpp (pseudo-terminal),
//                   windows/wine_console_test.cpp (Wine's terminal console);
//   console report  keyboard/key_event_test.cpp (in memory);
//   xdotool key     windows/window_console_test.cpp (Wine's window console);
//   page key        browser/keys.test.js, through typed_runs_export's JSON.
// A field left empty says that platform cannot send the key, or has no such
// report of it; each suite runs over the rows it can press (the lists after
// the table), so none skips a case.
//
// This is what the tests expect, written apart from the product: it names
// no product header, and its codes are written out rather than taken from
// the product's own key decisions.
//
// To add a key: add a row below, fill in every field a platform can send,
// and run each platform's key tests (CONTRIBUTING.md names them).

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace closing_wait_keys {

// A key press as a Windows console reports it in its KEY_EVENT_RECORD.
struct ConsoleReport {
    std::uint16_t virtualKey = 0; // the virtual-key code; 0: the table gives no report
    char character = '\0';        // the character the press yields; '\0' for none
};

// One key, and how each platform presses it.
struct Key {
    Key(std::string keyName, bool ends) : name(std::move(keyName)), endsTheWait(ends) {}

    std::string name; // the name the tests give the key's cases
    bool endsTheWait; // a press ends the closing wait, else the wait goes on

    // What a terminal sends for the key (no NUL); empty: a terminal cannot
    // send it, as Shift alone.
    std::string terminalBytes;
    // Why Wine's terminal console does not turn terminalBytes into this key
    // for the program; empty when it does.
    std::string notInWineTerminal;
    // How a Windows console reports the press.
    ConsoleReport console;
    // How Wine's terminal console reports the key press that ends the wait
    // when it is typed as terminalBytes, where that is not `console`: it
    // gives a character in the console's OEM code page, and some sequences
    // it takes as other keys.
    std::optional<ConsoleReport> wineTerminalReport;
    // xdotool's name of the key or chord in Wine's window console on the
    // X display; empty: not pressed there.
    std::string xdotoolKey;
    bool xdotoolWithNumLock = false; // Num Lock switched on before the entries
    // The key as the page's tests press it with playwright: a KeyboardEvent
    // key value, modifiers joined with "+" ("Control+C"); empty: not pressed
    // on the page.
    std::string pageKey;

    // Setters for the rows below, each naming the field it fills.
    Key& terminal(std::string bytes, std::string wineCannot = "")
    {
        terminalBytes = std::move(bytes);
        notInWineTerminal = std::move(wineCannot);
        return *this;
    }
    Key& windowsConsole(std::uint16_t virtualKey, char character = '\0')
    {
        console = {virtualKey, character};
        return *this;
    }
    Key& wineTerminal(std::uint16_t virtualKey, char character)
    {
        wineTerminalReport = ConsoleReport{virtualKey, character};
        return *this;
    }
    Key& xdotool(std::string key, bool withNumLock = false)
    {
        xdotoolKey = std::move(key);
        xdotoolWithNumLock = withNumLock;
        return *this;
    }
    Key& page(std::string key)
    {
        pageKey = std::move(key);
        return *this;
    }
};

// Printed by GoogleTest as its name, not its bytes.
inline void PrintTo(const Key& key, std::ostream* os)
{
    *os << key.name;
}

// GoogleTest's name of a parameterised case: the key's name.
template <class ParamInfo>
std::string caseName(const ParamInfo& info)
{
    return info.param.name;
}

namespace detail {
// Why Wine's terminal console cannot take some keys a terminal sends.
inline const std::string wineInterrupts =
    "Wine's terminal console leaves the terminal's signal keys on: the key reaches the program as a "
    "signal, not a key";
inline const std::string wineSwallowsCtrlZ = "Wine's terminal console swallows Ctrl+Z";
inline const std::string wineDropsLinuxConsoleEnd =
    "Wine's terminal console takes no key from the Linux console's End sequence, ESC [ 4 ~";
} // namespace detail

// The table. Virtual-key codes are the Windows ones, written out.
inline const std::vector<Key>& all()
{
    using detail::wineDropsLinuxConsoleEnd;
    using detail::wineInterrupts;
    using detail::wineSwallowsCtrlZ;
    static const std::vector<Key> keys = {
        // Keys that yield a character, control characters included.
        Key("Letter", true).terminal("q").windowsConsole('Q', 'q').xdotool("q").page("q"),
        Key("ShiftedLetter", true).terminal("Q").windowsConsole('Q', 'Q').page("Shift+Q"),
        // As with Caps Lock on: the capital without Shift held.
        Key("CapitalLetter", true).page("Z"),
        Key("Digit", true).terminal("7").windowsConsole('7', '7').page("7"),
        Key("Punctuation", true).terminal(",").windowsConsole(0xBC, ',').page(","),
        Key("Enter", true).terminal("\r").windowsConsole(0x0D, '\r').xdotool("Return").page("Enter"),
        // Wine's terminal console hands a lone Escape over without its
        // character.
        Key("Escape", true)
            .terminal("\x1b")
            .windowsConsole(0x1B, '\x1b')
            .wineTerminal(0x1B, '\0')
            .xdotool("Escape")
            .page("Escape"),
        Key("Space", true).terminal(" ").windowsConsole(0x20, ' ').page("Space"),
        Key("Tab", true).terminal("\t").windowsConsole(0x09, '\t').xdotool("Tab").page("Tab"),
        Key("Backspace", true).terminal("\x7f").windowsConsole(0x08, '\b').page("Backspace"),
        // With processed input off, Ctrl+C and Ctrl+Z are their letter keys
        // yielding ETX and SUB.
        Key("CtrlC", true)
            .terminal("\x03", wineInterrupts)
            .windowsConsole('C', '\x03')
            .xdotool("ctrl+c")
            .page("Control+C"),
        Key("CtrlZ", true)
            .terminal("\x1a", wineSwallowsCtrlZ)
            .windowsConsole('Z', '\x1a')
            .xdotool("ctrl+z")
            .page("Control+Z"),
        Key("CtrlBackslash", true).terminal("\x1c", wineInterrupts),
        Key("CtrlS", true).terminal("\x13").windowsConsole('S', '\x13'),
        Key("AltLetter", true).terminal("\x1bq").windowsConsole('Q', 'q').page("Alt+Q"),
        // The 2 key of a French keyboard: a character beyond ASCII, é in the
        // Windows code page 1252. Wine's terminal console gives it with no
        // key, in the OEM code page (0x82 in 437 and 850), and ? for a
        // character that code page lacks.
        Key("AccentedLetter", true).terminal("\xc3\xa9").windowsConsole('2', '\xe9').wineTerminal(0, '\x82'),
        Key("ThreeByteCharacter", true).terminal("\xe2\x82\xac").wineTerminal(0, '?'),
        Key("FourByteCharacter", true).terminal("\xf0\x9f\x98\x80").wineTerminal(0, '?'),
        Key("AltAccentedLetter", true).terminal("\x1b\xc3\xa9").wineTerminal(0, '\x82'),

        // Function keys, cursor and editing keys: they count by their key,
        // with or without a character.
        Key("F1", true).terminal("\x1bOP").windowsConsole(0x70).xdotool("F1").page("F1"),
        Key("F4", true).terminal("\x1bOS").windowsConsole(0x73).page("F4"),
        Key("F5", true).terminal("\x1b[15~").windowsConsole(0x74).page("F5"),
        Key("ShiftF5", true).terminal("\x1b[15;2~").windowsConsole(0x74).page("Shift+F5"),
        Key("F12", true).terminal("\x1b[24~").windowsConsole(0x7B).page("F12"),
        // Wine's terminal console takes ESC [ [ A for Alt+[ (the [ key,
        // VK_OEM_4), then A.
        Key("LinuxConsoleF1", true).terminal("\x1b[[A").windowsConsole(0x70).wineTerminal(0xDB, '['),
        Key("ArrowLeft", true).terminal("\x1b[D").windowsConsole(0x25).page("ArrowLeft"),
        Key("ArrowUp", true).terminal("\x1b[A").windowsConsole(0x26).xdotool("Up").page("ArrowUp"),
        Key("ArrowRight", true).terminal("\x1b[C").windowsConsole(0x27).page("ArrowRight"),
        Key("ArrowDown", true).terminal("\x1b[B").windowsConsole(0x28).page("ArrowDown"),
        Key("ApplicationArrowLeft", true).terminal("\x1bOD").windowsConsole(0x25),
        Key("CtrlArrowRight", true).terminal("\x1b[1;5C").windowsConsole(0x27).page("Control+ArrowRight"),
        // Wine's terminal console takes ESC ESC [ A for Escape, with its
        // character, then arrow up.
        Key("AltArrowRxvt", true).terminal("\x1b\x1b[A").windowsConsole(0x26).wineTerminal(0x1B, '\x1b'),
        Key("Home", true).terminal("\x1b[H").windowsConsole(0x24).page("Home"),
        Key("End", true).terminal("\x1b[F").windowsConsole(0x23).page("End"),
        Key("LinuxConsoleEnd", true).terminal("\x1b[4~", wineDropsLinuxConsoleEnd),
        Key("PageUp", true).terminal("\x1b[5~").windowsConsole(0x21).page("PageUp"),
        Key("PageDown", true).terminal("\x1b[6~").windowsConsole(0x22).page("PageDown"),
        Key("Insert", true).terminal("\x1b[2~").windowsConsole(0x2D).page("Insert"),
        Key("Delete", true).terminal("\x1b[3~").windowsConsole(0x2E).page("Delete"),

        // The keypad with Num Lock on yields digits and a point. xdotool
        // names its keys by what they are with Num Lock off: KP_Begin is
        // keypad 5, KP_Delete the keypad point.
        Key("Keypad0NumLockOn", true).windowsConsole(0x60, '0'),
        Key("Keypad5NumLockOn", true).windowsConsole(0x65, '5').xdotool("KP_Begin", true),
        Key("KeypadPointNumLockOn", true).windowsConsole(0x6E, '.').xdotool("KP_Delete", true),

        // Keys that yield nothing alone: the wait goes on. A terminal sends
        // no bytes for any of them.
        Key("ShiftAlone", false).windowsConsole(0x10).xdotool("Shift_L").page("Shift"),
        Key("CtrlAlone", false).windowsConsole(0x11).xdotool("Control_L").page("Control"),
        Key("AltAlone", false).windowsConsole(0x12).xdotool("Alt_L").page("Alt"),
        Key("MetaAlone", false).page("Meta"),
        Key("CapsLockAlone", false).windowsConsole(0x14).xdotool("Caps_Lock").page("CapsLock"),
        Key("NumLockAlone", false).windowsConsole(0x90).xdotool("Num_Lock"),
        Key("ScrollLockAlone", false).windowsConsole(0x91).xdotool("Scroll_Lock"),
        // Keypad 5 with Num Lock off is neither a cursor key nor a character.
        Key("Keypad5NumLockOff", false).windowsConsole(0x0C).xdotool("KP_Begin"),
        // Keys next to the ranges of keys that count.
        Key("F13", false).windowsConsole(0x7C),
        Key("PrintScreen", false).windowsConsole(0x2C), // between the arrows and Insert
        Key("Help", false).windowsConsole(0x2F),        // after Delete
        Key("ImeConvert", false).windowsConsole(0x1C),  // after Escape
    };
    return keys;
}

// The rows for which `applies` holds.
inline std::vector<Key> where(bool (*applies)(const Key&))
{
    std::vector<Key> rows;
    for (const Key& key : all())
        if (applies(key))
            rows.push_back(key);
    return rows;
}

// The keys a terminal sends bytes for. Every one of them ends the wait: a
// key that leaves it going sends no bytes (key_sequence_test.cpp holds the
// table to that), so the terminal suites have no case of a key that does not
// end it.
inline std::vector<Key> terminalKeys()
{
    return where([](const Key& key) { return !key.terminalBytes.empty(); });
}

// Those of them that Wine's terminal console passes on to the program as
// keys.
inline std::vector<Key> wineTerminalKeys()
{
    return where([](const Key& key) { return !key.terminalBytes.empty() && key.notInWineTerminal.empty(); });
}

// The keys a Windows console reports.
inline std::vector<Key> consoleKeys()
{
    return where([](const Key& key) { return key.console.virtualKey != 0; });
}

// The keys xdotool presses in Wine's window console; each has a console
// report too, the one that the window console gives the wait.
inline std::vector<Key> xdotoolKeys()
{
    return where([](const Key& key) { return !key.xdotoolKey.empty(); });
}

// The row named `name`; the table has one for each name a test asks for.
inline const Key& named(const std::string& name)
{
    for (const Key& key : all())
        if (key.name == name)
            return key;
    throw std::out_of_range("no key named " + name + " in the closing wait's table");
}

} // namespace closing_wait_keys
