// parametry.vdl and ksiazki.vdl bytes of any shape: every loaded field lies in its range, the
// saved line reads back to the same fields, and the paths stay inside their fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/core/parameter_files.h"
#include "shell/core/parameter_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    shell::Parameters parameters;
    shell::setDefaultParameters(parameters);
    shell::parseParameterLine(bytes, parameters);
    for (const shell::ParameterField& field : shell::parameterFields()) {
        const int64_t value = field.get(parameters);
        if (value < field.range.low || value > field.range.high)
            __builtin_trap();
    }
    const std::string line = shell::formatParameterLine(parameters);
    shell::Parameters again;
    if (!shell::parseParameterLine(line, again).clean() ||
        shell::formatParameterLine(again) != line)
        __builtin_trap();

    shell::decodeBookPaths(bytes, parameters);
    for (const shell::PathField* path : shell::pathFields(parameters)) {
        if (shell::pathFieldText(*path).size() > shell::kBookPathUnits)
            __builtin_trap();
    }
    if (shell::encodeBookPaths(parameters).size() != shell::kBookPathsFileSize)
        __builtin_trap();
    return 0;
}
