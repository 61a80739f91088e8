// The layer's own changes of host entries, with the name index kept in step around each.
#pragma once

#include <string>

#include "platform/posix/layer_state.h"

namespace vask::platform {

// What one host call does to the entries of the indexed directories.
class EntryChange {
 public:
  static EntryChange Add(DirRecord& dir, const std::string& name) {
    return {Kind::kAdd, dir, name, dir, name};
  }
  static EntryChange Remove(DirRecord& dir, const std::string& name) {
    return {Kind::kRemove, dir, name, dir, name};
  }
  static EntryChange Move(DirRecord& dir, const std::string& name, DirRecord& toDir,
                          const std::string& toName) {
    return {Kind::kMove, dir, name, toDir, toName};
  }

  // Runs `call`, which answers whether the host made the change (errno set
  // when not). An index that is stale already is dropped before the call, so
  // it never takes the stamp of the change; after a change that was made, the
  // index is edited in place and takes the new stamp, and what the moment saw
  // of the entry follows it.
  template <typename HostCall>
  bool Make(HostCall&& call) const {
    DirIndex& index = Layer().index;
    MomentState& moment = Layer().moment;
    index.BeforeChange(dir_);
    if (kind_ == Kind::kMove) index.BeforeChange(toDir_);
    if (!call()) return false;
    switch (kind_) {
      case Kind::kAdd:
        index.Added(dir_, name_);
        moment.Forget(dir_, name_);
        break;
      case Kind::kRemove:
        index.Removed(dir_, name_);
        moment.Forget(dir_, name_);
        break;
      case Kind::kMove:
        index.Moved(dir_, name_, toDir_, toName_);
        moment.Moved(dir_, name_, toDir_, toName_);
        break;
    }
    return true;
  }

 private:
  enum class Kind { kAdd, kRemove, kMove };
  EntryChange(Kind kind, DirRecord& dir, const std::string& name, DirRecord& toDir,
              const std::string& toName)
      : kind_(kind), dir_(dir), name_(name), toDir_(toDir), toName_(toName) {}

  Kind kind_;
  DirRecord& dir_;
  const std::string& name_;
  DirRecord& toDir_;
  const std::string& toName_;
};

}  // namespace vask::platform
