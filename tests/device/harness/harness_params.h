// shell-harness's `params` command: loads the parameter files of the device root, prints what
// they gave and, with --save, saves them again. Option parsing is the harness main's.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `args` are those after "params": none, or "--save". Prints the 44 fields as they are saved,
// then the five paths (UTF-8) one a line as "name=text". 0 on success, 1 when the save failed,
// 2 on bad usage.
int runParamsCommand(const std::vector<std::string>& args);
int runParamsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
