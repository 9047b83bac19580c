#pragma once
// The launcher's records of what became of a waiting update.

#include "unpack/package_apply.h"

namespace launcher {

void RecordRecovery(const unpack::RecoveryOutcome& outcome);
void RecordApply(const unpack::ApplyOutcome& outcome);

}  // namespace launcher
