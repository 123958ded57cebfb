// The --version text: MIRN_VERSION, MIRN_COPYRIGHT and MIRN_LICENSE come from the build
// (CMakeLists.txt: project(), and LICENSE through cmake/licence.cmake).
#include "common/version_text.h"

std::string version_text(const char* program) {
    return std::string(program) + " " + MIRN_VERSION + "\n" + MIRN_COPYRIGHT +
           "\nReleased under the " + MIRN_LICENSE + " licence, with no warranty.\n";
}
