// The one declaration of --camera.
#include "common/camera_option.h"

#include <utility>

// Builds the --camera option and its printed start; the pair's limits and the range in its form
// both come from CAMERA_LIMITS, so they agree.
std::string camera_start_text() {
    return std::to_string(CAMERA_START) + "," + std::to_string(CAMERA_START);
}

TableOption camera_option(std::string help) {
    return {.names = {"--camera"},
            .value = ValueForm::pair,
            .value_name = "X,Y",
            .limits = {CAMERA_LIMITS, CAMERA_LIMITS},
            .base = NumberBase::decimal_or_hex,
            .form = "--camera must be X,Y with each " + limits_text(CAMERA_LIMITS),
            .help = std::move(help)};
}
