// The parameter fields' table and built-in values.
// The files that hold them are read and written by parameter_files.cpp.

#include "shell/core/parameters.h"

#include <algorithm>

namespace shell {

// Expands the field list into one table whose rows carry captureless lambdas, so code that knows
// only int64_t can read and write members of different widths. The table is built on the first
// call and shared by later ones. Defaults are applied by walking it, after which the members
// outside the table are set one by one, the paths through setPathField.
const std::array<ParameterField, kParameterCount>& parameterFields() {
#define SHELL_PARAMETER_ROW(name, type, value, range, reset)              \
    ParameterField{#name,                                                 \
                   value,                                                 \
                   range,                                                 \
                   reset,                                                 \
                   [](const Parameters& p) -> int64_t { return p.name; }, \
                   [](Parameters& p, int64_t v) { p.name = static_cast<type>(v); }},
    // A list longer than kParameterCount does not compile, but a shorter one does and leaves
    // zeroed rows, whose null get and set the loops over the table would call.
    static const std::array<ParameterField, kParameterCount> fields = {
        {SHELL_PARAMETER_FIELDS(SHELL_PARAMETER_ROW)}};
#undef SHELL_PARAMETER_ROW
    return fields;
}

std::array<PathField*, 5> pathFields(Parameters& p) {
    return {&p.currentFolder, &p.currentFileName, &p.lastBookPath, &p.lastDocumentName,
            &p.lastDocumentFolder};
}

std::array<const PathField*, 5> pathFields(const Parameters& p) {
    return {&p.currentFolder, &p.currentFileName, &p.lastBookPath, &p.lastDocumentName,
            &p.lastDocumentFolder};
}

void setPathField(PathField& field, const std::u16string& text) {
    // One unit is held back so the fill below writes at least one zero: a text of 300 units keeps
    // 259 and its terminator.
    std::size_t length = std::min(text.size(), kPathFieldLength - 1);
    std::copy_n(text.begin(), length, field.begin());
    std::fill(field.begin() + length, field.end(), u'\0');
}

std::u16string pathFieldText(const PathField& field) {
    auto end = std::find(field.begin(), field.end(), u'\0');
    return std::u16string(field.begin(), end);
}

void setDefaultParameters(Parameters& parameters) {
    for (const ParameterField& field : parameterFields()) {
        if (field.onDefaults == OnDefaults::Reset)
            field.set(parameters, field.defaultValue);
    }
    parameters.fileManagerFlag = 1;
    setPathField(parameters.currentFolder, u"\\Flashdisk\\Notes\\");
    setPathField(parameters.currentFileName, u"*.*");
    setPathField(parameters.lastBookPath, u"");
    setPathField(parameters.lastDocumentName, u"");
    setPathField(parameters.lastDocumentFolder, u"");
}

}  // namespace shell
