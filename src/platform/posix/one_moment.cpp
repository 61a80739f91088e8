// A node's visit as one moment of the outbound.
#include "platform/host.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {

OneMoment::OneMoment() {
  BeginCall();
  Layer().moment.Begin();
}

OneMoment::~OneMoment() { Layer().moment.End(); }

}  // namespace vask::platform
