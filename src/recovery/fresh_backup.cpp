// FREQ's backup, when it still describes requests that were served.
#include "recovery/fresh_backup.h"

#include <string>

#include "recovery/transfer_failed.h"
#include "recovery/walk.h"
#include "support/dir_search.h"
#include "support/text.h"

namespace vask {

BackupStart BackupStartFor(Run& run) {
  if (!run.settings.recover || RequestExists(run)) return BackupStart::Continue;
  // Nothing to drop: the backup is made as every other file of the outbound.
  if (!PlainFileExists(JoinInto(run.names.backup, run.nodeBase, run.settings.backupExt)))
    return BackupStart::Continue;
  // The failure logs' addresses pass through the target's text, which FREQ
  // reports afterwards.
  const std::string target = run.addressText;
  const bool failed =
      TransferFailed(run, run.nodeBase, run.currentAddress, UnclearRecord::CountsFailed);
  run.addressText = target;
  return failed ? BackupStart::Continue : BackupStart::Fresh;
}

}  // namespace vask
