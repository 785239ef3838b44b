// The output menu: the lists of the competition, shown or printed.
#pragma once

namespace mv {

int output_menu();

}  // namespace mv
