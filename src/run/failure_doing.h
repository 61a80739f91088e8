// What a run was doing when it failed, told from the message that ends it.
#pragma once

#include <string>
#include <string_view>

namespace vask {

// "Can't delete file D:\OUT\X.FLO" -> "deleting D:\OUT\X.FLO": the message's
// words as standard error's line ends them; the message itself when it is of
// no known form.
std::string DoingOf(std::string_view message);

}  // namespace vask
