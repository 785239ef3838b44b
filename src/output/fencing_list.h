#pragma once

namespace mv {

int fencing_list_action();

}  // namespace mv
