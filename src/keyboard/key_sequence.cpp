#include "keyboard/key_sequence.h"

namespace vexlar {

namespace {

// How many bytes the UTF-8 character that begins with `lead` has; 1 for a
// byte that does not begin a multi-byte character.
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    return 1;
}

bool isUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// A control sequence after "ESC [": parameter and intermediate bytes, ended by
// one final byte from '@' to '~'. The Linux console's F1-F5 send "ESC [ [ x".
bool completesControlSequence(std::string_view body)
{
    if (body.empty())
        return false;
    if (body[0] == '[')
        return body.size() >= 2;
    for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x40 && byte <= 0x7E)
            return true;
        if (byte < 0x20 || byte > 0x7E)
            return true; // not a control sequence after all: stop here
    }
    return false;
}

// A character key: one byte, or one UTF-8 character. A byte that cannot
// continue the character ends it early.
bool completesCharacter(std::string_view bytes)
{
    const std::size_t expected = utf8Length(static_cast<unsigned char>(bytes[0]));
    if (bytes.size() >= expected)
        return true;
    return !isUtf8Continuation(static_cast<unsigned char>(bytes.back())) && bytes.size() > 1;
}

} // namespace

bool completesKey(std::string_view bytes)
{
    if (bytes.empty())
        return false;
    if (bytes.size() >= longestKeySequence)
        return true;
    if (bytes[0] != escapeByte)
        return completesCharacter(bytes);

    const std::string_view rest = bytes.substr(1);
    if (rest.empty())
        return false;
    if (rest[0] == '[')
        return completesControlSequence(rest.substr(1));
    if (rest[0] == 'O')
        return rest.size() >= 2;
    return completesKey(rest); // Alt with a key, which may itself be a sequence
}

} // namespace vexlar
