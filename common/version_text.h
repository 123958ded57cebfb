// What --version prints, for every program that takes it: the program's name and the project's
// version, the copyright line and the licence's name, each from its one home (the build passes
// the project's version and the words of LICENSE in).
#pragma once

#include <string>

// "PROGRAM VERSION\nCopyright (c) YEAR HOLDERS\nReleased under the NAME licence, ...\n".
std::string version_text(const char* program);
