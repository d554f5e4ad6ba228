// The factory colours: 503 named colours, each made from the sensor values (12-bit red, green
// and blue at the default integration time) that a surface of that colour gives.
#pragma once

#include <string>
#include <vector>

namespace colours {

struct FactoryColour {
    std::string label;  // "0001".."0503"
    int red, green, blue;
    std::string name;  // Polish, UTF-8, starting with a letter
};

const std::vector<FactoryColour>& factoryColours();

// colors_org.ini: "OLM<label>." and the record's shares and brightness per line, LF ends.
std::string factoryListText();
// colors_names_ini.vdl: UTF-16LE with BOM, "#<label>" TAB name "." CR LF per line.
std::string factoryNamesText();

}  // namespace colours
