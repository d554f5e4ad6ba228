// The call log of the test doubles: each call appends "<Lib> <export>[ <arg>...]" to the file
// named by VONDREL_DOUBLES_LOG (nothing without it), after the device time in ms when
// VONDREL_DOUBLES_LOG_STAMPS is set. What a double answers is the double's own.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace doubles {

// Arguments as the log writes them: integers decimal, texts UTF-8 in double quotes (null as
// null), any other pointer ptr or null.
void appendArgument(std::string& line, int value);
void appendArgument(std::string& line, double value);
void appendArgument(std::string& line, const char16_t* text);
void appendArgument(std::string& line, const char* text);
template <typename T>
void appendArgument(std::string& line, T* pointer) {
    line += pointer ? " ptr" : " null";
}

// One whole line in one append, so calls from several threads never interleave.
void appendLine(const std::string& line);

template <typename... Args>
void logged(const char* library, const char* name, Args... args) {
    std::string line = std::string(library) + " " + name;
    (appendArgument(line, args), ...);
    appendLine(line);
}

}  // namespace doubles
