#include "competition/competition_state.h"

namespace mv {

Competition competition;

}  // namespace mv
