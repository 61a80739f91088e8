// The messages of a failure, as what was being done.
#include "run/failure_doing.h"

#include <array>

namespace vask {
namespace {

struct Doing {
  std::string_view message;  // the start of the message, up to the name it gives
  std::string_view doing;
};

// Longer forms first: "Can't read from backup file " before "Can't read from file ".
constexpr std::array<Doing, 14> kDoings{{
    {"Can't read from backup file ", "reading the backup "},
    {"Can't read from request file ", "reading the request "},
    {"Can't write to backup file ", "writing the backup "},
    {"Can't write to request file ", "writing the request "},
    {"Can't create request file", "creating the request file"},
    {"Can't write to standard output", "writing standard output"},
    {"Can't read from file ", "reading "},
    {"Can't write to file ", "writing "},
    {"Can't open file ", "opening "},
    {"Can't close file ", "closing "},
    {"Can't delete file ", "deleting "},
    {"Can't read dir ", "reading the directory "},
    {"Can't create dir ", "creating the directory "},
    {"Oops - disk error while reading config.", "reading the configuration"},
}};

}  // namespace

std::string DoingOf(std::string_view message) {
  for (const Doing& d : kDoings) {
    if (message.substr(0, d.message.size()) == d.message) {
      return std::string(d.doing) + std::string(message.substr(d.message.size()));
    }
  }
  return std::string(message);
}

}  // namespace vask
