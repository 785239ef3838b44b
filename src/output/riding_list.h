#pragma once

namespace mv {

int riding_list_action();

}  // namespace mv
