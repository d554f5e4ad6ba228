// Spoken names of letters, digits and marks: vowel-less words are spelled, and a text of one
// character is read by its name.
#include <cstring>
#include <string>

#include "synth/front/front_end.h"
#include "synth/front/letters.h"
#include "synth/front/polish_text.h"

namespace nvl {
namespace {

// Vowel names end in a space, the others do not, so a spelled abbreviation reads as one word.
const char* const kNames[][2] = {
    {"a", "a "},
    {"ą", "ą "},
    {"e", "e "},
    {"ę", "ę "},
    {"i", "i "},
    {"o", "o "},
    {"u", "u "},
    {"ó", "u kreskowane"},
    {"y", "igrek"},
    {"b", "be"},
    {"c", "ce"},
    {"ć", "ci"},
    {"d", "de"},
    {"f", "ef"},
    {"g", "gie"},
    {"h", "ha"},
    {"j", "jot"},
    {"k", "ka"},
    {"l", "el"},
    {"ł", "eł"},
    {"m", "em"},
    {"n", "en"},
    {"ń", "eń"},
    {"p", "pe"},
    {"q", "ku"},
    {"r", "er"},
    {"s", "es"},
    {"ś", "eś"},
    {"t", "te"},
    {"v", "fał"},
    {"w", "wu"},
    {"x", "iks"},
    {"z", "zet"},
    {"ź", "ziet"},
    {"ż", "żet"},
    {"0", "zero"},
    {"1", "jeden"},
    {"2", "dwa"},
    {"3", "trzy"},
    {"4", "cztery"},
    {"5", "pięć"},
    {"6", "sześć"},
    {"7", "siedem"},
    {"8", "osiem"},
    {"9", "dziewięć"},
    {" ", "odstęp"},
    {"\"", "cudzysłów"},
    {"!", "wykrzyknik"},
    {",", "przecinek"},
    {".", "kropka"},
    {":", "dwukropek"},
    {";", "średnik"},
    {"?", "znak zapytania"},
    {"@", "at"},
    {"#", "hesz"},
    {"$", "dolar"},
    {"%", "procent"},
    {"^", "daszek"},
    {"&", "end"},
    {"*", "gwiazdka"},
    {"(", "lewy"},
    {")", "prawy"},
    {"-", "minus"},
    {"+", "plus"},
    {"=", "równa się"},
    {"<", "mniejsze"},
    {">", "większe"},
    {"[", "kwadratowy lewy"},
    {"]", "kwadratowy prawy"},
    {"{", "klamrowy lewy"},
    {"}", "klamrowy prawy"},
    {"/", "slesz"},
    {"\\", "bek slesz"},
    {"~", "tylda"},
    {"'", "apostrof"},
    {"`", "akcent"},
    {"_", "podkreślacz"},
    {"|", "lub"},
};

// Indexed by the Windows-1250 byte of the character; byteOf keeps bytes above 0x7F from becoming
// negative indexes. A byte not listed in kNames keeps an empty string, which spellLetters turns
// into a space.
struct NameTable {
    std::string names[256];
    NameTable() {
        for (const auto& entry : kNames)
            names[byteOf(cp1250(entry[0])[0])] = cp1250(entry[1]);
    }
};

const NameTable& nameTable() {
    static const NameTable table;
    return table;
}

// Cuts the text to what fits and returns the length without the terminator. capacity must be at
// least 1, and text must not overlap out, since memcpy does the copying.
int copyInto(char* out, int capacity, const char* text) {
    int n = static_cast<int>(std::strlen(text));
    if (n > capacity - 1)
        n = capacity - 1;
    std::memcpy(out, text, static_cast<std::size_t>(n));
    out[n] = 0;
    return n;
}

}  // namespace

int spellLetters(char* out, int capacity, const char* text, int length) {
    if (capacity < 1)
        return 0;
    // Only a lone w or z is kept as a preposition; in a longer run they get their names, so "wz"
    // becomes "wuzet".
    if (length == 1 && (text[0] == 'w' || text[0] == 'z'))  // the one-letter prepositions
        return copyInto(out, capacity, text[0] == 'w' ? "w" : " z");
    const NameTable& table = nameTable();
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const std::string& name = table.names[byteOf(text[i])];
        const char* part = name.empty() ? " " : name.c_str();
        // copyInto writes at most capacity - n - 1 characters, so n stays below capacity and the
        // next call still has room for its terminator. With capacity 4, "bc" gives "be" and then
        // "c"; further names would add nothing.
        n += copyInto(out + n, capacity - n, part);
    }
    // Needed when length is 0, where the loop writes nothing.
    out[n] = 0;
    return n;
}

void nameSingleCharacter(char* text) {
    if (!text[0] || text[1])
        return;
    char c = text[0];
    // z and w must be caught here, since spellLetters would return them as prepositions. q and x
    // get a closing space that their entries in kNames lack.
    switch (c) {
        case 'z':
            copyInto(text, kTextBuffer, "zet ");
            return;
        case 'w':
            copyInto(text, kTextBuffer, "wu ");
            return;
        case 'q':
            copyInto(text, kTextBuffer, "ku ");
            return;
        case 'x':
            copyInto(text, kTextBuffer, "iks ");
            return;
        default:
            break;
    }
    // A character that has no name comes back from spellLetters as one space, and the text becomes
    // that space.
    char name[kTextBuffer];
    spellLetters(name, kTextBuffer, &c, 1);
    copyInto(text, kTextBuffer, name);
}

}  // namespace nvl
