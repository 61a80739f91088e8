// From the path of an outbound file back to the address it stands for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "address/address_text.h"
#include "run/settings.h"

namespace vask {

// True when `path` decodes to a valid address; then `address` holds it and
// `addressText` its text. `path` is read whole first, so it may be
// `addressText` itself.
bool DecodeOutboundName(const Settings& settings, std::string_view path, FidoAddress& address,
                        std::string& addressText);

}  // namespace vask
