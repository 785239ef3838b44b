#pragma once

namespace mv {

int statistics_action();

}  // namespace mv
