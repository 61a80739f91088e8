// A FidoNet address: four signed 16-bit numbers.
#pragma once

#include <cstdint>

namespace vask {

struct FidoAddress {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
  int16_t point = 0;
};

}  // namespace vask
