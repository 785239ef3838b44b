// The start lists of swimming, shooting and running: the participants of a category in groups.
#pragma once

namespace mv {

int swimming_list_action();
int shooting_list_action();
int running_list_action();

}  // namespace mv
