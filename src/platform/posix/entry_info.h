// What a search delivers about one host entry.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/host.h"
#include "platform/posix/dir_record.h"

namespace vask::platform {

// `when` as the host's local time, packed the DOS way.
uint32_t DosTimeOf(std::time_t when);

// Attribute, time and size of the entry `stored` of the host directory `dir`
// (the directory itself when empty), delivered as `name` into `entry` when
// `mask` admits it. False, with `entry` as it was, when it is gone (a dangling
// link counts as gone) or not admitted.
bool DescribeAdmitted(DirRecord& dir, const std::string& stored, const std::string& name,
                      uint16_t mask, FoundEntry& entry);

}  // namespace vask::platform
