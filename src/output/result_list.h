#pragma once

namespace mv {

int result_list_action();

}  // namespace mv
